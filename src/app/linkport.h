#pragma once
// What the main frame needs of the ECU link's transports and of the ECU
// operations that are built on the link.
//
// The transports (the USB serial bridge and the HID-to-UART bridge) plug in
// through ILinkPort: the main frame asks it to find a bridge at start-up and
// on every device arrival or removal, to read when data arrived (timer 122 or
// the serial port's ready-read, which calls CMainFrame::OnSerialEvent(1)),
// and to close. Until a transport is installed the frame uses CNoLinkPort:
// no link is ever open, and every command that needs the ECU stays disabled.
//
// The ECU operations (sync dialog, gauge panel, strip chart, firmware, ECU
// logs, ...) plug in through LinkOperationHooks. A command whose operation is
// not installed is shown and stays disabled.

#include <functional>

class CConfigDoc;
class CDocFrame;
class ILinkTransport;

class ILinkPort {
 public:
  virtual ~ILinkPort() = default;
  // The serial port or the HID-to-UART device is open.
  virtual bool IsLinkOpen() const = 0;
  // Looks for the USB serial bridge first, else the HID-to-UART device, and
  // opens what it finds. False when neither was found (or could be opened).
  virtual bool ChooseTransport() = 0;
  // Closes the port and stops the 5 ms poll (timer 122).
  virtual void ClosePort() = 0;
  // Reads what has arrived and hands it to the link (CCommController::StoreReceived).
  virtual void ReadPort() = 0;
  // The transport the link writes to (null while none is chosen).
  virtual ILinkTransport* Transport() = 0;
};

// No transport: the link is never open.
class CNoLinkPort final : public ILinkPort {
 public:
  bool IsLinkOpen() const override { return false; }
  bool ChooseTransport() override { return false; }
  void ClosePort() override {}
  void ReadPort() override {}
  ILinkTransport* Transport() override { return nullptr; }
};

struct LinkOperationHooks {
  // The sync dialog in compare mode for a Global Folder; true when it ended with OK.
  std::function<bool(CConfigDoc*)> compareWithEcu;
  // The retrieve-all dialog: reads the ECU's whole configuration into the
  // document; true when every page arrived.
  std::function<bool(CConfigDoc*)> retrieveFromEcu;
  // The gauge panel: open (or show) it; close it (going offline).
  std::function<void()> openGaugePanel;
  std::function<void()> closeGaugePanel;
  // The strip chart: makes its document bound to the Global Folder (null
  // when none is active) and its frame, shown maximised; null on failure.
  std::function<CDocFrame*(CConfigDoc*)> createStripChart;
  // One live frame arrived (gauge panel and strip chart redraw).
  std::function<void()> liveFrame;
  std::function<void()> runTpsAutoset;
  // 1 set, 0 clear.
  std::function<void(int mode)> runPassword;
  std::function<void()> upgradeFirmware;
  std::function<void()> reloadLastConfig;
  std::function<void()> runEcuDatalogDialog;
  // The log-file upgrader dialog.
  std::function<void()> upgradeLogfiles;
};
