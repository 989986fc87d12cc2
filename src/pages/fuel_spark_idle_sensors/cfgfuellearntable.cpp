/*
 * Shows the learned fuel corrections in a grid with fixed axes and lets them be edited, cleared or
 * applied to the base table. LoadPage builds the grid when there is none or the base table's size
 * has changed, then fills it from the Fuel image. Grid rows run opposite to image rows, and column
 * 0 and the last row hold the axes. Online, a timer keeps requesting the learn table from the ECU,
 * and a clear is sent there as a command; offline, the page changes its own image directly.
 */
#include "pages/fuel_spark_idle_sensors/cfgfuellearntable.h"

#include <algorithm>
#include <cmath>

#include "pages/base/place.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "controls/grid/gridtableparts.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"
#include "pages/fuel_spark_idle_sensors/fixedaxismap.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/framework/ui/frames.h"
#include "platform/qt/controlid.h"

namespace cfgfuellearntable {

// The learn table, float[31][31] with the base table's indexing.
constexpr std::size_t kLearn = fuel_icf::kLearnTable;
constexpr std::uint32_t kLearnBytes = 4 * basetable::kMaxPoints * basetable::kMaxPoints;
// A row takes 31 * 4 = 124 bytes even when the table has 16 columns in use.
constexpr std::size_t kRowStride = 4 * basetable::kMaxPoints;

// Byte offset of a cell by image row and column: row 2, column 5 is element 31 * 2 + 5 = 67, 268
// bytes past the table's start.
constexpr std::size_t LearnCell(int r, int c) {
  return kLearn + 4 * static_cast<std::size_t>(basetable::kMaxPoints * r + c);
}

// The table with its label column and axis row (the 31 x 31 one fits the
// 1024 x 768 page with its labels).
constexpr QRect kTable16(30, 66, 17 * 40, 17 * 24);
// 32 columns of 31 pixels and 32 rows of 19, one more each way than there are values, for the
// labels: 992 x 608 pixels in all.
constexpr QRect kTable31(28, 66, 32 * 31, 32 * 19);

// "%.1f" below 100, else "%.0f" (so every negative value shows a decimal).
const char* LearnFormat(float v) { return v < 100.0f ? "%.1f" : "%.0f"; }

// The part of the image this page passes to its base class: the whole learn table, including the
// cells outside a 16 x 16 one.
constexpr ImageRange kRanges[] = {{kLearn, kLearnBytes}};

constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 700, 500)),
    PageField::Label(CCfgFuelLearnTable::kTitleId, "Learn Table [%]", QRect(30, 6, 640, 26), LabelStyle::Heading,
                     orv::StringAlignmentCenter),
    PageField::Button(CCfgFuelLearnTable::kTransferId, "Transfer Learning to Base", QRect(30, 36, 200, 24))
        .Aligned(orv::StringAlignmentNear)
        .Help("#TransferTable"),
    PageField::Button(CCfgFuelLearnTable::kClearId, "Clear Table", QRect(240, 36, 110, 24))
        .Aligned(orv::StringAlignmentNear)
        .Help("#ClearTable"),
    PageField::PlainLabel(CCfgFuelLearnTable::kYLabelId, "Y axis", QRect(4, 66, 22, 408), 90).Help("#YAxis"),
    PageField::PlainLabel(CCfgFuelLearnTable::kXLabelId, "Engine RPM", QRect(30, 476, 680, 20)).Help("#XAxis"),
    PageField::Place(CCfgFuelLearnTable::kPlaceTable16, kTable16),
    PageField::Place(CCfgFuelLearnTable::kPlaceTable31, kTable31),
};
constexpr HelpAnchor kAnchors[] = {{CCfgFuelLearnTable::kGridId, "#Table"}};

}  // namespace cfgfuellearntable

CCfgFuelLearnTable::CCfgFuelLearnTable(QWidget* parent)
    : CFixedAxisMapPage(kDialogId, kPageId, cfgfuellearntable::kRanges, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_learn.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_learn.htm", cfgfuellearntable::kAnchors);
  DeclareFields(cfgfuellearntable::kControls);
  BuildDeclaredControls();
  // Zero is no real table size; the first CreateGrid replaces it with the size read from the
  // image.
  m_n = 0;
  m_poll.setInterval(kPollMs);
  connect(&m_poll, &QTimer::timeout, this, [this] { OnTimer(); });
}

CCfgFuelLearnTable::~CCfgFuelLearnTable() = default;

bool CCfgFuelLearnTable::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  LoadPage();
  if (IsEcuOnline()) StartPolling();
  return true;
}

// ---- the page contract ----

int CCfgFuelLearnTable::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  Control<CGDIPLabel>(kYLabelId)->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
  // The grid is kept while the size is unchanged, so a reload then just refills its cells.
  if (!m_grid || m_n != basetable::TableSize(ConstImage()))
    CreateGrid();
  RefreshTable();
  return 1;
}

bool CCfgFuelLearnTable::OnOnlineHint() {
  StartPolling();
  return true;
}

// Stops the requests first, then lets the base class do its own offline work.
bool CCfgFuelLearnTable::OnOfflineHint() {
  m_poll.stop();
  return CFixedAxisMapPage::OnOfflineHint();
}

// Covers m_n rows with the full 124-byte stride. Since the range depends on m_n, CreateGrid clears
// the undo stack when the size changes.
std::vector<UndoRange> CCfgFuelLearnTable::UndoRangesOf(int) const {
  return {UndoRange::Table(0, cfgfuellearntable::kLearn, cfgfuellearntable::kRowStride, basetable::kMaxPoints, m_n)};
}

void CCfgFuelLearnTable::OnControlCommand(int id) {
  if (id == kTransferId) OnTransferToBase();
  if (id == kClearId) OnClearTable();
}

// ---- grid ----

void CCfgFuelLearnTable::CreateGrid() {
  if (!GetDocument()) return;
  const int n = basetable::TableSize(ConstImage());
  // A snapshot holds rows of one size only.
  if (n != m_n) ClearUndo(0);
  m_n = n;
  const QRect table = PlaceholderRect(m_n == 31 ? kPlaceTable31 : kPlaceTable16);
  Control(kFrameId)->setGeometry(2, 2, table.right() + 5, table.bottom() + 20);
  QWidget* xLabel = Control(kXLabelId);
  QWidget* yLabel = Control(kYLabelId);
  // QRect::bottom() is the last row inside the rectangle, so adding 1 puts the label directly
  // below the grid. A table at 66 with height 408 has its bottom at 473, and the label starts at
  // 474.
  xLabel->setGeometry(table.left(), table.bottom() + 1, table.width(), xLabel->height());
  yLabel->setGeometry(yLabel->x(), table.top(), yLabel->width(), table.height());
  DropGrids(m_grid);
  m_grid = new CGridCtrlFixedAxis(this);
  m_grid->CreateSquare(this, table, m_n, kGridId, m_n == 31 ? 12 : 14);
  // Value columns start at 1, after the load labels. Without the ellipsis flag a text too wide for
  // its cell is not shortened to dots.
  for (int r = 0; r < m_n; ++r)
    for (int c = 1; c <= m_n; ++c) m_grid->SetCellFormat(r, c, m_grid->GetCellFormat(r, c) & ~DT_END_ELLIPSIS);
  if (m_n == 31) {
    // Five-digit speeds fit the narrow columns of the large table only a size smaller.
    const QFont small = TableGridFont(10);
    // Row m_n is the axis row below the values, so this loop reaches just the speed labels.
    for (int c = 1; c <= m_n; ++c)
      if (CGridCellBase* cell = m_grid->GetCellObject(m_n, c)) {
        cell->SetFont(&small);
        cell->SetFormat(cell->GetFormat() & ~DT_END_ELLIPSIS);
      }
  }
  m_grid->show();
  ShowDataLogTrace();
}

void CCfgFuelLearnTable::RefreshTable() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grid) return;
  fixedaxismap::ShowAxisTexts(*m_grid, fixedaxismap::ReadBaseAxes(*doc, m_n), basetable::LoadAxisFormat(doc),
                              IsPsiDisplay());
  const orv::cfg::ImageView fuel = ConstImage();
  for (int i = 0; i < m_n; ++i)
    for (int j = 0; j < m_n; ++j) {
      // The row is turned over and the column moved one to the right: at size 16, grid row 0,
      // column 1 shows image row 15, column 0.
      const float v = fuel.F32(cfgfuellearntable::LearnCell(m_n - 1 - i, j));
      m_grid->FormatCellText(i, j + 1, cfgfuellearntable::LearnFormat(v), static_cast<double>(v));
    }
  ShowDataLogTrace();
  ShowDataLogCursor();
  m_grid->InvalidateGrid();
}

long CCfgFuelLearnTable::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId || !m_grid) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: {
      const int i = info.row, j = info.column;
      // Edits in the label column or the axis row are ignored; the axes belong to the base table.
      if (!GetDocument() || i < 0 || i >= m_n || j < 1 || j > m_n) break;
      if (IsUndoCapture(0)) SaveUndoState(kGridId);
      // Corrections may be negative and are held to -999..999. The held value is formatted back
      // into the cell before it is stored, so an entry of 1500 shows and stores 999.
      const float v = std::clamp(static_cast<float>(orv::ParseDouble(m_grid->GetCellText(i, j))), kLearnMin, kLearnMax);
      m_grid->FormatCellText(i, j, cfgfuellearntable::LearnFormat(v), static_cast<double>(v));
      Image().SetF32(cfgfuellearntable::LearnCell(m_n - 1 - i, j - 1), v);
      break;
    }
    // Single edits have already written the image by now; the commit comes with the table-changed
    // event.
    case GVN_TABLECHANGED: Commit(); break;
    case NM_RCLICK: fixedaxismap::OnAxisRightClick(*this, *m_grid, info.row, info.column); break;
    default: break;
  }
  return 0;
}

// ---- buttons and timer ----

void CCfgFuelLearnTable::OnTransferToBase() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  // The learning is applied to the local image whether online or not; the branches below differ in
  // how the result gets out.
  doc->ApplyFuelLearn();
  if (IsEcuOnline()) {
    doc->Link().QueueMessage(kClearLearnCommand, 0, 0, 0, doc);
    QueueIcfRange(IcfType::Fuel, 0, 0, basetable::kBlockSize);
  } else {
    // Offline no poll refreshes the table, so the grid is filled here.
    RefreshTable();
  }
  // The base table changed: the other views hear this page, nothing is
  // sent for the learn table (the ECU cleared its own).
  doc->SetModifiedFlag(true);
  doc->UpdateAllViews(GetHostView(), kPageId, nullptr);
}

void CCfgFuelLearnTable::OnClearTable() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  if (IsEcuOnline()) {
    // The local table follows with the next poll.
    doc->Link().QueueMessage(kClearLearnCommand, 0, 0, 0, doc);
    return;
  }
  orv::cfg::ImageRef fuel = Image();
  // Clears all 31 x 31 cells, so that no old correction is left outside a 16 x 16 table to show up
  // after it is enlarged.
  for (int r = 0; r < basetable::kMaxPoints; ++r)
    for (int c = 0; c < basetable::kMaxPoints; ++c) fuel.SetF32(cfgfuellearntable::LearnCell(r, c), 0.0f);
  LoadPage();
  Commit();
}

// Starting a running QTimer restarts its interval, so calls from both OnInitDialog and
// OnOnlineHint still leave one timer.
void CCfgFuelLearnTable::StartPolling() { m_poll.start(); }

// Checks the connection at each tick and stops by itself when it is gone, even if no offline hint
// has arrived. Otherwise it requests the full 3844 bytes, whatever the table size.
void CCfgFuelLearnTable::OnTimer() {
  if (!IsEcuOnline()) {
    m_poll.stop();
    return;
  }
  QueueIcfRange(IcfType::Fuel, 1, cfgfuellearntable::kLearn, cfgfuellearntable::kLearnBytes);
}
