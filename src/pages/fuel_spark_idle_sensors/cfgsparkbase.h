#pragma once
// The "Spark Base Timing" page (1025): the ignition timing map of the Spark
// image, 16 x 16 or 31 x 31 cells of advance in degrees over engine speed
// (columns) and load (rows, highest at the top), with its two axes. It is
// built like the Base Fuel page on the same block layout; instead of the
// fuel tools it can copy the base fuel table's axes.

#include "app/workspace/configdlg.h"
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"

class CBGFrame;
class CGDIPButton;
class CGDIPGlowLabel;
class CGDIPLabel;

class CCfgSparkBase : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1025;
  static constexpr int kDialogId = 140;
  static constexpr int kFrameId = 3500;
  static constexpr int kTitleId = 1001;
  static constexpr int kXLabelId = 1003;
  static constexpr int kYLabelId = 1005;
  static constexpr int kCopyFuelAxesId = 1315;
  static constexpr int kLargeTableId = 1622;
  static constexpr float kAdvanceMin = 0.8f;
  static constexpr float kAdvanceMax = 60.0f;

  explicit CCfgSparkBase(QWidget* parent = nullptr);
  ~CCfgSparkBase() override;

  int LoadPage() override;
  int OnConfigNotify(int hint) override;
  void SaveUndoState(int controlId) override;
  void UndoLast(int controlId) override;

  void OnLargeTable();
  void OnCopyFuelAxes();

  int TableSize() const { return m_n; }
  bool IsLoading() const { return m_bLoading; }
  CGridCtrl3D* TableGrid() const { return m_grids.table; }
  CGridCtrl3D* XAxisGrid() const { return m_grids.xAxis; }
  CGridCtrl3D* YAxisGrid() const { return m_grids.yAxis; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  void CreateGrids();
  void RefreshTable();
  bool ShowDataLogTrace();
  void ShowDataLogCursor();
  void OnCellEdited(int controlId, int row, int column);

  int m_n = 16;
  bool m_bLoading = true;
  CBGFrame* m_frame = nullptr;
  CGDIPButton* m_copyAxes = nullptr;
  CGDIPCheckbox* m_largeTable = nullptr;
  CGDIPGlowLabel* m_title = nullptr;
  CGDIPLabel* m_yLabel = nullptr;
  CGDIPLabel* m_xLabel = nullptr;
  basetable::TableGrids m_grids;
};
