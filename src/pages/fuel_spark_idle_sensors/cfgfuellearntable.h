#pragma once
// The "Fuel Learning" page (1017): the ECU's learned fuel corrections in
// percent, one per cell of the base fuel table and over its axes. The tuner
// edits them, clears them, or folds them into the base table. While online
// the page re-reads the table from the ECU twice a second.

#include <QTimer>
#include <vector>

#include "pages/fuel_spark_idle_sensors/fixedaxismap.h"

class CCfgFuelLearnTable : public CFixedAxisMapPage {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1017;
  static constexpr int kDialogId = 133;
  static constexpr int kFrameId = 3500;
  static constexpr int kTitleId = 1001;
  static constexpr int kXLabelId = 1003;
  static constexpr int kYLabelId = 1005;
  static constexpr int kTransferId = 2252;
  static constexpr int kClearId = 3039;
  static constexpr int kPlaceTable16 = 1120;
  static constexpr int kPlaceTable31 = 1121;
  // The poll timer and its period.
  static constexpr int kPollTimerId = 120;
  static constexpr int kPollMs = 500;
  // The ECU command that clears its learn table (no payload, no reply data).
  static constexpr std::uint32_t kClearLearnCommand = 80;
  static constexpr float kLearnMin = -999.0f;
  static constexpr float kLearnMax = 999.0f;

  explicit CCfgFuelLearnTable(QWidget* parent = nullptr);
  ~CCfgFuelLearnTable() override;

  int LoadPage() override;

  void OnTransferToBase();
  void OnClearTable();
  // One tick of the poll timer.
  void OnTimer();

  int TableSize() const { return m_n; }
  bool IsPolling() const { return m_poll.isActive(); }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnControlCommand(int id) override;
  std::vector<UndoRange> UndoRangesOf(int stack) const override;
  void OnUndone(int) override { RefreshTable(); }
  // Online the page polls the ECU's table; offline it stops.
  bool OnOnlineHint() override;
  bool OnOfflineHint() override;

 private:
  void CreateGrid();
  void RefreshTable();
  void StartPolling();

  QTimer m_poll;
};
