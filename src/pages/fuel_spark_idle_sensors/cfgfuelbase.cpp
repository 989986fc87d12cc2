/*
 * Shows the base fuel table of the Fuel image in a grid, writes cell and axis edits back to that
 * image, and resizes, smooths or converts the table. Grid rows run opposite to image rows, so grid
 * row r stands for image row m_n - 1 - r throughout. Cell edits reach the image through
 * OnGridEvent and OnCellEdited, and Commit follows on the grid's table-changed event. RefreshTable
 * refills the grids from the image and must call UpdateTitle first, because that sets m_nMode, on
 * which the shown unit and the read-only state depend. The Conversion view changes the display and
 * leaves the stored numbers alone.
 */
#include "pages/fuel_spark_idle_sensors/cfgfuelbase.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "shared/settings/prefs.h"
#include "pages/base/place.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "controls/grid/gridcellnumeric.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetable.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

using namespace basetable;

namespace cfgfuelbase {

constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 700, 500)),
    PageField::Label(CCfgFuelBase::kTitleId, "Title Here", QRect(74, 6, 600, 26)),
    PageField::Check(CCfgFuelBase::kLargeTableId, kSizeFlag, "Large Table")
        .At(QRect(74, 38, 110, 20))
        .Help("#EnlargeTable"),
    PageField::Toggle(CCfgFuelBase::kConversionId, "Conversion", QRect(200, 38, 110, 20)).Hidden().Help("#Conversion"),
    PageField::Button(CCfgFuelBase::kSmoothId, "Smooth", QRect(320, 36, 80, 24)).Help("#Smooth"),
    PageField::Button(CCfgFuelBase::kGraphId, "Graph", QRect(410, 36, 80, 24))
        .Aligned(orv::StringAlignmentNear)
        .Help("#ViewGraph"),
    PageField::PlainLabel(CCfgFuelBase::kValueId, nullptr, QRect(500, 38, 160, 20)).FontSize(8).Help("#Value"),
    PageField::Button(CCfgFuelBase::kSmooth8Id, "Smooth8", QRect(670, 36, 80, 24)).Hidden().Help("#Smooth"),
    PageField::Edit(CCfgFuelBase::kSmoothFactorId, QRect(760, 38, 60, 20)).Hidden().Help("#Smooth"),
    PageField::PlainLabel(CCfgFuelBase::kYLabelId, "Y axis", QRect(4, 66, 22, 384), 90).Help("#YAxis"),
    PageField::PlainLabel(CCfgFuelBase::kXLabelId, "Engine RPM", QRect(74, 484, 608, 20)).Help("#XAxis"),
};
constexpr HelpAnchor kAnchors[] = {{900, "#Table"}, {901, "#XAxis"}, {902, "#YAxis"}};

constexpr orv::COLORREF kCellGrey = 0xC8C8C8;
constexpr orv::COLORREF kCellRed = 0x0000FF;
constexpr float kCellMax = 9999.0f;
// The learn table, float[31][31] with the base table's indexing.
constexpr std::uint32_t kLearnTableOffset = fuel_icf::kLearnTable;
// 31 x 31 floats of 4 bytes, 3844 bytes, whatever size the base table currently has.
constexpr std::uint32_t kLearnTableBytes = 4 * kMaxPoints * kMaxPoints;

// Changes the read-only bit alone and keeps the other state bits of the cell, such as its
// selection.
void SetReadOnly(CGridCtrl* grid, int row, int column, bool readOnly) {
  const std::uint32_t state = grid->GetCellState(row, column);
  grid->SetCellState(row, column, readOnly ? state | kCellReadOnly : state & ~std::uint32_t(kCellReadOnly));
}

}  // namespace cfgfuelbase

CCfgFuelBase::CCfgFuelBase(QWidget* parent) : CBaseTablePage(kDialogId, kPageId, IcfType::Fuel, parent) {
  m_strHelpTopic = "tuning/fuel/fuel_base.htm";
  SetDefinitionsHelp("definitions/fuel/fuel_base.htm", cfgfuelbase::kAnchors);
  DeclareFields(cfgfuelbase::kControls);
  BuildDeclaredControls();
}

CCfgFuelBase::~CCfgFuelBase() = default;

// Keeps the loading flag set until the first fill is done; LoadPage sets and clears the same flag
// for itself when it is called later.
bool CCfgFuelBase::OnInitDialog() {
  SetLoading(true);
  CConfigDlg::OnInitDialog();
  const int sensing = GetLoadSensing();
  // With load sensing 1 UpdateTitle sets no text, so the heading chosen here is the one that
  // stays.
  SetupHeadingLabel(*Control<CGDIPGlowLabel>(kTitleId), QString::fromLatin1(sensing == 3 ? kTitleVe : kTitleFlow),
                    orv::StringAlignmentCenter);
  Control(kConversionId)->setVisible(sensing != 1);
  Control<QLineEdit>(kSmoothFactorId)->setText(QString::fromStdString(orv::FormatC("%.3f", m_fSmoothFactor)));
  LoadPage();
  SetLoading(false);
  return true;
}

// ---- the page contract ----

int CCfgFuelBase::LoadPage() {
  SetLoading(true);
  if (CConfigDoc* doc = GetDocument()) {
    Control<CGDIPLabel>(kYLabelId)->SetText(orv::FromAnsi(doc->GetLoadAxisName()));
    // The grids must exist before RefreshTable runs, since it returns without filling anything
    // while they are incomplete.
    CreateTable();
    LoadDeclaredFields();
    RefreshTable();
  }
  SetLoading(false);
  update();
  return 1;
}

void CCfgFuelBase::OnFieldEdited(const PageField& field, double) {
  if (field.id == kLargeTableId) OnLargeTable();
}

void CCfgFuelBase::OnControlCommand(int id) {
  switch (id) {
    case kConversionId: OnConversion(); break;
    case kSmoothId: OnSmooth(); break;
    case kSmooth8Id: OnSmooth8(); break;
    case kGraphId: OnViewGraph(); break;
    case kSmoothFactorId: OnSmoothFactorChange(); break;
    default: break;
  }
}

// ---- grids ----

void CCfgFuelBase::CreateTable() {
  if (!GetDocument()) return;
  CreateGrids();
  // RefreshTable and OnCellEdited look for numeric cells with a dynamic_cast and skip the value of
  // a cell of another class, so the class is changed before the first fill.
  for (int r = 0; r < m_n; ++r)
    for (int c = 0; c < m_n; ++c) m_grids.table->ChangeCellClass(r, c, CGridCellNumeric::Class());
  m_grids.table->m_fClearValue = 1.0f;
  ShowDataLogTrace();
}

// Sets the display mode as well as the heading. Sensing 0 and 2 store lb/hr, so conversion shows
// VE (mode 1); sensing 3 stores VE, so conversion shows lb/hr (mode 2). Other sensing values stay
// in mode 0 and keep the present heading.
void CCfgFuelBase::UpdateTitle() {
  const int sensing = GetLoadSensing();
  const char* title = nullptr;
  if (sensing == 0 || sensing == 2) {
    m_nMode = m_bConversion ? 1 : 0;
    title = m_bConversion ? kTitleVe : kTitleFlow;
  } else if (sensing == 3) {
    m_nMode = m_bConversion ? 2 : 0;
    title = m_bConversion ? kTitleFlow : kTitleVe;
  } else {
    m_nMode = 0;
  }
  if (title) SetupHeadingLabel(*Control<CGDIPGlowLabel>(kTitleId), QString::fromLatin1(title), orv::StringAlignmentCenter);
}

// Takes the image row, not the grid row, and converts at the cell's own speed and load
// breakpoints. It relies on m_nMode, so UpdateTitle must have run since the last change of
// conversion or load sensing.
float CCfgFuelBase::ShownValue(int loadRow, int column, float stored) const {
  CConfigDoc* doc = GetDocument();
  if (!doc || m_nMode == 0) return stored;
  const orv::cfg::ImageView fuel = ConstImage();
  const float rpm = fuel.F32(RpmPoint(column));
  const float load = fuel.F32(LoadPoint(loadRow));
  return m_nMode == 1 ? doc->FuelFlowToVe(rpm, load, stored) : doc->VeToFuelFlow(rpm, load, stored);
}

// Takes the grid row and the stored value, not the shown one. With sensing 3 the value is VE and
// is turned into flow before the comparison; otherwise it is already lb/hr. A flow equal to the
// injectors' total stays grey.
void CCfgFuelBase::ColourCell(int row, int column, float value) {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grids.table) return;
  float flow = value;
  if (GetLoadSensing() == 3) {
    const orv::cfg::ImageView fuel = ConstImage();
    flow = doc->VeToFuelFlow(fuel.F32(RpmPoint(column)), fuel.F32(LoadPoint(m_n - 1 - row)), value);
  }
  m_grids.table->SetCellBackColor(row, column, flow > doc->GetTotalInjectorFlow() ? cfgfuelbase::kCellRed : cfgfuelbase::kCellGrey);
}

void CCfgFuelBase::RefreshTable() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grids.Complete()) return;
  UpdateTitle();
  const orv::cfg::ImageView fuel = ConstImage();
  // A converted view is locked because OnCellEdited writes the typed number to the image as it
  // stands, which would store it in the wrong unit.
  const bool readOnly = m_nMode != 0;
  const auto learned = static_cast<const CConfigDoc*>(doc)->LearnedCellFlags();
  ShowAxes(m_grids, fuel, m_n, LoadAxisFormat(doc), IsPsiDisplay());
  for (int i = 0; i < m_n; ++i) {
    cfgfuelbase::SetReadOnly(m_grids.yAxis, i, 0, readOnly);
    cfgfuelbase::SetReadOnly(m_grids.xAxis, 0, i, readOnly);
  }
  for (int i = 0; i < m_n; ++i) {
    // In a 16 x 16 table grid row 0 shows image row 15, and grid row 15 shows image row 0. The
    // learned flags keep a stride of 31 at either size, so k = 2, j = 5 reads flag 67.
    const int k = m_n - 1 - i;
    for (int j = 0; j < m_n; ++j) {
      const float stored = fuel.F32(Cell(k, j));
      if (auto* cell = dynamic_cast<CGridCellNumeric*>(m_grids.table->GetCellObject(i, j)))
        cell->SetValue(ShownValue(k, j, stored), learned[static_cast<std::size_t>(kMaxPoints * k + j)] != 0);
      cfgfuelbase::SetReadOnly(m_grids.table, i, j, readOnly);
      // Colouring by the stored value gives a cell the same colour in both units.
      ColourCell(i, j, stored);
    }
  }
  ShowDataLogTrace();
  ShowDataLogCursor();
  m_grids.table->InvalidateGrid();
  m_grids.xAxis->InvalidateGrid();
  m_grids.yAxis->InvalidateGrid();
  UpdateValueReadout();
}

// Reads the focused cell from the image instead of the grid text, so three decimals appear however
// the cell is formatted. Without a document, a table or a focus inside the table the read-out is
// emptied.
void CCfgFuelBase::UpdateValueReadout() {
  QString text;
  if (GetDocument() && m_grids.table) {
    const CCellID focus = m_grids.table->GetFocusCell();
    if (focus.IsValid() && focus.row < m_n && focus.col < m_n) {
      const int k = m_n - 1 - focus.row;
      const float stored = ConstImage().F32(Cell(k, focus.col));
      text = QString::fromStdString(orv::FormatC("%.3f", static_cast<double>(ShownValue(k, focus.col, stored))));
    }
  }
  Control<CGDIPLabel>(kValueId)->SetText(text);
}

// Handles the table and both axis grids, whose ids run from 900 to 902. An edited cell goes into
// the image at once, while Commit waits for the table-changed event.
long CCfgFuelBase::OnGridEvent(const GridNotifyInfo& info) {
  const int id = info.controlId;
  if (id < kTableGridId || id > kYAxisGridId) return 0;
  switch (info.code) {
    case GVN_CELLEDITED: OnCellEdited(id, info.row, info.column); break;
    case GVN_TABLECHANGED: Commit(); break;
    case GVN_SELECTIONCHANGED:
      if (id == kTableGridId) UpdateValueReadout();
      break;
    default: break;
  }
  return 0;
}

void CCfgFuelBase::OnCellEdited(int controlId, int row, int column) {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grids.Complete()) return;
  // The undo state has to be saved before the image is written, or it would hold the new value.
  if (IsUndoCapture(0)) SaveUndoState(controlId);
  orv::cfg::ImageRef fuel = Image();
  if (controlId == kTableGridId) {
    if (row < 0 || row >= m_n || column < 0 || column >= m_n) return;
    const int k = m_n - 1 - row;
    // Typed values are held to 0..9999: 12000 becomes 9999 and -5 becomes 0. The held value goes
    // back into the cell as well, so grid and image agree.
    const float v =
        std::clamp(static_cast<float>(orv::ParseDouble(m_grids.table->GetCellText(row, column))), 0.0f, cfgfuelbase::kCellMax);
    if (auto* cell = dynamic_cast<CGridCellNumeric*>(m_grids.table->GetCellObject(row, column)))
      cell->SetValue(v, doc->LearnedCellFlags()[static_cast<std::size_t>(kMaxPoints * k + column)] != 0);
    ColourCell(row, column, v);
    fuel.SetF32(Cell(k, column), v);
  } else if (controlId == kXAxisGridId) {
    EditRpmCell(m_grids, fuel, m_n, column);
    ShowDataLogTrace();
  } else {
    EditLoadCell(m_grids, fuel, m_n, row, doc->GetLoadAxisMin(), doc->GetLoadAxisMax(), LoadAxisFormat(doc),
                 IsPsiDisplay());
    ShowDataLogTrace();
  }
  UpdateValueReadout();
}

// ---- buttons ----

void CCfgFuelBase::OnLargeTable() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef fuel = Image();
  // The old size is read before kSizeFlag is rewritten, so that the cells are spread or shrunk
  // only when the size really changes.
  const bool wasLarge = basetable::TableSize(fuel) == 31;
  const int answer = orv::MessageBox(kLearnQuestion, kLearnCaption, orv::MB_YESNOCANCEL);
  // Any answer but Yes or No leaves both tables alone and reloads the check box from the image.
  if (answer != orv::IDYES && answer != orv::IDNO) {
    LoadDeclaredFields({kLargeTableId});
    return;
  }
  // The learning is applied or zeroed before the resize, because its cells line up with those of
  // the table at its old size.
  if (answer == orv::IDYES) {
    doc->ApplyFuelLearn();
  } else {
    for (int k = 0; k < kMaxPoints * kMaxPoints; ++k) fuel.SetF32(cfgfuelbase::kLearnTableOffset + 4 * static_cast<std::size_t>(k), 0.0f);
  }
  const bool large = Control<CGDIPCheckbox>(kLargeTableId)->GetCheck() != 0;
  fuel.SetI32(kSizeFlag, large ? 1 : 0);
  if (large && !wasLarge) SpreadTo31(fuel);
  else if (!large && wasLarge) ShrinkTo16(fuel);
  // Builds the grids again for the new size and fills them from the resized image.
  LoadPage();
  if (IsEcuOnline()) QueueIcfRange(IcfType::Fuel, 0, cfgfuelbase::kLearnTableOffset, cfgfuelbase::kLearnTableBytes);
  Commit();
}

void CCfgFuelBase::OnSmooth() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grids.table) return;
  if (IsUndoCapture(0)) SaveUndoState(kTableGridId);
  // Each selected cell is smoothed in place, so later cells see the
  // neighbours already smoothed.
  for (int i = 0; i < m_n; ++i)
    for (int j = 0; j < m_n; ++j)
      if (m_grids.table->GetCellState(i, j) & kCellSelected) doc->SmoothFuelCell(m_n - 1 - i, j);
  // The smoothing works on the document, so the grid has to be filled again to show it.
  RefreshTable();
  Commit();
}

void CCfgFuelBase::OnSmooth8() {
  if (!GetDocument()) return;
  std::vector<float> cells;
  // The result is built in a separate array from the unchanged image, so here no cell sees a
  // neighbour already smoothed. On failure the page returns before saving an undo state or
  // committing.
  if (!Smooth8(ConstImage(), m_n, m_fSmoothFactor, cells)) return;
  if (IsUndoCapture(0)) SaveUndoState(kTableGridId);
  orv::cfg::ImageRef fuel = Image();
  // The result is packed at the current size while the image keeps rows of 31: at size 16, row 2,
  // column 5 is element 37 of the result but cell 67 of the image table.
  for (int r = 0; r < m_n; ++r)
    for (int c = 0; c < m_n; ++c) fuel.SetF32(Cell(r, c), cells[static_cast<std::size_t>(r * m_n + c)]);
  RefreshTable();
  Commit();
}

// A change of view only, so nothing is saved for undo or committed; RefreshTable picks up the new
// mode and locks or unlocks the cells.
void CCfgFuelBase::OnConversion() {
  if (GetLoadSensing() == 1) return;
  m_bConversion = Control<CGDIPCheckbox>(kConversionId)->GetCheck() != 0;
  RefreshTable();
}

// Gives the selection in image rows, or a default region when three or fewer cells are selected.
// At size 16, grid rows 2 to 5 become firstRow 15 - 5 = 10 with rowCount 4, which covers image
// rows 10 to 13.
cfgpage::TuningRegion CCfgFuelBase::GraphRegion() const {
  cfgpage::TuningRegion region;
  if (!m_grids.table || m_grids.table->GetSelectedCount() <= 3) return region;
  const GridCellRange range = m_grids.table->GetSelectionRange();
  if (!range.IsValid()) return region;
  region.firstColumn = static_cast<std::uint8_t>(range.minCol);
  region.firstRow = static_cast<std::uint8_t>(m_n - 1 - range.maxRow);
  region.columnCount = static_cast<std::uint8_t>(range.maxCol - range.minCol + 1);
  region.rowCount = static_cast<std::uint8_t>(range.maxRow - range.minRow + 1);
  return region;
}

// The region travels packed in the page argument, and CCfgFuelGraph::Make unpacks it on the other
// side.
void CCfgFuelBase::OnViewGraph() { GoToPage(kFuelIcfCommand, kGraphPageId, GraphRegion().Pack()); }

void CCfgFuelBase::OnSmoothFactorChange() {
  // A number beyond the float range counts as no factor (Smooth8 then does nothing).
  const double factor = orv::ParseDouble(orv::ToAnsi(Control<QLineEdit>(kSmoothFactorId)->text()));
  // The range is tested before the cast because converting a double outside the float range is
  // undefined. NaN fails the comparison too and so also ends as infinity, as 1e39 does.
  m_fSmoothFactor = std::fabs(factor) <= std::numeric_limits<float>::max() ? static_cast<float>(factor)
                                                                           : std::numeric_limits<float>::infinity();
}
