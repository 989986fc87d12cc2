/*
 * Shows and edits the ignition advance table of the Spark image together with its RPM and load
 * axes. Loading creates the grids and then fills them from the image. Grid events bring edits back
 * as limited values written straight into the image, and a table-changed event commits them. The
 * size checkbox and the copy button rewrite the image first, then reload the page and commit. Rows
 * are stored with the lowest load first but shown with the highest at the top, so reads and writes
 * of cells must flip the row the same way.
 */
#include "pages/fuel_spark_idle_sensors/cfgsparkbase.h"

#include <algorithm>
#include <cmath>

#include "pages/base/place.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace basetable;

namespace cfgsparkbase {

constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 700, 500)),
    PageField::Label(CCfgSparkBase::kTitleId, "Base Spark", QRect(74, 6, 600, 26), LabelStyle::Heading,
                     orv::StringAlignmentCenter),
    PageField::Check(CCfgSparkBase::kLargeTableId, kSizeFlag, "Enable Large Table")
        .At(QRect(74, 38, 160, 20))
        .Help("#EnlargeTable"),
    PageField::Button(CCfgSparkBase::kCopyFuelAxesId, "Copy Fuel Axes", QRect(250, 36, 130, 24)).Help("#CopyFuelAxes"),
    PageField::PlainLabel(CCfgSparkBase::kYLabelId, "Y axis", QRect(4, 66, 22, 384), 90).Help("#YAxis"),
    PageField::PlainLabel(CCfgSparkBase::kXLabelId, "Engine RPM", QRect(74, 484, 608, 20)).Help("#XAxis"),
};
constexpr HelpAnchor kAnchors[] = {{900, "#Table"}, {901, "#XAxis"}, {902, "#YAxis"}};


// Copies a whole axis of `points` points from the fuel image to the spark
// image at the same offset.
void CopyAxis(orv::cfg::ImageView fuel, orv::cfg::ImageRef spark, std::size_t offset, int sparkSize, int fuelSize) {
  // Each axis point takes 4 bytes, so point 3 lies 12 bytes past the start of the axis.
  auto at = [offset](int k) { return offset + 4 * static_cast<std::size_t>(k); };
  if (sparkSize == fuelSize) {
    // Equal sizes copy raw 32-bit words for all kMaxPoints slots, whichever size is in use, so the
    // bits arrive unchanged.
    for (int k = 0; k < kMaxPoints; ++k) spark.SetU32(at(k), fuel.U32(at(k)));
  } else if (sparkSize == 31) {
    // The 16 fuel points go to the even spark slots 0 to 30. This must finish before the next
    // loop, which averages those slots.
    for (int k = 0; k < 16; ++k) spark.SetU32(at(2 * k), fuel.U32(at(k)));
    // Each odd slot gets the mean of its neighbours: fuel points 2 and 3 at 1000 and 1500 land in
    // slots 4 and 6, and slot 5 becomes 1250. A mean that is not finite is stored as 0.
    for (int k = 0; k <= 14; ++k) {
      const float mean = (spark.F32(at(2 * k)) + spark.F32(at(2 * k + 2))) / 2.0f;
      spark.SetF32(at(2 * k + 1), std::isfinite(mean) ? mean : 0.0f);
    }
  } else {
    // Going from 31 to 16 points keeps every second fuel point: spark point 15 takes fuel point
    // 30, so both ends of the axis survive.
    for (int k = 0; k < 16; ++k) spark.SetU32(at(k), fuel.U32(at(2 * k)));
  }
}

}  // namespace cfgsparkbase

CCfgSparkBase::CCfgSparkBase(QWidget* parent) : CBaseTablePage(kDialogId, kPageId, IcfType::Spark, parent) {
  m_strHelpTopic = "tuning/spark/spark_base.htm";
  SetDefinitionsHelp("definitions/spark/spark_base.htm", cfgsparkbase::kAnchors);
  DeclareFields(cfgsparkbase::kControls);
  BuildDeclaredControls();
}

CCfgSparkBase::~CCfgSparkBase() = default;

bool CCfgSparkBase::OnInitDialog() {
  // Raised before the base class runs, so IsLoading() is already true for anything its setup
  // triggers.
  m_bLoading = true;
  CConfigDlg::OnInitDialog();
  LoadPage();
  m_bLoading = false;
  return true;
}

// ---- the page contract ----

int CCfgSparkBase::LoadPage() {
  m_bLoading = true;
  if (CConfigDoc* doc = GetDocument()) {
    Control<CGDIPLabel>(kYLabelId)->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
    // The grids must exist before the next line uses the table and before RefreshTable, which
    // returns early while they are incomplete.
    CreateGrids();
    // The clear value is the lower limit that OnCellEdited applies, not zero.
    m_grids.table->m_fClearValue = kAdvanceMin;
    LoadDeclaredFields();
    RefreshTable();
  }
  m_bLoading = false;
  if (parentWidget()) parentWidget()->update();
  return 1;
}

void CCfgSparkBase::OnFieldEdited(const PageField& field, double) {
  if (field.id == kLargeTableId) OnLargeTable();
}

void CCfgSparkBase::OnControlCommand(int id) {
  if (id == kCopyFuelAxesId) OnCopyFuelAxes();
}

// ---- grids ----

void CCfgSparkBase::RefreshTable() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grids.Complete()) return;
  const orv::cfg::ImageView spark = ConstImage();
  ShowAxes(m_grids, spark, m_n, LoadAxisFormat(doc), IsPsiDisplay());
  // Grid row 0 shows the last image row: with 16 points, row 0 reads image row 15 and row 15 reads
  // image row 0.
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
  // The undo state is taken before anything is written, so it holds the values from before the
  // edit.
  if (IsUndoCapture(0)) SaveUndoState(controlId);
  orv::cfg::ImageRef spark = Image();
  if (controlId == kTableGridId) {
    if (row < 0 || row >= m_n || column < 0 || column >= m_n) return;
    // Typed advance is held to 0.8 to 60 degrees: 75 becomes 60.0 and 0 becomes 0.8. The cell text
    // is then rewritten so that it shows the limited value.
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
    // The axis has changed, so the data log trace is drawn again against the new breakpoints.
    ShowDataLogTrace();
  }
}

// ---- buttons ----

void CCfgSparkBase::OnLargeTable() {
  if (!GetDocument()) return;
  orv::cfg::ImageRef spark = Image();
  // The former size is read before the flag is stored. The cells are converted only when the size
  // really changes, so a repeated call with the same setting leaves them alone.
  const bool wasLarge = basetable::TableSize(spark) == 31;
  const bool large = Control<CGDIPCheckbox>(kLargeTableId)->GetCheck() != 0;
  spark.SetI32(kSizeFlag, large ? 1 : 0);
  if (large && !wasLarge)
    SpreadTo31(spark);
  else if (!large && wasLarge)
    ShrinkTo16(spark);
  LoadPage();
  // Undo states taken at the former size do not match the new table layout, so they are dropped.
  ClearUndo(0);
  Commit();
}

void CCfgSparkBase::OnCopyFuelAxes() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  // The cast picks the const overload of Image, since the fuel image is only read here.
  const orv::cfg::ImageView fuel = static_cast<const CConfigDoc*>(doc)->Image(IcfType::Fuel);
  orv::cfg::ImageRef spark = Image();
  const int sparkSize = basetable::TableSize(spark), fuelSize = basetable::TableSize(fuel);
  // Only the axes are replaced. The advance cells keep their numbers, so a cell may afterwards
  // stand for a different speed and load.
  cfgsparkbase::CopyAxis(fuel, spark, kLoadAxis, sparkSize, fuelSize);
  cfgsparkbase::CopyAxis(fuel, spark, kRpmAxis, sparkSize, fuelSize);
  LoadPage();
  Commit();
}
