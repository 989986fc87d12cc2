#pragma once
// The ECU operations built on the link (sync dialog, gauge panel, strip
// chart, firmware, ECU logs, ...) as the main frame reaches them. A command
// whose operation is not installed is shown and stays disabled.

#include <functional>

class CConfigDoc;
class CDocFrame;

struct LinkOperationHooks {
  // The sync dialog in compare mode for a Global Folder; true when it ended with OK.
  std::function<bool(CConfigDoc*)> compareWithEcu;
  // The retrieve-all dialog: reads the ECU's whole configuration into the
  // document; true when every page arrived.
  std::function<bool(CConfigDoc*)> retrieveFromEcu;
  // The sync dialog in send mode: the whole folder to the ECU; true when
  // every page was sent.
  std::function<bool(CConfigDoc*)> sendToEcu;
  // The static timing dialog (while online or PC logging).
  std::function<void()> runStaticTiming;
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
