#pragma once
// The "Alpha-N Idle Fuel" page (1019): a 6 x 6 table of fuel flow over
// throttle position and engine speed, used below the two activation values
// "Max Alpha-N TPS" and "Max Alpha-N RPM". The activation values also give
// the table's axes, which the page derives and writes into the image at
// every refresh.

#include <QPointer>
#include <vector>

#include "app/workspace/configdlg.h"

class CBGFrame;
class CGDIPFrame;
class CGDIPLabel;
#include "controls/grid/gridctrlfixedaxis.h"

class CCfgFuelAlpha : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kPageId = 1019;
  static constexpr int kDialogId = 135;
  // Control ids.
  static constexpr int kFrameId = 3500;
  static constexpr int kActivationFrameId = 2264;
  static constexpr int kTableFrameId = 1520;
  static constexpr int kTpsLabelId = 2263;
  static constexpr int kRpmLabelId = 2262;
  static constexpr int kTpsEditId = 2261;
  static constexpr int kRpmEditId = 2260;
  static constexpr int kInfoId = 2452;
  static constexpr int kYLabelId = 1005;
  static constexpr int kXLabelId = 1003;
  static constexpr int kGridId = 900;
  static constexpr int kPlaceTable = 1120;

  // The Alpha-N block of the Fuel image.
  static constexpr std::uint32_t kBlock = 11280;
  static constexpr std::uint32_t kBlockSize = 232;
  static constexpr std::size_t kTpsActivation = 11280;  // float, %
  static constexpr std::size_t kRpmActivation = 11284;  // float, rpm (whole)
  static constexpr std::size_t kTable = 11288;          // float[6][6], [tps][rpm]
  static constexpr std::size_t kRpmAxis = 11432;        // float[6]
  static constexpr std::size_t kTpsAxis = 11456;        // float[6]
  static constexpr int kPoints = 6;
  static constexpr std::size_t Cell(int t, int n) { return kTable + 4 * static_cast<std::size_t>(kPoints * t + n); }

  explicit CCfgFuelAlpha(QWidget* parent = nullptr);
  ~CCfgFuelAlpha() override;

  int LoadPage() override;
  int OnConfigNotify(int hint) override;
  int TransferPage(int retrieve) override;
  void SaveUndoState(int controlId) override;
  void UndoLast(int controlId) override;

  // A value of an activation field (as its NEN_CHANGED reports it).
  void OnActivationChanged(int controlId, double value);
  bool ShowDataLogTrace();
  void ShowDataLogCursor();

  CGridCtrlFixedAxis* Grid() const { return m_grid; }
  bool IsLoading() const { return m_bLoading; }

 protected:
  bool OnInitDialog() override;
  long OnGridEvent(const GridNotifyInfo& info) override;

 private:
  CConfigDoc* Doc() const { return GetDocument(); }
  void CreateGrid();
  // Recomputes both axes into the image, fills the grid, draws the log's
  // path and cursor. True when the axes' bytes changed.
  bool RefreshTable();
  long OnCellEdited(int row, int column);

  bool m_bLoading = true;
  CBGFrame* m_frame = nullptr;
  CGDIPFrame* m_activationFrame = nullptr;
  CGDIPFrame* m_tableFrame = nullptr;
  CGDIPGlowLabel* m_tpsLabel = nullptr;
  CGDIPGlowLabel* m_rpmLabel = nullptr;
  CGDIPGlowLabel* m_info = nullptr;
  CNumericEdit* m_tpsEdit = nullptr;
  CNumericEdit* m_rpmEdit = nullptr;
  CGDIPLabel* m_yLabel = nullptr;
  CGDIPLabel* m_xLabel = nullptr;
  QPointer<CGridCtrlFixedAxis> m_grid;
};
