#pragma once
// The "Fuel Modifiers" page (1021) of the Fuel image, in three views chosen
// by the buttons at its top: the coolant temperature enrichment and its A/F
// ratio offset over coolant temperature and MAP (1127), the air temperature
// enrichment over manifold air temperature as a curve and a value row
// (1129), and the deceleration fuel cut-off with the acceleration
// enrichment blanking thresholds (2816). The temperature axes are the
// System image's CTS and MAT sensor-scale breakpoints, which the page only
// reads.

#include <QPointer>
#include <array>
#include <vector>

#include "pages/base/configdlg.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/grid/gridctrlfixedaxis.h"

class CGDIPGraph;

class CCfgFuelModifiers : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1021;
  static constexpr int kDialogId = 137;
  // Views (the ids of their buttons).
  static constexpr int kCoolantView = 1127;
  static constexpr int kAirView = 1129;
  static constexpr int kControlView = 2816;
  // Control ids.
  static constexpr int kFrameId = 3500;
  static constexpr int kHeading1Id = 1001;
  static constexpr int kHeading2Id = 1002;
  static constexpr int kEnrichYLabelId = 1010;
  static constexpr int kEnrichXLabelId = 1011;
  static constexpr int kOffsetYLabelId = 1012;
  static constexpr int kOffsetXLabelId = 1013;
  static constexpr int kOffsetGridId = 901;
  static constexpr int kAirRowGridId = 902;
  static constexpr int kEnrichGridId = 903;
  static constexpr int kMapGridId = 904;
  static constexpr int kGraphId = 907;
  static constexpr int kDecelFrameId = 2817;
  static constexpr int kDecelEnableId = 2818;
  static constexpr int kDecelWaitId = 2819;
  static constexpr int kRpmAddedId = 2820;
  static constexpr int kDecelWaitLabelId = 2821;
  static constexpr int kRpmAddedLabelId = 2822;
  static constexpr int kAccelFrameId = 4490;
  static constexpr int kTpsBlankingId = 4500;
  static constexpr int kMapBlankingId = 4501;
  static constexpr int kMapBlankingLabelId = 4502;
  static constexpr int kTpsBlankingLabelId = 4503;
  static constexpr int kPlaceEnrich = 1120;
  static constexpr int kPlaceAirRow = 1121;
  static constexpr int kPlaceOffset = 1122;
  static constexpr int kPlaceMap = 1123;
  // Where the CTS axis pop-up leads: the System pane's sensor scaling page.
  static constexpr int kSystemIcfCommand = 32796;
  static constexpr int kSensorScalingPage = 1103;
  static constexpr int kCtsScaleView = 2393;
  static constexpr const char* kCtsSourceText = "View X Axis Source [System - Sensor Scaling - CTS]";

  explicit CCfgFuelModifiers(QWidget* parent = nullptr);
  ~CCfgFuelModifiers() override;

  int LoadPage() override;
  int TransferPage(int retrieve) override;

  // Handlers of the page's controls.
  void OnViewButton(int viewId) override;
  void OnGraphChanged(int controlId);
  bool ShowDataLogTrace();
  void ShowDataLogCursor();

  int CurrentView() const { return m_nViewId; }
  CGridCtrlFixedAxis* EnrichGrid() const { return m_enrich; }
  CGridCtrlFixedAxis* OffsetGrid() const { return m_offset; }
  CGridCtrl3D* MapGrid() const { return m_map; }
  CGridCtrl3D* AirRowGrid() const { return m_airRow; }
  CGDIPGraph* Graph() const { return m_graph; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;
  void OnUndone(int stack) override;
  bool OnOverlayHint() override;
  bool OnLogCursorHint() override;
  bool OnOfflineHint() override;
  bool OnLiveFrameHint() override;
  bool OnOnlineHint() override { return true; }

 private:
  void CreateGrids();
  void SetUpGraph();
  void ShowViewControls();
  void RefillGrids();
  void ShowLiveMarks(float cts, float map, float mat);
  long OnCellEdited(int controlId, int row, int column);
  void EditMapPoint(int row);
  std::vector<float> CtsAxis() const;
  std::vector<float> MatAxis() const;
  std::vector<float> MapAxis() const;
  std::string MapFormat() const;
  float MapShown(float kpa) const;

  bool m_bLoading = true;
  CGDIPGraph* m_graph = nullptr;
  QPointer<CGridCtrlFixedAxis> m_enrich;
  QPointer<CGridCtrl3D> m_map;
  QPointer<CGridCtrlFixedAxis> m_offset;
  QPointer<CGridCtrl3D> m_airRow;
};
