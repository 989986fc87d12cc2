#pragma once
// The "Fuel Learning" page (1017): the ECU's learned fuel corrections in
// percent, one per cell of the base fuel table and over its axes. The tuner
// edits them, clears them, or folds them into the base table. While online
// the page re-reads the table from the ECU twice a second.

#include <QPointer>
#include <QTimer>

#include "app/workspace/configdlg.h"
#include "controls/grid/gridctrlfixedaxis.h"

class CBGFrame;
class CGDIPButton;
class CGDIPGlowLabel;
class CGDIPLabel;

class CCfgFuelLearnTable : public CConfigDlg {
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
  static constexpr int kGridId = 900;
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
  int OnConfigNotify(int hint) override;
  void SaveUndoState(int controlId) override;
  void UndoLast(int controlId) override;

  void OnTransferToBase();
  void OnClearTable();
  // One tick of the poll timer.
  void OnTimer();

  int TableSize() const { return m_n; }
  bool IsPolling() const { return m_poll.isActive(); }
  CGridCtrlFixedAxis* Grid() const { return m_grid; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  void CreateGrid();
  void RefreshTable();
  bool ShowDataLogTrace();
  void ShowDataLogCursor();
  void StartPolling();

  int m_n = 0;
  QTimer m_poll;
  CBGFrame* m_frame = nullptr;
  CGDIPButton* m_transfer = nullptr;
  CGDIPButton* m_clear = nullptr;
  CGDIPGlowLabel* m_title = nullptr;
  CGDIPLabel* m_yLabel = nullptr;
  CGDIPLabel* m_xLabel = nullptr;
  QPointer<CGridCtrlFixedAxis> m_grid;
};
