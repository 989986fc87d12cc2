#pragma once
// "Nitrous Stage #n" (1081-1084): one stage record of the Nitrous image.
// The setup (activation, type, delay, RPM window, boost cut-off and what
// each nitrous input does), the timing retard with its table, closed loop,
// the progressive control curve and the added-fuel curve. Groups show by
// "Activate" and the nitrous type, the background frame ends under the
// lowest; "Disable" and the other switches grey what they govern. The
// retard table is rebuilt for its units: a value row over its time row, or
// a table whose read-only bottom row is the Nitrous RPM Scale. Live and
// logged operating points are marked on the curves their channels drive.
//
// Undo: stack 0 the retard values and time axis (900, 901), stack 2 the
// progressive curve (902, 907), stack 3 its time axis (903), stack 4 the
// added fuel (904, 908).

#include <QPointer>
#include <array>
#include <initializer_list>
#include <span>

#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "pages/power_drivetrain/nitrousstagebase.h"

class CGDIPFrame;
class CGDIPGraph;

class CCfgNitrousStage : public CNitrousStageBase {
  Q_OBJECT
 public:
  static constexpr int kFirstPageId = nitrous_stage::kFirstStagePage;
  static constexpr int kDialogId = 181;
  // Frames.
  static constexpr int kBackgroundId = 3500;
  static constexpr int kSetupFrameId = 1377;
  static constexpr int kInputsFrameId = 1525;
  static constexpr int kRetardFrameId = 1380;
  static constexpr int kClosedLoopFrameId = 1399;
  static constexpr int kProgressiveFrameId = 1403;
  static constexpr int kAddedFuelFrameId = 1419;
  // Setup.
  static constexpr int kActivateId = 1378;
  static constexpr int kDisableId = 1632;
  static constexpr int kPauseId = 1379;
  static constexpr int kTypeLabelId = 1899;
  static constexpr int kTypeId = 1900;
  static constexpr int kDelayLabelId = 1901;
  static constexpr int kDelayId = 1902;
  static constexpr int kRpmTriggerLabelId = 1395;
  static constexpr int kRpmTriggerId = 1381;
  static constexpr int kRpmCutoffLabelId = 1394;
  static constexpr int kRpmCutoffId = 1382;
  static constexpr int kBoostCutoffId = 3389;
  static constexpr int kBoostCutoffValueId = 1383;
  static constexpr int kInputLabelIds[3] = {1387, 1388, 1389};
  static constexpr int kInputIds[3] = {1384, 1385, 1386};
  static constexpr int kInputTailIds[3] = {1390, 1391, 1392};
  static constexpr int kReactivationLabelId = 4175;
  static constexpr int kReactivationId = 4174;
  // Timing retard.
  static constexpr int kFixedTimingId = 1396;
  static constexpr int kFixedTimingValueId = 1397;
  static constexpr int kUnitsLabelId = 1400;
  static constexpr int kUnitsId = 1398;
  static constexpr int kViewGraphId = 1623;
  static constexpr int kRetardTitleId = 1005;
  static constexpr int kRetardAxisLabelId = 1003;
  static constexpr int kRetardGridId = 900;
  static constexpr int kRetardAxisGridId = 901;
  // Closed loop.
  static constexpr int kClosedLoopOffId = 1401;
  static constexpr int kNewTargetId = 1402;
  static constexpr int kTargetAfrLabelId = 1627;
  static constexpr int kTargetAfrId = 1626;
  // Progressive control and added fuel.
  static constexpr int kStrategyLabelId = 1406;
  static constexpr int kStrategyId = 1404;
  static constexpr int kFrequencyLabelId = 1407;
  static constexpr int kFrequencyId = 1405;
  static constexpr int kProgressiveGraphId = 907;
  static constexpr int kProgressiveGridId = 902;
  static constexpr int kProgressiveAxisGridId = 903;
  static constexpr int kAddedFuelGraphId = 908;
  static constexpr int kAddedFuelGridId = 904;

  static constexpr const char* kRpmSourceText = "View X Axis Source [Nitrous - RPM Scale]";

  explicit CCfgNitrousStage(QWidget* parent = nullptr);
  ~CCfgNitrousStage() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

  void OnGraphChanged(int controlId);
  void OnViewGraph();

  // ---- what tests and pictures look at ----
  // The retard value grid (900): a value row for units TIME, a two-row
  // table for units RPM; the time row (901) only for TIME.
  CGridCtrlORVX* RetardGrid() const;
  CGridCtrl3D* RetardRow() const { return m_retardRow; }
  CGridCtrlFixedAxis* RetardTable() const { return m_retardTable; }
  CGridCtrl3D* RetardAxisRow() const { return m_retardAxis; }
  CGridCtrl3D* ProgressiveRow() const { return m_progressiveRow; }
  CGridCtrl3D* ProgressiveAxisRow() const { return m_progressiveAxis; }
  CGridCtrl3D* AddedFuelRow() const { return m_addedFuelRow; }
  CGDIPGraph* ProgressiveGraph() const { return m_progressiveGraph; }
  CGDIPGraph* AddedFuelGraph() const { return m_addedFuelGraph; }
  QWidget* Background() const;
  CGDIPFrame* Frame(int id) const;

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnUndone(int stack) override;
  bool OnLogCursorHint() override {
    MarkLogCursor();
    return true;
  }
  bool OnOfflineHint() override {
    HideMarks();
    return true;
  }
  bool OnLiveFrameHint() override {
    ShowLiveMarks();
    return true;
  }

 private:
  bool IsOneBar() const;
  bool IsRpmUnits() const;
  std::int32_t Word(std::size_t field) const;
  void SetWord(std::size_t field, std::int32_t value);

  // Group visibility, placement of the added-fuel group and the
  // background's bottom.
  void ShowGroup(std::span<const int> ids, bool visible);
  void ShowGroups();
  void PlaceAddedFuel(bool belowProgressive);
  // Every enable rule from the image: an edit by its own Enable, a label
  // by its look, any other control by setEnabled.
  void EnableControls(std::initializer_list<int> ids, bool enabled);
  void ApplyEnables();
  void RefillStrategyList();

  // The retard grids for the units, the old ones deleted later.
  void RebuildRetardGrids();
  void DropRetardGrids();
  void FillRetardGrids();
  // The progressive group's graph and grids.
  void SetProgressiveXAxis();
  void FillProgressive();
  void FillAddedFuel();
  void ColourAddedFuelCell(int column);

  void EditCell(const GridNotifyInfo& info);
  void OnRetardRightClick(int row);

  // Marks: `value` gives a channel's live or logged value.
  template <class ValueOf>
  void PlaceMarks(const ValueOf& value);
  void ShowLiveMarks();
  void MarkLogCursor();
  void HideMarks();

  CGDIPGraph* m_progressiveGraph = nullptr;
  CGDIPGraph* m_addedFuelGraph = nullptr;
  QPointer<CGridCtrl3D> m_retardRow;
  QPointer<CGridCtrlFixedAxis> m_retardTable;
  QPointer<CGridCtrl3D> m_retardAxis;
  QPointer<CGridCtrl3D> m_progressiveRow;
  QPointer<CGridCtrl3D> m_progressiveAxis;
  QPointer<CGridCtrl3D> m_addedFuelRow;
};
