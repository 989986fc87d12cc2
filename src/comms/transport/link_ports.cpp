/*
 * Picks the one transport that feeds the link, a serial port or the HID bridge, opens it and
 * passes bytes through it. Locate settles m_bridgeMode, and from then on that flag routes reads,
 * writes, line changes and the open check. Serial bytes announce themselves through the port's
 * ready-read signal, while HID bytes are fetched by the poll timer that OpenHid starts. A failure
 * in use leaves its reason in m_lostReason and posts the lost handler to the event loop; the next
 * Open may word its message by that reason, and clears it.
 */
#include "comms/transport/link_ports.h"

#include <algorithm>

#include "shared/settings/prefs.h"
#include "comms/comm_controller.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"

const char* const kMsgSerialUnavailable = "%s is not available. Please choose a different serial port.";
const char* const kCaptionSerialUnavailable = "Serial Port Unavailable";
const char* const kMsgBridgeAccessDenied =
    "The USB bridge to the ECU (%s) cannot be opened: permission denied.\n"
    "Allow your user to use it with a udev rule, for example in /etc/udev/rules.d/70-orvane-bridge.rules:\n"
    "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"10c4\", ATTRS{idProduct}==\"8788\", TAG+=\"uaccess\"\n"
    "then run \"sudo udevadm control --reload\" and plug the bridge in again.";
const char* const kMsgBridgeLost =
    "The USB bridge to the ECU stopped answering and could not be opened again. Please check connections and try "
    "again.";
const char* const kCaptionBridgeUnavailable = "USB Bridge Unavailable";
const char* const kCaptionNoEcu = "No ECU Found";

std::string NoEcuFoundText() {
  std::string text =
      "No ECU was found. The program looked for the ECU's two USB bridges:\n"
      "- the USB-to-serial bridge (USB id 10c4:ea60, serial number beginning \"02A0\")";
  // The clause is added only when the variable is set, so a user who named a device by hand sees
  // that this name was what the search used.
  if (const std::string byHand = SerialPortByHand(); !byHand.empty())
    text += ", here the serial device " + byHand + " named by ORVANE_SERIAL_PORT";
  text +=
      ";\n- the USB HID-to-UART bridge (USB id 10c4:8788).\n"
      "Check that the ECU is connected and powered, and that your user may use the bridge.";
  return text;
}

// ---- Timer 122 -----------------------------------------------------------------

QtPollTimer::QtPollTimer(std::function<void()> onTick) : m_onTick(std::move(onTick)) {
  m_timer.setSingleShot(false);
  // Qt's default coarse timers may drift by about 5 % and merge wake-ups; the precise type holds a
  // period of a few milliseconds.
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    if (m_onTick) m_onTick();
  });
}

void QtPollTimer::Start(int milliseconds) { m_timer.start(milliseconds); }

void QtPollTimer::Stop() { m_timer.stop(); }

// ---- Transports ------------------------------------------------------------------

CLinkPorts::CLinkPorts(const orv::SerialDeviceList& devices, ILinkTimer* pollTimer)
    : m_finder(devices), m_pollTimer(pollTimer) {
  // The serial layer closes a port whose device failed (unplugged); the reason
  // goes into the message of the next failed open.
  QObject::connect(&m_serial, &orv::SerialPort::Failed, &m_serial, [this](const QString& reason) {
    m_lostReason = reason.toStdString();
    ReportLost();
  });
}

CLinkPorts::~CLinkPorts() {
  // The timer belongs to the caller and must still exist here. It is stopped first so that no
  // further tick asks for a read while the transports are being torn down.
  StopPolling();
  m_serial.Close();
}

CPrefs& CLinkPorts::Preferences() const { return PrefsOr(m_prefs); }

// Both lambdas keep a reference to the link, so it has to outlive the signals of this object. Call
// it once: another call would add a second ready-read connection, and each signal would then run
// ReadSerial twice.
void CLinkPorts::Attach(CCommController& link) {
  link.SetPorts(this);
  QObject::connect(&m_serial, &orv::SerialPort::ReadyRead, &m_serial, [this, &link] { ReadSerial(link); });
  SetLostHandler([&link] { link.LinkLost(); });
}

void CLinkPorts::ReportLost() {
  // The failure is seen inside a read, a write or the port's own signal; the
  // link ends its work once that is over (and only if nothing opened a
  // transport again meanwhile).
  QTimer::singleShot(0, &m_serial, [this] {
    if (!IsOpen() && m_onLost) m_onLost();
  });
}

void CLinkPorts::ReadSerial(CCommController& link) {
  link.ReadPort();
  // ReadPort decodes and may act on what it read, which can close the port or change the
  // transport, so both are checked again before the port is told what to wait for.
  if (m_bridgeMode || !m_serial.IsOpen()) return;
  const CCircularBuffer& ring = link.Decoder().Ring();
  // A need of zero or less counts as one byte. With 100 bytes needed, 12 held and ample room, the
  // port waits for 88; with only 50 free it waits for 50.
  const std::uint32_t needed = static_cast<std::uint32_t>(std::max(ring.GetNeeded(), 1));
  const std::uint32_t have = ring.GetCount();
  // Never more than the ring can take; with the ring full, every byte counts.
  const std::uint32_t missing = needed > have ? std::min(needed - have, ring.GetFree()) : 1;
  // A full ring makes `missing` 0, which is raised to 1 so that the next byte still wakes the
  // link.
  m_serial.WaitFor(static_cast<qint64>(std::max<std::uint32_t>(missing, 1)));
}

void CLinkPorts::StopPolling() {
  if (m_pollTimer) m_pollTimer->Stop();
}

// The serial bridge wins when both are attached. FindBridge also stores the device path in the
// preferences, where OpenSerial picks it up, so Locate has to run before it. When nothing is found
// m_bridgeMode keeps its old value, which Open uses to tell a lost HID bridge from an ECU that was
// not there.
bool CLinkPorts::Locate() {
  if (m_finder.FindBridge(Preferences())) {
    m_bridgeMode = false;
    return true;
  }
  if (m_hid.IsPresent()) {
    m_bridgeMode = true;
    return true;
  }
  return false;
}

bool CLinkPorts::ChooseTransport() {
  // Looking first keeps this call silent when nothing is attached, since Open would show a
  // message. The result says that a bridge was found, not that it opened; IsOpen tells that.
  if (!Locate()) return false;
  Open();
  return true;
}

bool CLinkPorts::Open() {
  // Polling stops before anything is closed or reopened, and only a successful OpenHid starts it
  // again, so a serial link is never polled by the timer.
  StopPolling();
  if (!Locate()) {
    // Nothing attached: no device of an earlier run is tried, and the user
    // is told what was looked for (or that the bridge in use went away).
    m_serial.Close();
    if (m_hid.IsOpened()) m_hid.Close();
    if (m_bridgeMode && !m_lostReason.empty())
      orv::MessageBox(kMsgBridgeLost, kCaptionBridgeUnavailable, orv::MB_ICONEXCLAMATION);
    else
      orv::MessageBox(NoEcuFoundText(), kCaptionNoEcu, orv::MB_ICONEXCLAMATION);
    m_lostReason.clear();
    return false;
  }
  // The transport not chosen is let go too, so that only one feeds the link.
  if (m_bridgeMode)
    m_serial.Close();
  else if (m_hid.IsOpened())
    m_hid.Close();
  return m_bridgeMode ? OpenHid() : OpenSerial();
}

bool CLinkPorts::OpenHid() {
  if (m_hid.IsOpened()) m_hid.Close();
  if (m_hid.Open()) {
    m_lostReason.clear();
    if (m_pollTimer) m_pollTimer->Start(kBridgePollMs);
    return true;
  }
  // The bridge stays silent about a failed open, except where the user can
  // do something: no access to the device, or a bridge that went away in use.
  if (m_hid.GetLastStatus() == kHidUartDeviceAccessError) {
    orv::MessageBox(orv::FormatC(kMsgBridgeAccessDenied, m_hid.GetSerial()), kCaptionBridgeUnavailable,
                    orv::MB_ICONEXCLAMATION);
  } else if (!m_lostReason.empty()) {
    orv::MessageBox(kMsgBridgeLost, kCaptionBridgeUnavailable, orv::MB_ICONEXCLAMATION);
  }
  // The reason is dropped on failure too, so one loss is reported once and later failed attempts
  // stay quiet.
  m_lostReason.clear();
  return false;
}

bool CLinkPorts::OpenSerial() {
  m_serial.Close();
  // This is the path Locate has just stored, not one left from an earlier run.
  const std::string& device = Preferences().GetComPortPath();
  if (m_serial.Open(QString::fromStdString(device), Preferences().GetCommsSpeed(), orv::SerialFlow::kRtsCts)) {
    m_lostReason.clear();
    return true;
  }
  std::string text = orv::FormatC(kMsgSerialUnavailable, device.c_str());
  const std::string why = m_serial.LastError().toStdString();
  if (!why.empty()) text += "\n\n" + why;
  orv::MessageBox(text, kCaptionSerialUnavailable, orv::MB_ICONEXCLAMATION);
  m_lostReason.clear();
  return false;
}

void CLinkPorts::Close() {
  m_serial.Close();
  if (m_hid.IsOpened()) m_hid.Close();
  StopPolling();
}

bool CLinkPorts::IsOpen() const { return m_bridgeMode ? m_hid.IsOpened() : m_serial.IsOpen(); }

std::size_t CLinkPorts::Write(const std::uint8_t* bytes, std::size_t count) {
  if (!bytes || count == 0) return 0;
  if (m_bridgeMode) {
    const std::size_t n = m_hid.Write(bytes, count);
    // CUSBHID has already closed its handle by now, so IsOpen is false and the posted check in
    // ReportLost will pass. The bytes written before the loss are still returned.
    if (m_hid.WasLost()) {
      m_lostReason = "write failed";
      StopPolling();
      ReportLost();
    }
    return n;
  }
  const qint64 n = m_serial.Write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(count));
  // A negative count from the port means an error and becomes 0, because a cast to the unsigned
  // size would turn -1 into a huge length.
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::size_t CLinkPorts::Read(std::uint8_t* buffer, std::size_t max) {
  if (!buffer || max == 0) return 0;
  if (m_bridgeMode) {
    const std::size_t n = m_hid.Read(buffer, max);
    if (m_hid.WasLost()) {
      m_lostReason = "read failed";
      StopPolling();
      ReportLost();
    }
    return n;
  }
  const qint64 n = m_serial.Read(reinterpret_cast<char*>(buffer), static_cast<qint64>(max));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// The rate feeds the transfer-time part of the reply time-out. A serial port at 921600 baud gives
// 115200, the same figure as the HID constant.
std::uint32_t CLinkPorts::BytesPerSecond() const {
  if (m_bridgeMode) return kHidBridgeBytesPerSecond;
  return static_cast<std::uint32_t>(m_serial.Baud()) / 8;
}

// The boot loader line runs without flow control, and the normal line restores RTS/CTS with the
// speed that the matching open function uses. Nothing is reopened, so the transport must be open
// already.
bool CLinkPorts::SetLine(LinkLine line) {
  const bool boot = line == LinkLine::kBootLoader;
  if (m_bridgeMode) {
    return boot ? m_hid.SetUartConfig(kBootLoaderBaud, kHidUartEightDataBits, kHidUartNoParity,
                                      kHidUartShortStopBit, kHidUartNoFlowControl)
                : m_hid.SetUartConfig(921600, kHidUartEightDataBits, kHidUartNoParity, kHidUartShortStopBit,
                                      kHidUartRtsCtsFlowControl);
  }
  return boot ? m_serial.SetLine(kBootLoaderBaud, orv::SerialFlow::kNone)
              : m_serial.SetLine(Preferences().GetCommsSpeed(), orv::SerialFlow::kRtsCts);
}
