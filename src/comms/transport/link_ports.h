#pragma once
// The link's transports: the USB-to-serial bridge (a serial device found by
// CUSBPort, driven by orv::SerialPort) and the USB HID-to-UART bridge
// (CUSBHID, polled by timer 122 of the main frame every 5 ms).
//
// The main frame wires it up:
//   QtPollTimer timer122([&] { link.ReadPort(); });
//   CLinkPorts ports(serialDevices, &timer122);
//   ports.Attach(link);            // the link's transport; serial ready-read runs ports.ReadSerial(link)
//   link.ChooseTransport();        // after the main frame is shown
//   on device arrival or removal:  if (!link.ChooseTransport()) link.ClosePort();
//   a transport that fails in use: link.LinkLost() (SetLostHandler)

#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "comms/link_services.h"
#include "comms/transport/usb_hid.h"
#include "comms/transport/usb_port.h"
#include "platform/serial/serialport.h"

class CCommController;

namespace orv {
class SerialDeviceList;
}

// Id of the main frame's timer that polls the HID bridge, and its period.
constexpr int kTimerReadBridge = 122;
constexpr int kBridgePollMs = 5;
// Line of the boot loader's greeting and loader on either bridge.
constexpr std::uint32_t kBootLoaderBaud = 19200;
// Byte rate of the HID bridge for the reply time-out.
constexpr std::uint32_t kHidBridgeBytesPerSecond = 115200;

extern const char* const kMsgSerialUnavailable;     // "%s is not available. ..."
extern const char* const kCaptionSerialUnavailable;  // "Serial Port Unavailable"
extern const char* const kMsgBridgeAccessDenied;
extern const char* const kMsgBridgeLost;
extern const char* const kCaptionBridgeUnavailable;
extern const char* const kCaptionNoEcu;  // "No ECU Found"

// What the user is told when neither bridge is attached: that no ECU was
// found, and which bridges (and which hand-named device) were looked for.
std::string NoEcuFoundText();

// Timer 122: a repeating timer that runs `onTick` (CCommController::ReadPort).
class QtPollTimer final : public ILinkTimer {
 public:
  explicit QtPollTimer(std::function<void()> onTick);
  void Start(int milliseconds) override;
  void Stop() override;
  bool IsActive() const { return m_timer.isActive(); }
  int Interval() const { return m_timer.interval(); }

 private:
  QTimer m_timer;
  std::function<void()> m_onTick;
};

class CLinkPorts final : public ILinkPorts {
 public:
  // `devices` lists the serial devices the bridge is looked for in; `pollTimer`
  // is timer 122 (may be null when nothing polls).
  CLinkPorts(const orv::SerialDeviceList& devices, ILinkTimer* pollTimer);
  ~CLinkPorts() override;
  CLinkPorts(const CLinkPorts&) = delete;
  CLinkPorts& operator=(const CLinkPorts&) = delete;

  // Becomes the link's transport; the serial port's ready-read then runs
  // ReadSerial, and a transport lost in use runs the link's LinkLost.
  void Attach(CCommController& link);
  // The preferences that keep the serial device found and give its speed;
  // none: the defaults.
  void SetPreferences(CPrefs* prefs) { m_prefs = prefs; }
  // Run (from the event loop, never from inside a read or write) when the
  // open transport fails in use: the serial device hung up or failed, the
  // HID bridge stopped answering.
  void SetLostHandler(std::function<void()> onLost) { m_onLost = std::move(onLost); }
  // The serial port has bytes: the link reads and decodes them, and the
  // port is told how many more the decoder needs before it can go on (the
  // rest of a frame whose header came), so that it wakes the link once they
  // can all be in rather than for every packet of the bridge.
  void ReadSerial(CCommController& link);

  // ILinkTransport
  bool IsOpen() const override;
  // Looks for the bridges again and opens the one found (the serial bridge
  // first). With neither attached it says so (NoEcuFoundText) and opens
  // nothing: no device is opened that was not found just now.
  bool Open() override;
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override;
  std::uint32_t BytesPerSecond() const override;
  // ILinkPorts
  bool ChooseTransport() override;
  void Close() override;
  std::size_t Read(std::uint8_t* buffer, std::size_t max) override;
  bool SetLine(LinkLine line) override;
  bool IsBridgeMode() const override { return m_bridgeMode; }

  orv::SerialPort& SerialPort() { return m_serial; }
  CUSBHID& Hid() { return m_hid; }
  CUSBPort& Finder() { return m_finder; }
  // Why the open transport failed while in use ("" while it works).
  const std::string& GetLostReason() const { return m_lostReason; }

 private:
  // Finds a bridge and sets the bridge mode for it; false when none is attached.
  bool Locate();
  bool OpenHid();
  bool OpenSerial();
  void StopPolling();
  // The open transport failed: the lost handler runs once the event loop is back.
  void ReportLost();

  CPrefs& Preferences() const;

  bool m_bridgeMode = false;
  CPrefs* m_prefs = nullptr;
  std::function<void()> m_onLost;
  orv::SerialPort m_serial;
  CUSBPort m_finder;
  mutable CUSBHID m_hid;
  ILinkTimer* m_pollTimer = nullptr;
  std::string m_lostReason;
};
