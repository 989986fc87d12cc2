/*
 * Edits a 16 x 16 table, its two axes and the controller settings of one record in the Boost
 * image, with one graph along the selected row and one along the selected column. A shared base
 * does the work; the dome and MAP pages supply a definition, a control list and titles. The image
 * holds the values: table edits are clamped and stored there, then grids and graphs are refreshed
 * from it. Grids show stored row 15 on top, so grid row g is stored row 15 - g. The constructor
 * builds the controls, OnInitDialog the grids, and LoadPage fills them.
 */
#include "pages/power_drivetrain/cfgboostcontrol.h"

#include <algorithm>
#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/boostcurves.h"
#include "pages/power_drivetrain/model/boosticf.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace boost_icf;

namespace cfgboostcontrol {

using Page = CCfgBoostControlTable;

constexpr double kAxisMax = 100.0;  // row axis and table cells
// The table group across the top of the page, the controller group (with
// the dome page's source group under it) and the two graphs in the band
// below it.
constexpr int kCellWidth = 50;
constexpr int kCellHeight = 22;
constexpr int kAxisWidth = 56;
constexpr int kGroupWidth = 310;
// Shifts the grid right of centre to leave room for the row axis and its caption: (1024 - 800 + 28
// + 56 + 4) / 2 = 156. The cells then span 156 to 956, the row axis starts at 98 and the caption
// at 70.
constexpr int kGridLeft = (1024 - 16 * kCellWidth + 28 + kAxisWidth + 4) / 2;
constexpr int kGridTop = 70;
constexpr int kGridWidth = 16 * kCellWidth, kGridHeight = 16 * kCellHeight;
// Eighteen cell heights leave room for 16 rows, the column axis and its caption: 70 + 18 * 22 + 20
// = 486. The axis ends at 446, the caption at 470 and the frame at 478. A taller cell pushes the
// band down and shrinks the graphs, which get 768 - 486 - 10 = 272.
constexpr int kBandTop = kGridTop + 18 * kCellHeight + 20;
constexpr int kGraphLeft = 2 * 10 + kGroupWidth;
// The graphs share the width right of the controller group: (1014 - 330 - 10) / 2 = 337, which
// puts them at 330 to 667 and 677 to 1014.
constexpr int kGraphWidth = (1014 - kGraphLeft - 10) / 2;
constexpr int kGraphHeight = 768 - kBandTop - 10;
// The controller group, and the dome page's source group under it.
constexpr int kControllerTop = kBandTop;
// The controller group has a 34 pixel allowance and five rows of 26, so the source group starts at
// 486 + 34 + 130 + 6 = 656. With two rows it ends at 742, still inside the 768 high page.
constexpr int kSourceTop = kControllerTop + 34 + 5 * 26 + 6;

// Row `row` of a group at `top`: a label and its field.
constexpr QRect FieldRect(int top, int row) { return QRect(204, top + 26 + row * 26, 110, 24); }
// The label starts 2 pixels below its field and is 2 shorter, so their bottoms line up: in
// controller row 4 the field covers 616 to 640 and the label 618 to 640.
constexpr QRect LabelRect(int top, int row) { return QRect(14, top + 28 + row * 26, 186, 22); }
constexpr PageField Row(const PageField& field, int top, int row, int labelId, const char* label) {
  return field.At(FieldRect(top, row)).Labelled(labelId, label, LabelRect(top, row));
}
// A controller setting, held to its range.
constexpr PageField Setting(int id, std::size_t offset, int row, int labelId, const char* label,
                            const char* format = "%.1f") {
  // Held settings share the limits 0..100; only the format differs, for example for the rate
  // limiter's units.
  return Row(PageField::Number(id, offset, 0, 100, 0.1f, format).Held(), kControllerTop, row, labelId, label);
}

// What both pages show of their controller record: the table group with
// its title, axis captions, the grids' places and the graphs, and the
// controller group with three gains and the rate limiter.
constexpr std::array<PageField, 14> Controls(const Page::Def& def) {
  // Adding the block's start to each setting's offset lets one list serve both controller records.
  // The array size is fixed at 14, so adding or removing an entry means changing the return type
  // too.
  const std::size_t block = def.block;
  return {{
      PageField::Group(def.tableFrameId, def.tableFrameCaption, QRect(10, 10, 1004, kBandTop - 18)),
      PageField::Group(def.controllerFrameId, "CONTROLLER SETUP", QRect(10, kControllerTop, kGroupWidth, 34 + 5 * 26)),
      Setting(def.gainIds[0], block + control_table::kGainP, 0, def.gainLabelIds[0], "P Term"),
      Setting(def.gainIds[1], block + control_table::kGainI, 1, def.gainLabelIds[1], "I Term"),
      Setting(def.gainIds[2], block + control_table::kGainD, 2, def.gainLabelIds[2], "D Term"),
      Setting(def.rateId, block + control_table::kRateLimit, 3, def.rateLabelId, "Target Rate Limiter", "%.1f psi/sec"),
      PageField::Label(def.titleId, nullptr, QRect(kGridLeft, 40, kGridWidth, 24), LabelStyle::Heading,
                       orv::StringAlignmentCenter),
      PageField::PlainLabel(def.rowCaptionId, def.rowCaption,
                            QRect(kGridLeft - kAxisWidth - 30, kGridTop, 22, kGridHeight), 90),
      PageField::PlainLabel(def.columnCaptionId, def.columnCaption,
                            QRect(kGridLeft, kGridTop + 17 * kCellHeight + 4, kGridWidth, 22)),
      PageField::Place(Page::kTablePlace, QRect(kGridLeft, kGridTop, kGridWidth, kGridHeight)),
      PageField::Place(Page::kRowAxisPlace, QRect(kGridLeft - kAxisWidth - 2, kGridTop, kAxisWidth, kGridHeight)),
      PageField::Place(Page::kColumnAxisPlace, QRect(kGridLeft, kGridTop + kGridHeight + 2, kGridWidth, kCellHeight)),
      PageField::Custom(Page::kRowGraphId, MakeGraph<CGDIPGraphBoostMAP, Page::kRowGraphId>, QRect(kGraphLeft, kBandTop, kGraphWidth, kGraphHeight)),
      PageField::Custom(Page::kColumnGraphId, MakeGraph<CGDIPGraphBoostMAP, Page::kColumnGraphId>,
                        QRect(kGraphLeft + kGraphWidth + 10, kBandTop, kGraphWidth, kGraphHeight)),
  }};
}

// A snapshot holds the row axis, the column axis, then the 256 cells in
// storage order.
constexpr std::array<UndoRange, 3> UndoOf(std::size_t block) {
  // The offsets follow from 4-byte floats: 16 row axis values fill 20 to 83, 16 column axis values
  // 84 to 147, and the cells 1024 bytes from 148. The row axis is the table's Y axis and comes
  // first in the record. A changed record layout must be followed here, or undo restores the wrong
  // bytes.
  return {{{0, block + 20, 4 * Page::kPoints, UndoRange::kYAxisAt},
           {0, block + 84, 4 * Page::kPoints, UndoRange::kXAxisAt},
           {0, block + 148, 4 * Page::kPoints * Page::kPoints, UndoRange::kRowsAt}}};
}

}  // namespace cfgboostcontrol

// The definition carries what differs between the pages: ids, captions, formats, help topics and
// the start of the record. The typed pointers can be fetched only after BuildDeclaredControls has
// made the widgets; the three grids do not exist yet and are made in OnInitDialog.
CCfgBoostControlTable::CCfgBoostControlTable(const Def& def, std::span<const PageField> controls, QWidget* parent)
    : CCfgIcfPage(def.dialogId, def.pageId, IcfType::Boost, kSetupPageRanges, parent), m_def(def) {
  m_strHelpTopic = def.tuningTopic;
  SetDefinitionsHelp(def.definitionsTopic, def.anchors);
  // One stack for the table, both axes and both graphs.
  DeclareUndoStack(0, {kTableId, kColumnAxisId, kRowAxisId, kRowGraphId, kColumnGraphId});
  DeclareUndoRanges(cfgboostcontrol::UndoOf(def.block));
  DeclareFields(controls);
  BuildDeclaredControls();
  m_tableFrame = Control<CGDIPFrame>(def.tableFrameId);
  m_title = Control<CGDIPGlowLabel>(def.titleId);
  m_rowCaption = Control<CGDIPLabel>(def.rowCaptionId);
  m_columnCaption = Control<CGDIPLabel>(def.columnCaptionId);
  m_rowGraph = Control<CGDIPGraphBoostMAP>(kRowGraphId);
  m_columnGraph = Control<CGDIPGraphBoostMAP>(kColumnGraphId);
  for (CGDIPGraphBoostMAP* g : {m_rowGraph, m_columnGraph})
    connect(g, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
}

CCfgBoostControlTable::~CCfgBoostControlTable() = default;

// LoadPage comes last because the Write functions silently skip a grid that has not been made,
// which would leave it empty.
bool CCfgBoostControlTable::OnInitDialog() {
  SetupDeclaredFields();
  m_rowGraph->EnablePointTips();
  m_columnGraph->EnablePointTips();

  // The dome page makes its grids before the graphs are set up, the MAP
  // page after; nothing depends on the order here.
  m_table = MakeGrid(GridShape::Square, kTablePlace, kPoints, kTableId);
  m_columnAxis = MakeGrid(GridShape::Row, kColumnAxisPlace, kPoints, kColumnAxisId);
  m_rowAxis = MakeGrid(GridShape::Column, kRowAxisPlace, kPoints, kRowAxisId);
  SetupGraphs();
  LoadPage();
  return true;
}

// Gives each graph its titles, scales and first curve. The graphs cross over: the row graph runs
// along a table row, so its x values are the column axis, and the column graph takes the row axis.
// Both plot cell values from 0 to 100. The virtual titles and units are asked for here, so a
// derived page must have settled them before OnInitDialog reaches this call.
void CCfgBoostControlTable::SetupGraphs() {
  const auto [yName, yUnits] = GraphYAxis();
  const std::array<float, kPoints> rowAxis = RowAxisValues(), columnAxis = ColumnAxisValues();
  m_rowGraph->SetTitle(RowGraphTitle());
  m_rowGraph->SetXAxis(m_def.rowGraphX, m_def.rowGraphXUnits, m_def.rowGraphXFormat, "%.0f", 0, m_def.columnMax, true,
                       true, columnAxis.data());
  m_rowGraph->SetYAxis(yName, yUnits, "%.1f", "%.0f", 0, cfgboostcontrol::kAxisMax, true, true, true, 1);
  m_columnGraph->SetTitle(ColumnGraphTitle());
  m_columnGraph->SetXAxis(m_def.columnGraphX, m_def.columnGraphXUnits, m_def.columnGraphXFormat, "%.0f", 0, cfgboostcontrol::kAxisMax,
                          true, true, rowAxis.data());
  m_columnGraph->SetYAxis(yName, yUnits, "%.1f", "%.0f", 0, cfgboostcontrol::kAxisMax, true, true, true, 1);
  ShowUnselectedGraphs();
}

// ---- reading and writing ----

std::array<float, CCfgBoostControlTable::kPoints> CCfgBoostControlTable::ReadArray(std::size_t first,
                                                                                  std::size_t step) const {
  // Both first and step are byte offsets, so the same loop can read neighbouring floats or, with a
  // wider step, one value out of each table row.
  std::array<float, kPoints> values{};
  const orv::cfg::ImageView boost = ConstImage();
  for (int i = 0; i < kPoints; ++i) values[std::size_t(i)] = boost.F32(first + step * std::size_t(i));
  return values;
}

// Gives the selection in grid coordinates, not storage ones. No grid, or a focus outside the 16 x
// 16 cells, gives nothing, and callers must handle that case.
std::optional<std::pair<int, int>> CCfgBoostControlTable::FocusCell() const {
  if (!m_table) return std::nullopt;
  const CCellID cell = m_table->GetFocusCell();
  if (cell.row < 0 || cell.row >= kPoints || cell.col < 0 || cell.col >= kPoints) return std::nullopt;
  return std::make_pair(cell.row, cell.col);
}

void CCfgBoostControlTable::WriteRowAxis() {
  if (!m_rowAxis) return;
  const std::array<float, kPoints> axis = RowAxisValues();
  // The axis is stored from index 0 up but shown from the bottom up: grid row 0 gets value 15 and
  // grid row 15 gets value 0.
  for (int g = 0; g < kPoints; ++g) m_rowAxis->FormatCellText(g, 0, "%.1f", double(axis[std::size_t(15 - g)]));
}

void CCfgBoostControlTable::WriteColumnAxis() {
  if (!m_columnAxis) return;
  const std::array<float, kPoints> axis = ColumnAxisValues();
  for (int c = 0; c < kPoints; ++c) m_columnAxis->FormatCellText(0, c, m_def.columnFormat, double(axis[std::size_t(c)]));
}

// Takes the grid row, already flipped by the caller. Where the page gives no colour, the cell's
// background is left as it is.
void CCfgBoostControlTable::WriteCell(int gridRow, int column, float value) {
  if (!m_table) return;
  m_table->FormatCellText(gridRow, column, "%.1f", double(value));
  if (const std::optional<orv::COLORREF> colour = CellColour(value))
    m_table->SetCellBackColor(gridRow, column, *colour);
}

void CCfgBoostControlTable::WriteTable() {
  for (int g = 0; g < kPoints; ++g) {
    // Turned over like the row axis, so that each row of cells stays beside its own breakpoint.
    const std::array<float, kPoints> row = TableRow(15 - g);
    for (int c = 0; c < kPoints; ++c) WriteCell(g, c, row[std::size_t(c)]);
  }
}

// ---- loading ----

int CCfgBoostControlTable::LoadPage() {
  if (!GetDocument()) return 1;
  // The page's own controls come first: the dome page fills its input lists here, and
  // LoadDeclaredFields can only select a stored input that is already in the list.
  LoadOwnControls();
  LoadDeclaredFields();
  WriteRowAxis();
  WriteColumnAxis();
  WriteTable();
  for (CGridCtrl3D* g : {m_table.data(), m_columnAxis.data(), m_rowAxis.data()})
    if (g) g->InvalidateGrid();
  // The graphs follow the axes as stored.
  const std::array<float, kPoints> rowAxis = RowAxisValues(), columnAxis = ColumnAxisValues();
  // Crossed over as in SetupGraphs: the row graph is spaced by the column axis and the column
  // graph by the row axis.
  m_rowGraph->SetXValues(columnAxis.data());
  m_columnGraph->SetXValues(rowAxis.data());
  // Without a cell the graphs show row 0 and column 0 as stored, as when
  // the page opened (never the values before a retrieve).
  if (FocusCell())
    RefreshGraphs();
  else
    ShowUnselectedGraphs();
  return 1;
}

// ---- graphs ----

void CCfgBoostControlTable::ShowUnselectedGraphs() {
  // These are storage indices, so the row shown is the bottom one of the grid. An index of -1
  // marks no point.
  const std::array<float, kPoints> row = TableRow(0), column = TableColumn(0);
  m_rowGraph->HighlightIndex = -1;
  m_rowGraph->SetYValues(row.data(), true, true);
  m_columnGraph->HighlightIndex = -1;
  m_columnGraph->SetYValues(column.data(), true, true);
}

// Draws the row and the column that cross at the focused cell and marks that cell on both. For
// grid row 3, column 5, the stored row is 12: the row graph shows row 12 with point 5 marked, the
// column graph shows column 5 with point 12 marked. Without a focused cell nothing changes.
void CCfgBoostControlTable::RefreshGraphs() {
  const std::optional<std::pair<int, int>> focus = FocusCell();
  if (!focus) return;
  const auto [g, c] = *focus;
  const int r = 15 - g;
  const std::array<float, kPoints> rowAxis = RowAxisValues(), columnAxis = ColumnAxisValues();
  const std::array<float, kPoints> row = TableRow(r), column = TableColumn(c);
  m_rowGraph->SetTitle(RowGraphTitleAt(rowAxis[std::size_t(r)]));
  m_rowGraph->HighlightIndex = c;
  m_rowGraph->SetYValues(row.data(), true, false);
  m_columnGraph->SetTitle(ColumnGraphTitleAt(columnAxis[std::size_t(c)]));
  m_columnGraph->HighlightIndex = r;
  m_columnGraph->SetYValues(column.data(), true, false);
  // Both graphs cover at least 0 to the higher of their last points.
  const float high = std::max(m_rowGraph->GetLastYValue(), m_columnGraph->GetLastYValue());
  for (CGDIPGraphBoostMAP* graph : {m_rowGraph, m_columnGraph}) {
    graph->KeepSpan = true;
    graph->SpanLow = 0.0f;
    // The shared span makes the two curves comparable: last points of 40 and 62.5 give both graphs
    // 0 to 62.5. A negative or non-finite high end becomes 0. Rebuild follows the span so that the
    // new limits are used.
    graph->SpanHigh = std::isfinite(high) ? std::max(0.0f, high) : 0.0f;
    graph->Rebuild();
  }
}

void CCfgBoostControlTable::OnGraphChanged(int controlId) {
  if ((controlId != kRowGraphId && controlId != kColumnGraphId) || !GetDocument()) return;
  // The snapshot is taken before any cell is written, so that it holds the values from before the
  // graph edit.
  if (IsCaptureOf(kTableId)) SaveUndoState(kTableId);
  const std::optional<std::pair<int, int>> focus = FocusCell();
  if (!focus) {
    // Without a cell the graphs edit nothing: they show row 0 and column 0
    // again.
    ShowUnselectedGraphs();
    return;
  }
  // A graph reports only its 16 heights; which stored row or column they belong to comes from the
  // focused cell. With grid row 2 focused, the row graph writes to stored row 13.
  const auto [g, c] = *focus;
  const int r = 15 - g;
  std::array<float, kPoints> values{};
  orv::cfg::ImageRef boost = Image();
  if (controlId == kRowGraphId) {
    m_rowGraph->GetYValues(values.data());
    // Writes all 16 points, not just the one moved, each clamped to 0..100: a point dragged to 104
    // is stored as 100.
    for (int i = 0; i < kPoints; ++i) boost.SetF32(CellAt(r, i), typedvalue::ClampF(values[std::size_t(i)], 0, cfgboostcontrol::kAxisMax));
  } else {
    m_columnGraph->GetYValues(values.data());
    for (int i = 0; i < kPoints; ++i) boost.SetF32(CellAt(i, c), typedvalue::ClampF(values[std::size_t(i)], 0, cfgboostcontrol::kAxisMax));
  }
  WriteTable();
  if (m_table) m_table->InvalidateGrid();
  // The two curves share the focused cell, so an edit in one can move the other. Drawing both from
  // the image also shows a clamped point at its stored height.
  RefreshGraphs();
  Commit();
}

// ---- grids ----

void CCfgBoostControlTable::EditTableCell(int gridRow, int column) {
  // The typed text is read back from the grid, clamped, stored and written again in the cell's
  // format. Typing 120 in grid row 0 stores 100 in row 15 and shows 100.0.
  const float v = typedvalue::ReadClamped(m_table->GetCellText(gridRow, column), 0, cfgboostcontrol::kAxisMax);
  Image().SetF32(CellAt(15 - gridRow, column), v);
  WriteCell(gridRow, column, v);
}

// Here index is the storage index, so the row axis caller has already turned its grid row over.
// The row axis is limited to 100 and the column axis to the page's columnMax.
void CCfgBoostControlTable::EditAxis(bool rowAxis, int index) {
  CGridCtrl3D* grid = rowAxis ? m_rowAxis.data() : m_columnAxis.data();
  EditAxisCell(*grid, rowAxis, index, rowAxis ? RowAxisAt(0) : ColumnAxisAt(0), kPoints, 0,
               rowAxis ? cfgboostcontrol::kAxisMax : m_def.columnMax, rowAxis ? "%.1f" : m_def.columnFormat);
  const std::array<float, kPoints> x = rowAxis ? RowAxisValues() : ColumnAxisValues();
  // A row breakpoint is an x value of the column graph, and a column breakpoint one of the row
  // graph, so the graph to respace is the opposite one.
  CGDIPGraphBoostMAP* graph = rowAxis ? m_columnGraph : m_rowGraph;
  graph->SetXValues(x.data());
  graph->Rebuild();
}

// Handles the table and both axis grids. The id test relies on their ids forming one run from
// kTableId to kRowAxisId with the column axis between. A table cell edit is stored at once, but
// the commit is made on GVN_TABLECHANGED.
long CCfgBoostControlTable::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId < kTableId || info.controlId > kRowAxisId || !GetDocument() || !m_table) return 0;
  switch (info.code) {
    case GVN_TABLECHANGED: Commit(); break;
    case GVN_SELECTIONCHANGED:
      if (info.controlId == kTableId) RefreshGraphs();
      break;
    case GVN_CELLEDITED: {
      const bool inTable = info.row >= 0 && info.row < kPoints && info.column >= 0 && info.column < kPoints;
      if (info.controlId == kTableId && inTable) {
        // The image still holds the old value here although the grid already shows the new text,
        // so the snapshot must come before EditTableCell.
        if (IsCaptureOf(kTableId)) SaveUndoState(kTableId);
        EditTableCell(info.row, info.column);
      } else if (info.controlId == kColumnAxisId && info.row == 0 && info.column >= 0 && info.column < kPoints) {
        if (IsCaptureOf(kColumnAxisId)) SaveUndoState(kColumnAxisId);
        EditAxis(false, info.column);
      } else if (info.controlId == kRowAxisId && info.column == 0 && info.row >= 0 && info.row < kPoints) {
        if (IsCaptureOf(kRowAxisId)) SaveUndoState(kRowAxisId);
        // Editing the top grid row, 0, changes breakpoint 15.
        EditAxis(true, 15 - info.row);
      } else {
        break;
      }
      // An axis edit needs this too, since the graph titles quote the breakpoints of the focused
      // cell.
      RefreshGraphs();
      break;
    }
    default: break;
  }
  return 0;
}

// ---- undo ----

void CCfgBoostControlTable::OnUndone(int) {
  // Expects the image to be restored already and redraws from it. One snapshot covers both axes
  // and the cells, so all three grids and both sets of x values are renewed, whichever of them was
  // edited.
  WriteRowAxis();
  WriteColumnAxis();
  WriteTable();
  for (CGridCtrl3D* g : {m_rowAxis.data(), m_columnAxis.data(), m_table.data()})
    if (g) g->InvalidateGrid();
  const std::array<float, kPoints> rowAxis = RowAxisValues(), columnAxis = ColumnAxisValues();
  m_rowGraph->SetXValues(columnAxis.data());
  m_columnGraph->SetXValues(rowAxis.data());
  RefreshGraphs();
}

// ---- the table section ----

void CCfgBoostControlTable::ShowTableSection(bool shown) {
  // Hides the table, its captions, the axes and the graphs as one, leaving the controller settings
  // in view. Grids that have not been made yet are skipped.
  for (QWidget* w : std::initializer_list<QWidget*>{m_tableFrame, m_title, m_rowCaption, m_columnCaption, m_table.data(),
                                                    m_columnAxis.data(), m_rowAxis.data(), m_rowGraph, m_columnGraph})
    if (w) w->setVisible(shown);
}

// Once ShowTableSection has run, isHidden gives the frame's own state even while the page is off
// screen; isVisible would be false then.
bool CCfgBoostControlTable::TableSectionShown() const { return !m_tableFrame->isHidden(); }

// ---------------------------------------------------------------- dome page

namespace cfgboostcontrol {

using Dome = CCfgBoostSetupDome;

// A control and its label have an entry each, so help opens at the same anchor from either.
constexpr HelpAnchor kDomeAnchors[] = {
    {900, "#BoostDomeSignal"},          {4233, "#BoostDomeSignal"},
    {4236, "#BoostDomeSignal"},         {901, "#BoostDomeSignalXAxis"},
    {4235, "#BoostDomeSignalXAxis"},    {902, "#BoostDomeSignalYAxis"},
    {4234, "#BoostDomeSignalYAxis"},    {4222, "#BoostDomeControllerP"},
    {4228, "#BoostDomeControllerP"},    {4223, "#BoostDomeControllerI"},
    {4229, "#BoostDomeControllerI"},    {4224, "#BoostDomeControllerD"},
    {4230, "#BoostDomeControllerD"},    {4225, "#BoostDomeControllerTargetRateLimiter"},
    {4231, "#BoostDomeControllerTargetRateLimiter"},
    {4227, "#BoostDomeController"},     {4226, "#BoostDomeControllerPressureInput"},
    {4232, "#BoostDomeControllerPressureInput"},
    {4215, "#BoostDomeSource"},         {4216, "#BoostDomeSourcePressure"},
    {4219, "#BoostDomeSourcePressure"}, {4217, "#BoostDomeInput"},
    {4221, "#BoostDomeInput"},          {4218, "#BoostDomeFixedPressure"},
    {4220, "#BoostDomeFixedPressure"},
};

// The values are positional and must keep the order of Def's members. Here the columns are source
// pressures, limited to 100 and shown with one decimal.
constexpr Page::Def kDomeDef{
    Dome::kPageId, Dome::kDialogId, kDomeControl,
    "tuning/boost/boost_setup_dome.htm", "definitions/boost/boost_setup_dome.htm", kDomeAnchors,
    4227, {4222, 4223, 4224}, {4228, 4229, 4230}, 4225, 4231,
    4236, "SOLENOID CONTROL SIGNAL TABLE", 4233, 4234, 4235, "Demand/Source Ratio [%]", "Source Pressure [PSIG]",
    100.0, "%.1f",
    "Source Pressure", "psig", "%.1f", "Demand/Source Ratio", "%", "%.1f",
};

constexpr auto kSourceModes = IndexedChoices(kSourcePressureTexts);
// The fixed value and the input share one place: the mode shows one.
constexpr FieldRule SourceShownFor(std::int32_t mode) {
  // Mode 1 shows the fixed pressure and mode 2 the input list, both in source row 1; for another
  // mode that row stays empty.
  return FieldRule::ShownWhile(kSourcePressureMode, FieldRule::Test::Equals, mode);
}

// The source group goes under the background; the dome pressure input is
// the controller's fifth row.
constexpr auto kDomeControls = JoinControls(
    std::array{PageField::Background(QRect(0, 0, 1024, 768)),
               PageField::Group(Dome::kSourceFrameId, "SOLENOID SOURCE PRESSURE",
                                QRect(10, kSourceTop, kGroupWidth, 34 + 2 * 26))},
    Controls(kDomeDef),
    std::array{
        Row(PageField::Choice(Dome::kDomeInputId, kDomeInput, {}), kControllerTop, 4, 4232, "Dome Pressure Input"),
        Row(PageField::Choice(Dome::kSourceModeId, kSourcePressureMode, kSourceModes), kSourceTop, 0,
            Dome::kSourceModeLabelId, "Solenoid Source Pressure"),
        Row(PageField::Number(Dome::kFixedPressureId, kFixedSourcePressure, 0, 200, 0.1f, "%.1f PSIG").Held(),
            kSourceTop, 1, Dome::kFixedLabelId, "Fixed Pressure Value")
            .When(SourceShownFor(1)),
        Row(PageField::Choice(Dome::kSourceInputId, kSourcePressureInput, {}), kSourceTop, 1,
            Dome::kSourceInputLabelId, "Source Pressure Input")
            .When(SourceShownFor(2)),
    });

void FillInputs(QComboBox* combo, const CConfigDoc& doc) {
  // The list is refilled on each load, so without clearing it the inputs would pile up. Each entry
  // carries its source id as item data, independent of its position in the list.
  combo->clear();
  for (const boost_curves::InputChoice& in : boost_curves::PressureInputs(doc))
    combo->addItem(orv::FromAnsi(in.name), in.sourceId);
}

}  // namespace cfgboostcontrol

CCfgBoostSetupDome::CCfgBoostSetupDome(QWidget* parent)
    : CCfgBoostControlTable(cfgboostcontrol::kDomeDef, cfgboostcontrol::kDomeControls, parent) {}

// LoadPage has already returned if there is no folder, so the document can be dereferenced here.
void CCfgBoostSetupDome::LoadOwnControls() {
  const CConfigDoc* doc = GetDocument();
  for (int id : {kDomeInputId, kSourceInputId}) cfgboostcontrol::FillInputs(Control<QComboBox>(id), *doc);
  // The table and graphs appear only for a custom solenoid; the controller and source groups stay
  // for the others.
  ShowTableSection(ConstImage().I32(kSolenoidConfig) == kCustomSolenoid);
  Title()->SetText(QStringLiteral("Duty Cycle [%]"));
}

std::string CCfgBoostSetupDome::RowGraphTitle() const { return "Duty Cycle vs Source Pressure"; }
std::string CCfgBoostSetupDome::ColumnGraphTitle() const { return "Duty Cycle vs Demand/Source Ratio"; }
// The argument is the row's breakpoint, set on a second title line: 62.5 reads "Demand/Source
// Ratio 62.5%". The doubled percent sign prints one.
std::string CCfgBoostSetupDome::RowGraphTitleAt(float y) const {
  return orv::FormatC("Duty Cycle vs Source Pressure\nDemand/Source Ratio %.1f%%", double(y));
}
std::string CCfgBoostSetupDome::ColumnGraphTitleAt(float x) const {
  return orv::FormatC("Duty Cycle vs Demand/Source Ratio\nSource Pressure %.1f psig", double(x));
}

// ---------------------------------------------------------------- MAP page

namespace cfgboostcontrol {

using Map = CCfgBoostSetupManifold;

constexpr HelpAnchor kMapAnchors[] = {
    {900, "#BoostManifoldBaseTable"},        {4210, "#BoostManifoldBaseTable"},
    {4211, "#BoostManifoldBaseTable"},       {901, "#BoostManifoldBaseTableXAxis"},
    {4213, "#BoostManifoldBaseTableXAxis"},  {902, "#BoostManifoldBaseTableYAxis"},
    {4212, "#BoostManifoldBaseTableYAxis"},  {3362, "#BoostManifoldControllerP"},
    {3365, "#BoostManifoldControllerP"},     {3363, "#BoostManifoldControllerI"},
    {3366, "#BoostManifoldControllerI"},     {3364, "#BoostManifoldControllerD"},
    {3367, "#BoostManifoldControllerD"},     {4206, "#BoostManifoldControllerTargetRateLimiter"},
    {4208, "#BoostManifoldControllerTargetRateLimiter"},
    {4205, "#BoostManifoldController"},      {4207, "#BoostManifoldControllerActivationThreshold"},
    {4214, "#BoostManifoldControllerActivationThreshold"},
};

// Same member order as the dome definition, but on the MAP record and with engine speed across:
// columns reach 15000 and are shown without decimals. The rows are target boost and keep the limit
// of 100.
constexpr Page::Def kMapDef{
    Map::kPageId, Map::kDialogId, kMapControl,
    "tuning/boost/boost_setup_manifold.htm", "definitions/boost/boost_setup_manifold.htm", kMapAnchors,
    4205, {3362, 3363, 3364}, {3365, 3366, 3367}, 4206, 4208,
    4210, "BASE TABLE", 4211, 4212, 4213, "Target Boost [PSIG]", "Engine RPM",
    15000.0, "%.0f",
    "Engine Speed", "RPM", "%.0f", "Target Boost", "psig", "%.0f",
};

// The activation threshold is the controller's fifth row.
constexpr auto kMapControls = JoinControls(
    std::array{PageField::Background(QRect(0, 0, 1024, 768))}, Controls(kMapDef),
    std::array{Setting(Map::kThresholdId, kMapControl + control_table::kWord16, 4, 4214, "Activation Threshold",
                       "%.1f psi")});

}  // namespace cfgboostcontrol

CCfgBoostSetupManifold::CCfgBoostSetupManifold(QWidget* parent)
    : CCfgBoostControlTable(cfgboostcontrol::kMapDef, cfgboostcontrol::kMapControls, parent) {}

// The stored word is an off switch, so 0 means that dome control is on.
bool CCfgBoostSetupManifold::DomeControlOn() const { return ConstImage().I32(kDomeControlOff) == 0; }

bool CCfgBoostSetupManifold::OnInitDialog() {
  // Must be set before the base call, because SetupGraphs asks for the axis names and opening
  // titles in it. Without a folder they read as duty cycle.
  m_domeAtInit = GetDocument() && DomeControlOn();
  return CCfgBoostControlTable::OnInitDialog();
}

// The same cells hold a dome pressure or a duty cycle depending on the switch. The captions read
// it on each load, unlike the graphs' axis names, which keep the state from when the page was set
// up.
void CCfgBoostSetupManifold::LoadOwnControls() {
  const bool dome = DomeControlOn();
  Title()->SetText(dome ? QStringLiteral("Dome Pressure [PSIG]") : QStringLiteral("Duty Cycle [%]"));
  TableFrame()->SetText(dome ? QStringLiteral("BASE DOME PRESSURE TABLE") : QStringLiteral("BASE DUTY CYCLE TABLE"));
}

std::pair<const char*, const char*> CCfgBoostSetupManifold::GraphYAxis() const {
  return m_domeAtInit ? std::pair{"Dome Pressure", "PSIG"} : std::pair{"Duty Cycle", "%"};
}

std::string CCfgBoostSetupManifold::RowGraphTitle() const {
  return m_domeAtInit ? "Dome Pressure vs Engine Speed" : "Duty Cycle vs Engine Speed";
}
std::string CCfgBoostSetupManifold::ColumnGraphTitle() const {
  return m_domeAtInit ? "Dome Pressure vs Target Boost" : "Duty Cycle vs Target Boost";
}
// The title for a selected cell reads the switch as it is now, not the state kept at setup.
std::string CCfgBoostSetupManifold::RowGraphTitleAt(float y) const {
  return orv::FormatC("%s vs Engine Speed\nTarget Boost %.1f psig", DomeControlOn() ? "Dome Pressure" : "Duty Cycle",
                      double(y));
}
std::string CCfgBoostSetupManifold::ColumnGraphTitleAt(float x) const {
  return orv::FormatC("%s vs Target Boost\n%.0f RPM", DomeControlOn() ? "Dome Pressure" : "Duty Cycle", double(x));
}

// Marks dome pressures above what the dome sensor can read. With a limit of 60, a cell of 60 stays
// grey and 61 turns red. A colour is returned in both cases, so a cell lowered again loses its
// red; duty cycles are never marked.
std::optional<orv::COLORREF> CCfgBoostSetupManifold::CellColour(float value) const {
  const CConfigDoc* doc = GetDocument();
  const bool over = doc && DomeControlOn() && value > doc->GetDomeSensorMax();
  return over ? kRed : kGrey;
}
