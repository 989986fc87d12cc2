#pragma once
// The "System Closed Loop" page (1105): when the ECU enters and leaves
// closed-loop fuel control and when it learns into the fuel tables (System
// image 2384 and 3536), and two 8 x 8 tables of compensation limits, a
// positive and a negative limit per bin, over RPM and load bands cut from
// the base fuel table's last breakpoints. The view buttons choose the
// closed-loop limits ("Closed Loop Parameters", block 2384 + 1152) or the
// learned limits ("Learn Parameters", block 3536 + 576); each view sends
// only its block and keeps its own undo steps. The advanced control combo
// leads to the advanced closed-loop page when it is "Custom".

#include <QPointer>
#include <cstddef>
#include <cstdint>

#include "pages/system_io_core/systemicf.h"
#include "pages/base/configdlg.h"
#include "configdoc/le_bytes.h"
#include "controls/grid/gridctrlcl.h"

class CCfgSystemClosedLoop : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1105;
  static constexpr int kDialogId = 195;
  static constexpr int kSystemIcfCommand = 32796;
  static constexpr int kFuelIcfCommand = 32794;
  static constexpr int kAdvancedPageId = 1106;
  static constexpr int kBaseFuelPageId = 1014;

  // Views.
  static constexpr int kClosedLoopView = 1105;
  static constexpr int kLearnView = 2121;

  // Controls.
  static constexpr int kFrameId = 3500;
  static constexpr int kGeneralId = 1753;
  static constexpr int kGridBoxId = 2123;
  static constexpr int kTableGridId = 900;
  static constexpr int kRpmGridId = 901;
  static constexpr int kLoadGridId = 902;
  static constexpr int kPlaceTable = 1120;
  static constexpr int kPlaceLoad = 1121;
  static constexpr int kPlaceRpm = 1122;
  static constexpr int kYLabelId = 1005;
  static constexpr int kXLabelId = 1003;
  static constexpr int kEnableId = 2122;
  static constexpr int kRpmEnterId = 2124;
  static constexpr int kTpsEnterId = 2125;
  static constexpr int kTpsOpenId = 2126;
  static constexpr int kCoolantId = 2127;
  static constexpr int kRpmEnterValueId = 2129;
  static constexpr int kTpsEnterValueId = 2130;
  static constexpr int kTpsOpenValueId = 2131;
  static constexpr int kCoolantValueId = 2132;
  static constexpr int kAdvancedLabelId = 3430;
  static constexpr int kAdvancedId = 3429;
  static constexpr int kCustomId = 3431;
  static constexpr int kBaseLearnId = 2134;
  static constexpr int kCoolantLearnId = 2137;
  static constexpr int kRpmLearnId = 2140;
  static constexpr int kTpsLearnId = 2141;
  static constexpr int kBaseGainLabelId = 2136;
  static constexpr int kCoolantGainLabelId = 2138;
  static constexpr int kBaseGainId = 2135;
  static constexpr int kCoolantGainId = 2139;
  static constexpr int kRpmLearnValueId = 2142;
  static constexpr int kTpsLearnValueId = 2143;

  static constexpr std::int32_t kCustom = 255;
  static constexpr float kLimit = 999.0f;

  static constexpr const char* kCautionText =
      "The parameters you are now accessing, require knowledge and understanding to tune. Improper tuning can "
      "result in engine damage, poor system operation, or other adverse effects.";
  static constexpr const char* kCautionCaption = "Caution";

  explicit CCfgSystemClosedLoop(QWidget* parent = nullptr);
  ~CCfgSystemClosedLoop() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

  // Page operations.
  void CreateClosedLoopGrids();
  void FillClosedLoopTables();
  void SelectView(int viewId);

  // The System offset of the limit that grid cell (row, column) shows in the
  // current view; none outside rows 0 to 15 and columns 1 to 8.
  std::ptrdiff_t CellOffset(int row, int column) const;
  // The highest RPM and load of the bands: the base fuel table's last
  // breakpoints in use.
  float BandRpmMax() const;
  float BandLoadMax() const;

  CGridCtrlCL* TableGrid() const { return m_table.data(); }
  CGridCtrlORVX* RpmGrid() const { return m_rpm.data(); }
  CGridCtrlORVX* LoadGrid() const { return m_load.data(); }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnFieldEdited(const PageField& field, double value) override;
  void OnViewButton(int viewId) override { SelectView(viewId); }
  void OnControlCommand(int id) override;
  void OnUndone(int) override { FillClosedLoopTables(); }
  bool OnOverlayHint() override;
  bool OnLogCursorHint() override;
  bool OnOfflineHint() override;
  bool OnLiveFrameHint() override;

 private:
  std::size_t LimitTables() const {
    return m_nViewId == kClosedLoopView ? system_icf::kClosedLoopLimits : system_icf::kLearnedLimits;
  }
  // The marks of the grid: the data-log path (false when none was drawn),
  // the lens at the log's cursor (false when none was set) and at the live
  // values.
  bool DrawLogTrace();
  bool SetLogCursorMark();
  void SetLiveMark();

  // Handlers.
  void OnAdvanced(int setting);
  void OnCellEdited(int row, int column);
  void OnRightClick(int controlId);

  QPointer<CGridCtrlCL> m_table;
  QPointer<CGridCtrlORVX> m_rpm;
  QPointer<CGridCtrlORVX> m_load;
  bool m_bLoading = true;
};
