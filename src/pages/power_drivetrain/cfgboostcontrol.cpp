#include "pages/power_drivetrain/cfgboostcontrol.h"

#include <algorithm>
#include <cmath>

#include "app/workspace/place.h"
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

namespace {

constexpr double kAxisMax = 100.0;   // row axis and table cells
constexpr double kGainMax = 100.0;
// The table group across the top of the page, the controller group (with
// the dome page's source group under it) and the two graphs in the band
// below it.
constexpr int kCfgboostcontrolCellWidth = 50;
constexpr int kCfgboostcontrolCellHeight = 22;
constexpr int kCfgboostcontrolAxisWidth = 56;
constexpr int kGroupWidth = 310;
constexpr int kTableLeft = 10;
constexpr int kTableTop = 10;
constexpr int kCfgboostcontrolGridLeft = (1024 - 16 * kCfgboostcontrolCellWidth + 28 + kCfgboostcontrolAxisWidth + 4) / 2;
constexpr int kCfgboostcontrolGridTop = kTableTop + 60;
constexpr int kBandTop = kCfgboostcontrolGridTop + 18 * kCfgboostcontrolCellHeight + 20;
constexpr int kGraphLeft = 2 * 10 + kGroupWidth;

// The numeric fields of a page: the controller's three gains and its rate
// limiter, then the page's own field.
constexpr std::array<PageField, 5> ControllerFields(const CCfgBoostControlTable::Def& def, const PageField& own) {
  const std::size_t block = def.block;
  return {{{def.gainIds[0], block + control_table::kGainP, 0, kGainMax, 0.1f, "%.1f"},
           {def.gainIds[1], block + control_table::kGainI, 0, kGainMax, 0.1f, "%.1f"},
           {def.gainIds[2], block + control_table::kGainD, 0, kGainMax, 0.1f, "%.1f"},
           {def.rateId, block + control_table::kRateLimit, 0, kGainMax, 0.1f, "%.1f psi/sec"},
           own}};
}

// Snapshot layout: row axis in words 0-15, column axis in 31-46, cells in
// 62-317 in storage order.
constexpr std::size_t kSnapRowAxis = 0;
constexpr std::size_t kSnapColumnAxis = 31;
constexpr std::size_t kSnapCells = 62;

}  // namespace

CCfgBoostControlTable::CCfgBoostControlTable(const Def& def, QWidget* parent)
    : CCfgIcfPage(def.dialogId, def.pageId, IcfType::Boost, kSetupPageRanges, parent), m_def(def) {
  m_strHelpTopic = def.tuningTopic;
  SetDefinitionsHelp(def.definitionsTopic, def.anchors);
  // One stack for the table, both axes and both graphs.
  DeclareUndoStack(0, {kTableId, kColumnAxisId, kRowAxisId, kRowGraphId, kColumnGraphId});
  auto* background = page::Place(new CBGFrame(this), 3500, QRect(0, 0, 1024, 768));

  // Controller group.
  page::Place(MakeGroup(def.controllerFrameId, "CONTROLLER SETUP"), def.controllerFrameId,
         QRect(kLeft, kControllerTop, kGroupWidth, 34 + 5 * kRowStep));
  static const char* const kGainTexts[3] = {"P Term", "I Term", "D Term"};
  for (int k = 0; k < 3; ++k) {
    page::Place(MakeLabel(def.gainLabelIds[k], kGainTexts[k]), def.gainLabelIds[k], FieldRow(kControllerTop, k, true));
    page::Place(MakeNumeric(def.gainIds[k]), def.gainIds[k], FieldRow(kControllerTop, k, false));
  }
  page::Place(MakeLabel(def.rateLabelId, "Target Rate Limiter"), def.rateLabelId, FieldRow(kControllerTop, 3, true));
  page::Place(MakeNumeric(def.rateId), def.rateId, FieldRow(kControllerTop, 3, false));

  // Table group: title, row axis left of the table, column axis under it.
  m_tableFrame = page::Place(MakeGroup(def.tableFrameId, def.tableFrameCaption), def.tableFrameId,
                        QRect(kTableLeft, kTableTop, 1014 - kTableLeft, kBandTop - kTableTop - 8));
  m_title = page::Place(new CGDIPGlowLabel(this), def.titleId, QRect(kCfgboostcontrolGridLeft, kTableTop + 30, 16 * kCfgboostcontrolCellWidth, 24));
  m_rowCaption = page::Place(new CGDIPLabel(this, QString::fromLatin1(def.rowCaption)), def.rowCaptionId,
                        QRect(kCfgboostcontrolGridLeft - kCfgboostcontrolAxisWidth - 30, kCfgboostcontrolGridTop, 22, 16 * kCfgboostcontrolCellHeight));
  m_rowCaption->m_fAngle = 90.0f;
  m_columnCaption = page::Place(new CGDIPLabel(this, QString::fromLatin1(def.columnCaption)), def.columnCaptionId,
                           QRect(kCfgboostcontrolGridLeft, kCfgboostcontrolGridTop + 17 * kCfgboostcontrolCellHeight + 4, 16 * kCfgboostcontrolCellWidth, 22));
  SetPlaceholderRect(kTablePlace, QRect(kCfgboostcontrolGridLeft, kCfgboostcontrolGridTop, 16 * kCfgboostcontrolCellWidth, 16 * kCfgboostcontrolCellHeight));
  SetPlaceholderRect(kRowAxisPlace, QRect(kCfgboostcontrolGridLeft - kCfgboostcontrolAxisWidth - 2, kCfgboostcontrolGridTop, kCfgboostcontrolAxisWidth, 16 * kCfgboostcontrolCellHeight));
  SetPlaceholderRect(kColumnAxisPlace, QRect(kCfgboostcontrolGridLeft, kCfgboostcontrolGridTop + 16 * kCfgboostcontrolCellHeight + 2, 16 * kCfgboostcontrolCellWidth, kCfgboostcontrolCellHeight));

  // The two graphs under the table.
  const int graphWidth = (1014 - kGraphLeft - kLeft) / 2;
  const int graphHeight = 768 - kBandTop - kLeft;
  m_rowGraph = page::Place(new CGDIPGraphBoostMAP(this), kRowGraphId, QRect(kGraphLeft, kBandTop, graphWidth, graphHeight));
  m_columnGraph = page::Place(new CGDIPGraphBoostMAP(this), kColumnGraphId,
                         QRect(kGraphLeft + graphWidth + kLeft, kBandTop, graphWidth, graphHeight));
  for (CGDIPGraphBoostMAP* g : {m_rowGraph, m_columnGraph}) {
    g->SetControlId(orv::ControlId(g));
    connect(g, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  }
  m_tableFrame->lower();
  background->lower();
}

CCfgBoostControlTable::~CCfgBoostControlTable() = default;

QRect CCfgBoostControlTable::FieldRow(int top, int row, bool label) const {
  const int y = top + 26 + row * kRowStep;
  return label ? QRect(kLeft + 4, y + 2, 186, 22) : QRect(kLeft + 194, y, 110, 24);
}

bool CCfgBoostControlTable::OnInitDialog() {
  SetupDeclaredFields();
  for (CNumericEdit* e : findChildren<CNumericEdit*>())
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { CommitDeclaredField(id, v, true); });

  SetupHeadingLabel(*m_title, QString(), orv::StringAlignmentCenter);
  m_rowCaption->SetText(QString::fromLatin1(m_def.rowCaption));
  m_columnCaption->SetText(QString::fromLatin1(m_def.columnCaption));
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

void CCfgBoostControlTable::SetupGraphs() {
  const auto [yName, yUnits] = GraphYAxis();
  const std::array<float, kPoints> rowAxis = RowAxisValues(), columnAxis = ColumnAxisValues();
  m_rowGraph->SetTitle(RowGraphTitle());
  m_rowGraph->SetXAxis(m_def.rowGraphX, m_def.rowGraphXUnits, m_def.rowGraphXFormat, "%.0f", 0, m_def.columnMax, true,
                       true, columnAxis.data());
  m_rowGraph->SetYAxis(yName, yUnits, "%.1f", "%.0f", 0, kAxisMax, true, true, true, 1);
  m_columnGraph->SetTitle(ColumnGraphTitle());
  m_columnGraph->SetXAxis(m_def.columnGraphX, m_def.columnGraphXUnits, m_def.columnGraphXFormat, "%.0f", 0, kAxisMax,
                          true, true, rowAxis.data());
  m_columnGraph->SetYAxis(yName, yUnits, "%.1f", "%.0f", 0, kAxisMax, true, true, true, 1);
  ShowUnselectedGraphs();
}

// ---- reading and writing ----

std::array<float, CCfgBoostControlTable::kPoints> CCfgBoostControlTable::ReadArray(std::size_t first,
                                                                                  std::size_t step) const {
  std::array<float, kPoints> values{};
  const orv::cfg::ImageView boost = ConstImage();
  for (int i = 0; i < kPoints; ++i) values[std::size_t(i)] = boost.F32(first + step * std::size_t(i));
  return values;
}

std::optional<std::pair<int, int>> CCfgBoostControlTable::FocusCell() const {
  if (!m_table) return std::nullopt;
  const CCellID cell = m_table->GetFocusCell();
  if (cell.row < 0 || cell.row >= kPoints || cell.col < 0 || cell.col >= kPoints) return std::nullopt;
  return std::make_pair(cell.row, cell.col);
}

void CCfgBoostControlTable::WriteRowAxis() {
  if (!m_rowAxis) return;
  const std::array<float, kPoints> axis = RowAxisValues();
  for (int g = 0; g < kPoints; ++g) m_rowAxis->FormatCellText(g, 0, "%.1f", double(axis[std::size_t(15 - g)]));
}

void CCfgBoostControlTable::WriteColumnAxis() {
  if (!m_columnAxis) return;
  const std::array<float, kPoints> axis = ColumnAxisValues();
  for (int c = 0; c < kPoints; ++c) m_columnAxis->FormatCellText(0, c, m_def.columnFormat, double(axis[std::size_t(c)]));
}

void CCfgBoostControlTable::WriteCell(int gridRow, int column, float value) {
  if (!m_table) return;
  m_table->FormatCellText(gridRow, column, "%.1f", double(value));
  if (const std::optional<orv::COLORREF> colour = CellColour(value))
    m_table->SetCellBackColor(gridRow, column, *colour);
}

void CCfgBoostControlTable::WriteTable() {
  for (int g = 0; g < kPoints; ++g) {
    const std::array<float, kPoints> row = TableRow(15 - g);
    for (int c = 0; c < kPoints; ++c) WriteCell(g, c, row[std::size_t(c)]);
  }
}

// ---- loading ----

int CCfgBoostControlTable::LoadPage() {
  if (!GetDocument()) return 1;
  LoadDeclaredFields();
  LoadOwnControls();
  WriteRowAxis();
  WriteColumnAxis();
  WriteTable();
  for (CGridCtrl3D* g : {m_table.data(), m_columnAxis.data(), m_rowAxis.data()})
    if (g) g->InvalidateGrid();
  // The graphs follow the axes as stored.
  const std::array<float, kPoints> rowAxis = RowAxisValues(), columnAxis = ColumnAxisValues();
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

int CCfgBoostControlTable::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

// ---- graphs ----

void CCfgBoostControlTable::ShowUnselectedGraphs() {
  const std::array<float, kPoints> row = TableRow(0), column = TableColumn(0);
  m_rowGraph->HighlightIndex = -1;
  m_rowGraph->SetYValues(row.data(), true, true);
  m_columnGraph->HighlightIndex = -1;
  m_columnGraph->SetYValues(column.data(), true, true);
}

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
    graph->SpanHigh = std::isfinite(high) ? std::max(0.0f, high) : 0.0f;
    graph->Rebuild();
  }
}

void CCfgBoostControlTable::OnGraphChanged(int controlId) {
  if ((controlId != kRowGraphId && controlId != kColumnGraphId) || !GetDocument()) return;
  if (IsCaptureOf(kTableId)) SaveUndoState(kTableId);
  const std::optional<std::pair<int, int>> focus = FocusCell();
  if (!focus) {
    // Without a cell the graphs edit nothing: they show row 0 and column 0
    // again.
    ShowUnselectedGraphs();
    return;
  }
  const auto [g, c] = *focus;
  const int r = 15 - g;
  std::array<float, kPoints> values{};
  orv::cfg::ImageRef boost = Image();
  if (controlId == kRowGraphId) {
    m_rowGraph->GetYValues(values.data());
    for (int i = 0; i < kPoints; ++i) boost.SetF32(CellAt(r, i), typedvalue::ClampF(values[std::size_t(i)], 0, kAxisMax));
  } else {
    m_columnGraph->GetYValues(values.data());
    for (int i = 0; i < kPoints; ++i) boost.SetF32(CellAt(i, c), typedvalue::ClampF(values[std::size_t(i)], 0, kAxisMax));
  }
  WriteTable();
  if (m_table) m_table->InvalidateGrid();
  RefreshGraphs();
  Commit();
}

// ---- grids ----

void CCfgBoostControlTable::EditTableCell(int gridRow, int column) {
  const float v = typedvalue::ReadClamped(m_table->GetCellText(gridRow, column), 0, kAxisMax);
  Image().SetF32(CellAt(15 - gridRow, column), v);
  WriteCell(gridRow, column, v);
}

void CCfgBoostControlTable::EditAxis(bool rowAxis, int index) {
  CGridCtrl3D* grid = rowAxis ? m_rowAxis.data() : m_columnAxis.data();
  EditAxisCell(*grid, rowAxis, index, rowAxis ? RowAxisAt(0) : ColumnAxisAt(0), kPoints, 0,
               rowAxis ? kAxisMax : m_def.columnMax, rowAxis ? "%.1f" : m_def.columnFormat);
  const std::array<float, kPoints> x = rowAxis ? RowAxisValues() : ColumnAxisValues();
  CGDIPGraphBoostMAP* graph = rowAxis ? m_columnGraph : m_rowGraph;
  graph->SetXValues(x.data());
  graph->Rebuild();
}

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
        if (IsCaptureOf(kTableId)) SaveUndoState(kTableId);
        EditTableCell(info.row, info.column);
      } else if (info.controlId == kColumnAxisId && info.row == 0 && info.column >= 0 && info.column < kPoints) {
        if (IsCaptureOf(kColumnAxisId)) SaveUndoState(kColumnAxisId);
        EditAxis(false, info.column);
      } else if (info.controlId == kRowAxisId && info.column == 0 && info.row >= 0 && info.row < kPoints) {
        if (IsCaptureOf(kRowAxisId)) SaveUndoState(kRowAxisId);
        EditAxis(true, 15 - info.row);
      } else {
        break;
      }
      RefreshGraphs();
      break;
    }
    default: break;
  }
  return 0;
}

// ---- undo ----

void CCfgBoostControlTable::SaveUndoState(int controlId) {
  if (UndoStackOf(controlId) < 0 || !GetDocument()) return;
  const orv::cfg::ImageView boost = ConstImage();
  UndoSnapshot snapshot;
  for (int i = 0; i < kPoints; ++i) {
    snapshot.words[kSnapRowAxis + std::size_t(i)] = boost.U32(RowAxisAt(i));
    snapshot.words[kSnapColumnAxis + std::size_t(i)] = boost.U32(ColumnAxisAt(i));
  }
  for (int r = 0; r < kPoints; ++r)
    for (int c = 0; c < kPoints; ++c) snapshot.words[kSnapCells + std::size_t(16 * r + c)] = boost.U32(CellAt(r, c));
  PushUndoSnapshot(0, snapshot);
}

void CCfgBoostControlTable::UndoLast(int controlId) {
  UndoSnapshot snapshot;
  if (UndoStackOf(controlId) < 0 || !GetDocument() || !PopUndoSnapshot(0, snapshot)) return;
  orv::cfg::ImageRef boost = Image();
  for (int i = 0; i < kPoints; ++i) {
    boost.SetU32(RowAxisAt(i), snapshot.words[kSnapRowAxis + std::size_t(i)]);
    boost.SetU32(ColumnAxisAt(i), snapshot.words[kSnapColumnAxis + std::size_t(i)]);
  }
  for (int r = 0; r < kPoints; ++r)
    for (int c = 0; c < kPoints; ++c) boost.SetU32(CellAt(r, c), snapshot.words[kSnapCells + std::size_t(16 * r + c)]);
  WriteRowAxis();
  WriteColumnAxis();
  WriteTable();
  for (CGridCtrl3D* g : {m_rowAxis.data(), m_columnAxis.data(), m_table.data()})
    if (g) g->InvalidateGrid();
  const std::array<float, kPoints> rowAxis = RowAxisValues(), columnAxis = ColumnAxisValues();
  m_rowGraph->SetXValues(columnAxis.data());
  m_columnGraph->SetXValues(rowAxis.data());
  RefreshGraphs();
  Commit();
}

// ---- the table section ----

void CCfgBoostControlTable::ShowTableSection(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_tableFrame, m_title, m_rowCaption, m_columnCaption, m_table.data(),
                                                    m_columnAxis.data(), m_rowAxis.data(), m_rowGraph, m_columnGraph})
    if (w) w->setVisible(shown);
}

bool CCfgBoostControlTable::TableSectionShown() const { return !m_tableFrame->isHidden(); }

// ---------------------------------------------------------------- dome page

namespace {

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

constexpr CCfgBoostControlTable::Def kDomeDef{
    CCfgBoostSetupDome::kPageId, CCfgBoostSetupDome::kDialogId, kDomeControl,
    "tuning/boost/boost_setup_dome.htm", "definitions/boost/boost_setup_dome.htm", kDomeAnchors,
    4227, {4222, 4223, 4224}, {4228, 4229, 4230}, 4225, 4231,
    4236, "SOLENOID CONTROL SIGNAL TABLE", 4233, 4234, 4235, "Demand/Source Ratio [%]", "Source Pressure [PSIG]",
    100.0, "%.1f",
    "Source Pressure", "psig", "%.1f", "Demand/Source Ratio", "%", "%.1f",
};

constexpr std::array<PageField, 5> kDomeFields = ControllerFields(
    kDomeDef, {CCfgBoostSetupDome::kFixedPressureId, kFixedSourcePressure, 0, 200, 0.1f, "%.1f PSIG"});

void FillInputs(QComboBox* combo, const CConfigDoc& doc, std::int32_t selected) {
  combo->clear();
  for (const boost_curves::InputChoice& in : boost_curves::PressureInputs(doc))
    combo->addItem(orv::FromAnsi(in.name), in.sourceId);
  SelectDataOrNone(combo, selected);
}

}  // namespace

CCfgBoostSetupDome::CCfgBoostSetupDome(QWidget* parent) : CCfgBoostControlTable(kDomeDef, parent) {
  DeclareFields(kDomeFields);
  // The fifth row of the controller: the dome pressure input.
  page::Place(MakeLabel(4232, "Dome Pressure Input"), 4232, FieldRow(kControllerTop, 4, true));
  m_domeInput = page::Place(MakeCombo(kDomeInputId), kDomeInputId, FieldRow(kControllerTop, 4, false));
  // The source pressure group under the controller.
  const int top = kControllerTop + 34 + 5 * kRowStep + 6;
  auto* frame = page::Place(MakeGroup(kSourceFrameId, "SOLENOID SOURCE PRESSURE"), kSourceFrameId,
                       QRect(kLeft, top, kGroupWidth, 34 + 2 * kRowStep));
  page::Place(MakeLabel(kSourceModeLabelId, "Solenoid Source Pressure"), kSourceModeLabelId, FieldRow(top, 0, true));
  m_sourceMode = page::Place(MakeCombo(kSourceModeId), kSourceModeId, FieldRow(top, 0, false));
  for (std::size_t k = 0; k < kSourcePressureTexts.size(); ++k)
    m_sourceMode->addItem(QString::fromLatin1(kSourcePressureTexts[k]), int(k));
  // Fixed value and input share one place.
  m_fixedLabel = page::Place(MakeLabel(kFixedLabelId, "Fixed Pressure Value"), kFixedLabelId, FieldRow(top, 1, true));
  m_fixed = page::Place(MakeNumeric(kFixedPressureId), kFixedPressureId, FieldRow(top, 1, false));
  m_inputLabel = page::Place(MakeLabel(kSourceInputLabelId, "Source Pressure Input"), kSourceInputLabelId,
                        FieldRow(top, 1, true));
  m_sourceInput = page::Place(MakeCombo(kSourceInputId), kSourceInputId, FieldRow(top, 1, false));
  frame->lower();
  if (QWidget* background = orv::FindControl<QWidget>(this, 3500)) background->lower();
  connect(m_sourceMode, &QComboBox::activated, this, [this] { OnSourceMode(); });
  connect(m_domeInput, &QComboBox::activated, this, [this] { OnDomeInput(); });
  connect(m_sourceInput, &QComboBox::activated, this, [this] { OnSourceInput(); });
}

void CCfgBoostSetupDome::ShowSourceRows(std::int32_t mode) {
  m_fixedLabel->setVisible(mode == 1);
  m_fixed->setVisible(mode == 1);
  m_inputLabel->setVisible(mode == 2);
  m_sourceInput->setVisible(mode == 2);
}

void CCfgBoostSetupDome::LoadOwnControls() {
  const CConfigDoc* doc = GetDocument();
  const orv::cfg::ImageView boost = ConstImage();
  FillInputs(m_domeInput, *doc, boost.I32(kDomeInput));
  const std::int32_t mode = boost.I32(kSourcePressureMode);
  SelectDataOrNone(m_sourceMode, mode);
  FillInputs(m_sourceInput, *doc, boost.I32(kSourcePressureInput));
  ShowSourceRows(mode);
  ShowTableSection(boost.I32(kSolenoidConfig) == kCustomSolenoid);
  Title()->SetText(QStringLiteral("Duty Cycle [%]"));
}

void CCfgBoostSetupDome::OnSourceMode() {
  if (!GetDocument() || m_sourceMode->currentIndex() < 0) return;
  const std::int32_t mode = m_sourceMode->currentIndex();
  Image().SetI32(kSourcePressureMode, mode);
  ShowSourceRows(mode);
  Commit();
}

void CCfgBoostSetupDome::OnDomeInput() {
  if (!GetDocument() || m_domeInput->currentIndex() < 0) return;
  Image().SetI32(kDomeInput, m_domeInput->currentData().toInt());
  Commit();
}

void CCfgBoostSetupDome::OnSourceInput() {
  if (!GetDocument() || m_sourceInput->currentIndex() < 0) return;
  Image().SetI32(kSourcePressureInput, m_sourceInput->currentData().toInt());
  Commit();
}

std::string CCfgBoostSetupDome::RowGraphTitle() const { return "Duty Cycle vs Source Pressure"; }
std::string CCfgBoostSetupDome::ColumnGraphTitle() const { return "Duty Cycle vs Demand/Source Ratio"; }
std::string CCfgBoostSetupDome::RowGraphTitleAt(float y) const {
  return orv::FormatC("Duty Cycle vs Source Pressure\nDemand/Source Ratio %.1f%%", double(y));
}
std::string CCfgBoostSetupDome::ColumnGraphTitleAt(float x) const {
  return orv::FormatC("Duty Cycle vs Demand/Source Ratio\nSource Pressure %.1f psig", double(x));
}

// ---------------------------------------------------------------- MAP page

namespace {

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

constexpr CCfgBoostControlTable::Def kMapDef{
    CCfgBoostSetupManifold::kPageId, CCfgBoostSetupManifold::kDialogId, kMapControl,
    "tuning/boost/boost_setup_manifold.htm", "definitions/boost/boost_setup_manifold.htm", kMapAnchors,
    4205, {3362, 3363, 3364}, {3365, 3366, 3367}, 4206, 4208,
    4210, "BASE TABLE", 4211, 4212, 4213, "Target Boost [PSIG]", "Engine RPM",
    15000.0, "%.0f",
    "Engine Speed", "RPM", "%.0f", "Target Boost", "psig", "%.0f",
};

constexpr std::array<PageField, 5> kMapFields = ControllerFields(
    kMapDef, {CCfgBoostSetupManifold::kThresholdId, kMapControl + control_table::kWord16, 0, 100, 0.1f, "%.1f psi"});

}  // namespace

CCfgBoostSetupManifold::CCfgBoostSetupManifold(QWidget* parent) : CCfgBoostControlTable(kMapDef, parent) {
  DeclareFields(kMapFields);
  page::Place(MakeLabel(4214, "Activation Threshold"), 4214, FieldRow(kControllerTop, 4, true));
  page::Place(MakeNumeric(kThresholdId), kThresholdId, FieldRow(kControllerTop, 4, false));
}

bool CCfgBoostSetupManifold::DomeControlOn() const { return ConstImage().I32(kDomeControlOff) == 0; }

bool CCfgBoostSetupManifold::OnInitDialog() {
  m_domeAtInit = GetDocument() && DomeControlOn();
  return CCfgBoostControlTable::OnInitDialog();
}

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
std::string CCfgBoostSetupManifold::RowGraphTitleAt(float y) const {
  return orv::FormatC("%s vs Engine Speed\nTarget Boost %.1f psig", DomeControlOn() ? "Dome Pressure" : "Duty Cycle",
                      double(y));
}
std::string CCfgBoostSetupManifold::ColumnGraphTitleAt(float x) const {
  return orv::FormatC("%s vs Target Boost\n%.0f RPM", DomeControlOn() ? "Dome Pressure" : "Duty Cycle", double(x));
}

std::optional<orv::COLORREF> CCfgBoostSetupManifold::CellColour(float value) const {
  const CConfigDoc* doc = GetDocument();
  const bool over = doc && DomeControlOn() && value > doc->GetDomeSensorMax();
  return over ? kRed : kGrey;
}
