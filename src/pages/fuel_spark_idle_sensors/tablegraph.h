#pragma once
// The 3-D graph of a base table block (Fuel or Spark image): a surface over
// engine speed and load with the cell value as height, in the chart's
// object type 312. The tuner moves a selected point with the arrow keys or
// the mouse, reads it in the read-out line and steps its value with
// Ctrl+arrow; the chart turns when dragged. The page fills the config view.
// The base fuel and base spark graph pages differ in what is shown and how
// far a step may go; the rest lives here.

#include <QPointer>
#include <QString>
#include <string>

#include "pages/base/configdlg.h"
#include "pages/base/pageids.h"
#include "configdoc/icf_types.h"
#include "platform/chart/chartwnd.h"

class CBGFrame;
class CGDIPGlowLabel;
class CGDIPLabel;

namespace tablegraph {

// The cells a graph shows: first column (rpm breakpoint), first row (load
// breakpoint), and how many of each.
struct Region {
  int firstColumn = 0;
  int firstRow = 0;
  int columnCount = 0;
  int rowCount = 0;
  bool operator==(const Region&) const = default;
};

// `region` held inside an n x n table: the first cell at most the last one,
// a count of 0 or one past the edge reaching to the edge.
Region Clip(const Region& region, int n);

// The arrow that moves the selection on the screen, as a step of row (load)
// and column (rpm) at chart rotation `degrees` (0..359): the surface's axes
// turn with the chart.
void ArrowStepAtRotation(int degrees, int key, int& rowStep, int& columnStep);

// value x factor of Ctrl+Left, Up, Right, Down (0.95, 1.01, 1.05, 0.99),
// clamped to lo..hi; false for another key or a result that is not finite.
bool SteppedValue(double value, int key, float lo, float hi, float& out);

}  // namespace tablegraph

class CBaseTableGraph : public CConfigDlg {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 3500;
  static constexpr int kTitleId = 1001;
  static constexpr int kReadoutId = 1420;
  static constexpr int kChartId = 907;

  ~CBaseTableGraph() override;

  int LoadPage() override;

  // Makes the chart anew over the page's client area and fills it.
  void BuildChart();
  // Selects point (row, column) of the region (the nearest one inside it),
  // shows it in the read-out and marks it on the chart.
  void SelectPoint(int row, int column);
  void ShowHoverValue(int row, int column);
  void HideHoverValue();
  // What the chart reported: a key, a click or a mouse move.
  void OnChartNotify(int code);

  // What tests look at.
  orv::chart::CChartWnd* Chart() const { return m_chart; }
  int TableSize() const { return m_n; }
  int SelectedRow() const { return m_selRow; }
  int SelectedColumn() const { return m_selColumn; }
  // The cells shown, inside the table.
  tablegraph::Region ShownRegion() const { return tablegraph::Clip(m_region, m_n); }
  const QString& TitleText() const { return m_titleText; }
  QString ReadoutText() const;

 protected:
  CBaseTableGraph(int dialogId, int pageId, IcfType type, QWidget* parent);
  bool OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

  // What differs between the fuel and the spark graph.
  virtual QString PageTitle() const = 0;
  virtual std::string ChartTitle() const = 0;
  // The value the chart shows for stored cell [loadRow][column].
  virtual float ShownValue(int loadRow, int column, float stored) const { (void)loadRow, (void)column; return stored; }
  virtual std::string ValueText(double value, double rpm, double load) const = 0;
  virtual void SetPointColours(bool beforeTitles) = 0;
  virtual int Property3090() const = 0;
  virtual bool CanStep() const { return true; }
  virtual void ArrowStep(int key, int& rowStep, int& columnStep) const = 0;
  virtual float StepMin() const = 0;
  virtual float StepMax() const = 0;
  // The load read-out: "%.1f" for pressures shown in psi, else "%.0f".
  const char* LoadFormat() const { return IsPsiDisplay() ? "%.1f" : "%.0f"; }
  void UpdateTitle();
  int BuiltSize() const { return m_n; }
  int SizeOfTable() const;

  tablegraph::Region m_region;
  CBGFrame* m_frame = nullptr;
  CGDIPGlowLabel* m_title = nullptr;
  CGDIPLabel* m_readout = nullptr;
  QWidget* m_sideBox = nullptr;  // a control beside the title, or none

 private:
  void FillChart();
  void Layout();
  void StepSelected(int key);
  QString m_titleText;
  QPointer<orv::chart::CChartWnd> m_chart;
  int m_n = 16;
  int m_selRow = 0;
  int m_selColumn = 0;
};
