/*
 * Plots a base table, or a region of it, as a 3D chart with rpm on X, the table's value on Y and
 * load on Z. FillChart copies image values into the chart's arrays, and the selection and hover
 * read-outs then read them back from the chart, so the arrays must be filled before a point is
 * selected. Chart notifications drive everything the user does: arrows and clicks move the
 * selection, Ctrl with an arrow changes the value in both image and chart. Selected rows and
 * columns count from the region's corner, not the table's.
 */
#include "pages/fuel_spark_idle_sensors/tablegraph.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "platform/chart/chartwnd.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

namespace chart = orv::chart;
namespace cp = orv::chart::prop;
using basetable::Cell;
using basetable::LoadPoint;
using basetable::RpmPoint;

namespace tablegraph {

// Fits a region into an n by n table. A count of zero or less means all that is left from the
// first index, and a larger count is cut to that room: with n 16, first column 12 and count 8,
// four columns remain.
Region Clip(const Region& region, int n) {
  n = std::max(n, 1);
  Region r;
  r.firstColumn = std::clamp(region.firstColumn, 0, n - 1);
  r.firstRow = std::clamp(region.firstRow, 0, n - 1);
  const int columnRoom = n - r.firstColumn, rowRoom = n - r.firstRow;
  r.columnCount = region.columnCount <= 0 ? columnRoom : std::min(region.columnCount, columnRoom);
  r.rowCount = region.rowCount <= 0 ? rowRoom : std::min(region.rowCount, rowRoom);
  return r;
}

// Turns an arrow key into a table step that follows the chart's rotation. Other keys leave both
// steps at 0. The lookup relies on the codes running Left, Up, Right, Down without a gap.
void ArrowStepAtRotation(int degrees, int key, int& rowStep, int& columnStep) {
  rowStep = columnStep = 0;
  // Left, Up, Right, Down as (row, column) steps in each quarter of a turn.
  static constexpr int kSteps[4][4][2] = {
      {{0, 1}, {-1, 0}, {0, -1}, {1, 0}},   // below 46 or above 315
      {{1, 0}, {0, 1}, {-1, 0}, {0, -1}},   // 46 to 135
      {{0, -1}, {1, 0}, {0, 1}, {-1, 0}},   // 136 to 225
      {{-1, 0}, {0, -1}, {1, 0}, {0, 1}},   // 226 to 315
  };
  if (key < chart::key::kLeft || key > chart::key::kDown) return;
  // Brings negative and repeated turns into 0 to 359: -30 becomes 330, which falls in quarter 0.
  const int d = ((degrees % 360) + 360) % 360;
  const int quarter = d >= 46 && d <= 135 ? 1 : d >= 136 && d <= 225 ? 2 : d >= 226 && d <= 315 ? 3 : 0;
  rowStep = kSteps[quarter][key - chart::key::kLeft][0];
  columnStep = kSteps[quarter][key - chart::key::kLeft][1];
}

// Scales the value by the key's factor, so the step grows with the value: 50 goes to 50.5 on Up
// and 52.5 on Right. On another key or a result that is not finite it returns false and leaves out
// untouched.
bool SteppedValue(double value, int key, float lo, float hi, float& out) {
  static constexpr double kFactors[4] = {0.95, 1.01, 1.05, 0.99};  // Left, Up, Right, Down
  if (key < chart::key::kLeft || key > chart::key::kDown) return false;
  const double v = value * kFactors[key - chart::key::kLeft];
  if (!std::isfinite(v)) return false;
  // The inner clamp keeps the double within a float's range before the cast; the outer one applies
  // the page's limits.
  out = std::clamp(static_cast<float>(std::clamp(v, -1e30, 1e30)), lo, hi);
  return true;
}

}  // namespace tablegraph

using tablegraph::Region;

namespace tablegraph {

// The page at its first size: the view resizes it and Layout follows.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, CConfigDlg::kDefaultPageWidth - 4, CConfigDlg::kDefaultPageHeight - 4)),
    PageField::Label(CBaseTableGraph::kTitleId, nullptr, QRect(7, 6, CConfigDlg::kDefaultPageWidth - 14, 30)),
    PageField::PlainLabel(CBaseTableGraph::kReadoutId, nullptr, QRect(7, 40, CConfigDlg::kDefaultPageWidth - 14, 24))
        .Aligned(orv::StringAlignmentNear)
        .FontSize(12),
};

}  // namespace tablegraph

CBaseTableGraph::CBaseTableGraph(int dialogId, int pageId, IcfType type, QWidget* parent)
    : CConfigDlg(dialogId, pageId, type, basetable::kBlockRanges, parent) {
  // The controls must be declared and built before they can be fetched by id below.
  DeclareFields(tablegraph::kControls);
  BuildDeclaredControls();
  m_frame = Control<CBGFrame>(kFrameId);
  m_title = Control<CGDIPGlowLabel>(kTitleId);
  m_readout = Control<CGDIPLabel>(kReadoutId);
}

CBaseTableGraph::~CBaseTableGraph() {
  // Cuts the chart's signals to this page first, so that nothing the chart reports during the
  // teardown reaches OnChartNotify.
  if (m_chart) m_chart->disconnect(this);
}

// Without a document the size falls back to 16 points.
int CBaseTableGraph::SizeOfTable() const { return GetDocument() ? basetable::TableSize(ConstImage()) : 16; }

bool CBaseTableGraph::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_n = SizeOfTable();
  UpdateTitle();
  BuildChart();
  // Needs the chart just built: the read-out takes its numbers from the chart's cells.
  SelectPoint(0, 0);
  Layout();
  return true;
}

void CBaseTableGraph::UpdateTitle() {
  m_titleText = PageTitle();
  SetupHeadingLabel(*m_title, m_titleText, orv::StringAlignmentCenter);
}

QString CBaseTableGraph::ReadoutText() const { return m_readout->GetText(); }

// ---- the chart ----

void CBaseTableGraph::FillChart() {
  if (!m_chart || !GetDocument()) return;
  const orv::cfg::ImageView image = ConstImage();
  const Region r = ShownRegion();
  const bool psi = IsPsiDisplay();
  const std::size_t count = static_cast<std::size_t>(r.rowCount) * static_cast<std::size_t>(r.columnCount);
  std::vector<float> rpm(count), value(count), load(count);
  for (int i = 0; i < r.rowCount; ++i)
    for (int j = 0; j < r.columnCount; ++j) {
      const int row = r.firstRow + i, column = r.firstColumn + j;
      // The arrays are flat, one region row after another. With first row 4, first column 2 and 8
      // columns, i 1 and j 3 fill element 11 from table row 5, column 5.
      const std::size_t e = static_cast<std::size_t>(i * r.columnCount + j);
      rpm[e] = image.F32(RpmPoint(column));
      value[e] = ShownValue(row, column, image.F32(Cell(row, column)));
      const float kpa = image.F32(LoadPoint(row));
      load[e] = psi ? KpaToPsig(kpa) : kpa;
    }
  m_chart->SetArray(cp::kXData, rpm.data(), static_cast<int>(count));
  m_chart->SetArray(cp::kYData, value.data(), static_cast<int>(count));
  m_chart->SetArray(cp::kZData, load.data(), static_cast<int>(count));
}

void CBaseTableGraph::BuildChart() {
  CConfigDoc* doc = GetDocument();
  if (m_chart) {
    // The old chart is disconnected before it is destroyed, so it cannot notify the page on its
    // way out.
    m_chart->disconnect(this);
    chart::CChartWnd* old = m_chart;
    chart::CChartWnd::Destroy(old);
    m_chart = nullptr;
  }
  // QRect::bottom() is the last row inside the rectangle, hence the 1: a read-out at y 40 and 24
  // high ends at 63, and the chart starts at 64.
  const int top = m_readout->geometry().bottom() + 1;
  m_chart = chart::CChartWnd::Create(chart::kSurface, this,
                                     QRect(7, top, std::max(1, width() - 14), std::max(1, height() - top - 7)),
                                     kChartId);
  if (!m_chart) return;
  connect(m_chart, &chart::CChartWnd::notification, this, [this](int, int code) { OnChartNotify(code); });
  m_n = SizeOfTable();
  const Region r = ShownRegion();
  // These counts must match the shape of the arrays FillChart sends, as both come from
  // ShownRegion.
  m_chart->SetInteger(cp::kSubsets, r.rowCount);
  m_chart->SetInteger(cp::kPoints, r.columnCount);
  FillChart();

  const std::string loadName = doc ? doc->GetLoadAxisName() : std::string();
  // Takes 64 bits because a colour such as 0xFF000000 does not fit a signed 32-bit int; the cast
  // keeps its bits and gives -16777216.
  auto i = [this](int id, std::int64_t v) { m_chart->SetInteger(id, static_cast<std::int32_t>(v)); };
  i(2335, -1), i(2325, -1);
  for (int id : {2340, 2320, 4015, 4016}) i(id, 0xFF000000);
  SetPointColours(true);
  i(3090, Property3090()), i(3210, 1);
  i(3081, 2);
  for (int id : {2974, 2973, 2975}) i(id, 1);
  m_chart->SetText(cp::kAxisTitle, ChartTitle());
  m_chart->SetText(cp::kXAxisTitle, "RPM");
  i(3100, 3);
  SetPointColours(false);
  m_chart->SetText(cp::kZAxisTitle, loadName);
  m_chart->SetText(2105, "");
  m_chart->SetText(2110, "");
  m_chart->SetText(cp::kFontFamily, "Arial Black");
  i(cp::kFontSize, 16);
  // 176 lies in the 136 to 225 quarter of ArrowStepAtRotation, where Right adds a column and Up
  // adds a row.
  i(cp::kRotation, 176);
  for (int id : {2938, 2435, 2155, 2574}) i(id, 1);
  i(2632, 0), i(4031, 0);
  i(2122, 1);
  i(2148, 600), i(2149, 600);
  i(2154, 1);
  i(2153, 2);
  i(2156, 1);
  i(3355, 0);
  i(3290, 1);
  i(3242, 100);
  i(3208, 1), i(2623, 1);
  i(2185, 2);
  i(4041, 1);
  m_chart->Rebuild();
  m_chart->Redraw();
  // With the focus on the chart, the arrow keys reach it and come back as notifications.
  m_chart->setFocus(Qt::OtherFocusReason);
}

// Refreshes the existing chart from the image instead of building a new one. Without a document or
// chart it does nothing, and it returns 1 either way.
int CBaseTableGraph::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_chart) return 1;
  // The hover text holds numbers from before the reload.
  HideHoverValue();
  const int n = SizeOfTable();
  if (n != m_n) {
    // Another table: the whole of it.
    m_n = n;
    m_region = Region{};
  }
  UpdateTitle();
  const Region r = ShownRegion();
  m_chart->SetInteger(cp::kSubsets, r.rowCount);
  m_chart->SetInteger(cp::kPoints, r.columnCount);
  FillChart();
  SetPointColours(false);
  SetPointColours(true);
  m_chart->SetText(cp::kZAxisTitle, doc->GetLoadAxisName());
  m_chart->SetText(cp::kAxisTitle, ChartTitle());
  // Selects the same position again, after FillChart, so that marker and read-out take the new
  // numbers; SelectPoint pulls the position in if the region has shrunk.
  SelectPoint(m_selRow, m_selColumn);
  m_chart->Rebuild();
  m_chart->Redraw();
  update();
  return 1;
}

// ---- selection and read-outs ----

void CBaseTableGraph::SelectPoint(int row, int column) {
  const Region r = ShownRegion();
  m_selRow = std::clamp(row, 0, r.rowCount - 1);
  m_selColumn = std::clamp(column, 0, r.columnCount - 1);
  if (!m_chart) return;
  // The numbers come from the chart, so they already carry the display conversions made in
  // FillChart.
  const double rpm = m_chart->GetCell(cp::kXData, m_selRow, m_selColumn).number;
  const double value = m_chart->GetCell(cp::kYData, m_selRow, m_selColumn).number;
  const double load = m_chart->GetCell(cp::kZData, m_selRow, m_selColumn).number;
  m_readout->SetText(orv::FromAnsi(ValueText(value, rpm, load)));
  // Annotation 1 marks the selection and annotation 0 the hover value, so each can change without
  // disturbing the other.
  m_chart->SetElement(cp::kAnnotationX, 1, rpm);
  m_chart->SetElement(cp::kAnnotationY, 1, value);
  m_chart->SetElement(cp::kAnnotationZ, 1, load);
  m_chart->SetElement(cp::kAnnotationType, 1, 16);
  m_chart->SetElement(cp::kAnnotationColor, 1, static_cast<double>(0xFF00FF00u));
  m_chart->SetElement(cp::kAnnotationText, 1, std::string_view());
  m_chart->update();
}

void CBaseTableGraph::ShowHoverValue(int row, int column) {
  if (!m_chart) return;
  const double rpm = m_chart->GetCell(cp::kXData, row, column).number;
  const double value = m_chart->GetCell(cp::kYData, row, column).number;
  const double load = m_chart->GetCell(cp::kZData, row, column).number;
  m_chart->SetElement(cp::kAnnotationX, 0, rpm);
  m_chart->SetElement(cp::kAnnotationY, 0, value);
  m_chart->SetElement(cp::kAnnotationZ, 0, load);
  m_chart->SetElement(cp::kAnnotationType, 0, 22);
  m_chart->SetElement(cp::kAnnotationColor, 0, -1);
  m_chart->SetElement(cp::kAnnotationText, 0, ValueText(value, rpm, load));
  m_chart->update();
}

void CBaseTableGraph::HideHoverValue() {
  if (!m_chart) return;
  // Type 0 and an empty text take the mark away; its place and colour are set anew by the next
  // ShowHoverValue.
  m_chart->SetElement(cp::kAnnotationType, 0, 0);
  m_chart->SetElement(cp::kAnnotationText, 0, std::string_view());
  m_chart->update();
}

// ---- what the chart reports ----

void CBaseTableGraph::OnChartNotify(int code) {
  if (!m_chart) return;
  if (code == chart::notify::kKeyPressed) {
    const int key = m_chart->GetInteger(cp::kKeyCode);
    const bool control = (m_chart->GetInteger(cp::kKeyModifiers) & chart::key::kControl) != 0;
    // When the page does not allow stepping, Ctrl with an arrow falls through and moves the
    // selection like a plain arrow.
    if (control && CanStep() && key >= chart::key::kLeft && key <= chart::key::kDown) {
      StepSelected(key);
      return;
    }
    int rowStep = 0, columnStep = 0;
    ArrowStep(key, rowStep, columnStep);
    const Region r = ShownRegion();
    // At an edge the selection stays where it is; it does not wrap round.
    SelectPoint(std::clamp(m_selRow + rowStep, 0, r.rowCount - 1),
                std::clamp(m_selColumn + columnStep, 0, r.columnCount - 1));
  } else if (code == chart::notify::kClicked) {
    const chart::HotSpot h = m_chart->GetHotSpot();
    if (h.kind == chart::hotspot::kDataPoint) SelectPoint(h.row, h.column);
  } else if (code == chart::notify::kMouseMoved) {
    const chart::Point at = m_chart->GetMousePosition();
    // The hot spot has to be located at the mouse position first, or GetHotSpot would not answer
    // for this point.
    m_chart->LocateHotSpot(at.x, at.y);
    const chart::HotSpot h = m_chart->GetHotSpot();
    if (h.kind == chart::hotspot::kDataPoint)
      ShowHoverValue(h.row, h.column);
    else
      HideHoverValue();
  }
}

void CBaseTableGraph::StepSelected(int key) {
  if (!GetDocument() || !m_chart) return;
  float v = 0;
  if (!tablegraph::SteppedValue(m_chart->GetCell(cp::kYData, m_selRow, m_selColumn).number, key, StepMin(), StepMax(),
                                v))
    return;  // nothing that is not a number is stored
  const Region r = ShownRegion();
  // The image is addressed by table position, the chart by region position: with first row 4,
  // selected row 1 is table row 5 in the image and row 1 in the chart.
  Image().SetF32(Cell(r.firstRow + m_selRow, r.firstColumn + m_selColumn), v);
  m_chart->SetCell(cp::kYData, m_selRow, m_selColumn, v);
  // Follows SetCell, because the read-out and the marker are taken from the chart's cell.
  SelectPoint(m_selRow, m_selColumn);
  m_chart->Rebuild();
  m_chart->Redraw();
  // Comes last, when image and chart both hold the new value.
  Commit();
}

// ---- layout ----

void CBaseTableGraph::resizeEvent(QResizeEvent* event) {
  CConfigDlg::resizeEvent(event);
  Layout();
}

void CBaseTableGraph::Layout() {
  // A resize can arrive before OnInitDialog has built the chart; OnInitDialog calls Layout itself
  // afterwards.
  if (!m_chart) return;
  const int cx = width(), cy = height();
  const int side = m_sideBox ? m_sideBox->width() : 0;
  const int top = m_readout->geometry().bottom() + 1;
  if (!m_chart->isHidden()) m_chart->setGeometry(7, top, std::max(1, cx - 14), std::max(1, cy - top - 7));
  m_title->hide();
  // The side box's width is left free on both sides, which keeps the title centred. At a width of
  // 600 with a box of 80, the title runs from 87 to 513, just where the box begins.
  m_title->setGeometry(7 + side, m_title->y(), std::max(1, cx - 2 * side - 14), m_title->height());
  m_title->ResetBuffers();
  m_title->update();
  m_title->show();
  if (m_sideBox) m_sideBox->move(std::max(7, cx - 7 - side), m_sideBox->y());
  m_readout->setGeometry(7, m_readout->y(), std::max(1, cx - 14), m_readout->height());
  m_frame->setGeometry(2, 2, std::max(1, cx - 4), std::max(1, cy - 4));
}
