#include "pages/fuel_spark_idle_sensors/cfgsparkbase.h"

#include <algorithm>
#include <cmath>

#include "app/workspace/place.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace basetable;

namespace {

constexpr HelpAnchor kCfgsparkbaseAnchors[] = {
    {900, "#Table"},         {901, "#XAxis"},         {1003, "#XAxis"}, {902, "#YAxis"},
    {1005, "#YAxis"},        {1315, "#CopyFuelAxes"}, {1622, "#EnlargeTable"},
};

// Copies a whole axis of `points` points from the fuel image to the spark
// image at the same offset.
void CopyAxis(orv::cfg::ImageView fuel, orv::cfg::ImageRef spark, std::size_t offset, int sparkSize, int fuelSize) {
  auto at = [offset](int k) { return offset + 4 * static_cast<std::size_t>(k); };
  if (sparkSize == fuelSize) {
    for (int k = 0; k < kMaxPoints; ++k) spark.SetU32(at(k), fuel.U32(at(k)));
  } else if (sparkSize == 31) {
    for (int k = 0; k < 16; ++k) spark.SetU32(at(2 * k), fuel.U32(at(k)));
    for (int k = 0; k <= 14; ++k) {
      const float mean = (spark.F32(at(2 * k)) + spark.F32(at(2 * k + 2))) / 2.0f;
      spark.SetF32(at(2 * k + 1), std::isfinite(mean) ? mean : 0.0f);
    }
  } else {
    for (int k = 0; k < 16; ++k) spark.SetU32(at(k), fuel.U32(at(2 * k)));
  }
}

constexpr ImageRange kSparkBaseRanges[] = {{0, kBlockSize}};

}  // namespace

CCfgSparkBase::CCfgSparkBase(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::Spark, kSparkBaseRanges, parent) {
  m_strHelpTopic = "tuning/spark/spark_base.htm";
  SetDefinitionsHelp("definitions/spark/spark_base.htm", kCfgsparkbaseAnchors);

  m_frame = page::Place(new CBGFrame(this), kFrameId, QRect(2, 2, 700, 500));
  m_title = page::Place(new CGDIPGlowLabel(this, QStringLiteral("Title Here")), kTitleId, QRect(74, 6, 600, 26));
  m_largeTable = page::Place(new CGDIPCheckbox(this, QStringLiteral("Enable Large Table")), kLargeTableId,
                         QRect(74, 38, 160, 20));
  m_largeTable->SetControlId(kLargeTableId);
  m_copyAxes = page::Place(new CGDIPButton(this, QStringLiteral("Copy Fuel Axes")), kCopyFuelAxesId,
                       QRect(250, 36, 130, 24));
  m_copyAxes->SetControlId(kCopyFuelAxesId);
  m_yLabel = page::Place(new CGDIPLabel(this, QStringLiteral("Y axis")), kYLabelId, QRect(4, 66, 22, 384));
  m_xLabel = page::Place(new CGDIPLabel(this, QStringLiteral("X Axis Label")), kXLabelId, QRect(74, 484, 608, 20));
  m_frame->lower();
  SetGridPlaces(*this);

  connect(m_largeTable, &CGDIPCheckbox::command, this, [this] { OnLargeTable(); });
  connect(m_copyAxes, &CGDIPButton::command, this, [this] { OnCopyFuelAxes(); });
}

CCfgSparkBase::~CCfgSparkBase() = default;

bool CCfgSparkBase::OnInitDialog() {
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  SetupHeadingLabel(*m_title, QStringLiteral("Base Spark"), orv::StringAlignmentCenter);
  if (CConfigDoc* doc = GetDocument()) m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("Engine RPM"));
  LoadPage();
  m_bLoading = false;
  return true;
}

// ---- the page contract ----

int CCfgSparkBase::LoadPage() {
  m_bLoading = true;
  if (CConfigDoc* doc = GetDocument()) {
    m_yLabel->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
    CreateGrids();
    m_largeTable->SetCheck(ConstImage().I32(kSizeFlag) != 0);
    RefreshTable();
  }
  m_bLoading = false;
  if (parentWidget()) parentWidget()->update();
  return 1;
}

int CCfgSparkBase::OnConfigNotify(int hint) {
  // No loading guard: a frame that arrives during a reload still moves the lens.
  if (OnMarkHint(*this, m_grids.table, IcfType::Spark, m_n, hint, false)) return 1;
  if (IsRetrieveHint(hint)) {
    LoadPage();
    return 1;
  }
  return 0;
}

void CCfgSparkBase::SaveUndoState(int) {
  if (!GetDocument()) return;
  UndoSnapshot snapshot;
  SaveSnapshot(ConstImage(), m_n, snapshot);
  PushUndoSnapshot(0, snapshot);
}

void CCfgSparkBase::UndoLast(int) {
  UndoSnapshot snapshot;
  if (!GetDocument() || !PopUndoSnapshot(0, snapshot)) return;
  RestoreSnapshot(Image(), m_n, snapshot);
  RefreshTable();
  Commit();
}

// ---- grids ----

void CCfgSparkBase::CreateGrids() {
  if (!GetDocument()) return;
  const int n = basetable::TableSize(ConstImage());
  // A snapshot holds the rows of one size only.
  if (n != m_n) ClearUndo(0);
  m_n = n;
  CreateTableGrids(*this, m_n, m_grids, *m_frame, *m_xLabel, *m_yLabel);
  m_grids.table->m_fClearValue = kAdvanceMin;
}

void CCfgSparkBase::RefreshTable() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grids.Complete()) return;
  const orv::cfg::ImageView spark = ConstImage();
  ShowAxes(m_grids, spark, m_n, LoadAxisFormat(doc), IsPsiDisplay());
  for (int i = 0; i < m_n; ++i)
    for (int j = 0; j < m_n; ++j)
      m_grids.table->FormatCellText(i, j, "%.1f", static_cast<double>(spark.F32(Cell(m_n - 1 - i, j))));
  ShowDataLogTrace();
  ShowDataLogCursor();
  m_grids.table->InvalidateGrid();
  m_grids.xAxis->InvalidateGrid();
  m_grids.yAxis->InvalidateGrid();
}

long CCfgSparkBase::OnGridEvent(const GridNotifyInfo& info) {
  const int id = info.controlId;
  if (id < kTableGridId || id > kYAxisGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: OnCellEdited(id, info.row, info.column); break;
    case GVN_TABLECHANGED: Commit(); break;
    default: break;
  }
  return 0;
}

void CCfgSparkBase::OnCellEdited(int controlId, int row, int column) {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grids.Complete()) return;
  if (IsUndoCapture(0)) SaveUndoState(controlId);
  orv::cfg::ImageRef spark = Image();
  if (controlId == kTableGridId) {
    if (row < 0 || row >= m_n || column < 0 || column >= m_n) return;
    const float v = std::clamp(static_cast<float>(orv::ParseDouble(m_grids.table->GetCellText(row, column))),
                               kAdvanceMin, kAdvanceMax);
    m_grids.table->FormatCellText(row, column, "%.1f", static_cast<double>(v));
    spark.SetF32(Cell(m_n - 1 - row, column), v);
  } else if (controlId == kXAxisGridId) {
    EditRpmCell(m_grids, spark, m_n, column);
    ShowDataLogTrace();
  } else {
    EditLoadCell(m_grids, spark, m_n, row, doc->GetLoadAxisMin(), doc->GetLoadAxisMax(), LoadAxisFormat(doc),
                 IsPsiDisplay());
    ShowDataLogTrace();
  }
}

// ---- buttons ----

void CCfgSparkBase::OnLargeTable() {
  if (!GetDocument()) return;
  orv::cfg::ImageRef spark = Image();
  const bool wasLarge = basetable::TableSize(spark) == 31;
  const bool large = m_largeTable->GetCheck() != 0;
  spark.SetI32(kSizeFlag, large ? 1 : 0);
  if (large && !wasLarge)
    SpreadTo31(spark);
  else if (!large && wasLarge)
    ShrinkTo16(spark);
  LoadPage();
  ClearUndo(0);
  Commit();
}

void CCfgSparkBase::OnCopyFuelAxes() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  orv::cfg::ImageRef spark = Image();
  const int sparkSize = basetable::TableSize(spark), fuelSize = basetable::TableSize(fuel);
  CopyAxis(fuel, spark, kLoadAxis, sparkSize, fuelSize);
  CopyAxis(fuel, spark, kRpmAxis, sparkSize, fuelSize);
  LoadPage();
  Commit();
}

// ---- data log ----

bool CCfgSparkBase::ShowDataLogTrace() {
  return m_grids.table && ShowLogTrace(*this, *m_grids.table, IcfType::Spark, m_n);
}

void CCfgSparkBase::ShowDataLogCursor() {
  if (m_grids.table) ShowLogCursor(*this, *m_grids.table, IcfType::Spark, m_n);
}
