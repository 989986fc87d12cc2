/*
 * Shows a 16 x 16 table and its two axes in three grids filled from the ICF image, and writes
 * edits back to that image. The top grid row is the highest MAP row, so grid row i stands for
 * table row 15 - i when drawing and when editing. OnGridEvent saves the undo state, then changes
 * the image; a separate table-changed event commits. The logged path, the log cursor and the live
 * point are placed against the axes as stored, whatever pressure unit the page shows.
 */
#include "pages/power_drivetrain/cfgwmsettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shared/settings/prefs.h"
#include "pages/base/datalogsource.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/grid/model/gridtypes.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "pages/power_drivetrain/model/wmicf.h"
#include "platform/qt/controlid.h"

using namespace wm_icf;

namespace cfgwmsettings {

using Page = CCfgWMSettings;

// The table of 52 x 26 cells in the middle of the page, its MAP axis left
// of it, its RPM axis under it.
constexpr int kCellWidth = 52;
constexpr int kCellHeight = 26;
constexpr int kAxisWidth = 60;
// Centres the table together with the axis and label to its left: (1024 - 832 + 60 + 30) / 2 =
// 141. The table then ends at 973, 51 short of the right edge, and the MAP label starts at 141 -
// 60 - 34 = 47.
constexpr int kGridLeft = (1024 - 16 * kCellWidth + kAxisWidth + 30) / 2;
constexpr int kGridTop = 110;
constexpr int kGridWidth = 16 * kCellWidth, kGridHeight = 16 * kCellHeight;

// The two labels without text get it in LoadPage, because it depends on the method and the
// pressure unit. The RPM axis covers 530 to 556, so its label, at 110 + 17 * 26 + 8 = 560, stays
// clear of it.
constexpr PageField kControls[] = {
    PageField::Background(QRect(0, 0, 1024, 768)),
    PageField::Label(Page::kHeadingId, "Water/Methanol Injection Settings", QRect(kGridLeft, 20, kGridWidth, 30),
                     LabelStyle::Heading, orv::StringAlignmentCenter),
    PageField::PlainLabel(Page::kMethodLabelId, nullptr, QRect(kGridLeft, 64, kGridWidth, 24)).Help("#InjModeType"),
    PageField::PlainLabel(Page::kMapLabelId, nullptr, QRect(kGridLeft - kAxisWidth - 34, kGridTop, 26, kGridHeight), 90)
        .Help("#YAxis"),
    PageField::PlainLabel(Page::kRpmLabelId, "Engine RPM",
                          QRect(kGridLeft, kGridTop + 17 * kCellHeight + 8, kGridWidth, 24))
        .Help("#XAxis"),
    PageField::Place(Page::kTablePlace, QRect(kGridLeft, kGridTop, kGridWidth, kGridHeight)),
    PageField::Place(Page::kMapAxisPlace, QRect(kGridLeft - kAxisWidth - 4, kGridTop, kAxisWidth, kGridHeight)),
    PageField::Place(Page::kRpmAxisPlace, QRect(kGridLeft, kGridTop + kGridHeight + 4, kGridWidth, kCellHeight)),
};

constexpr HelpAnchor kAnchors[] = {{Page::kTableId, "#Table"}, {Page::kRpmAxisId, "#XAxis"}, {Page::kMapAxisId, "#YAxis"}};

// The MAP axis, the RPM axis, then table row r (MAP breakpoint r).
constexpr UndoRange kUndo[] = {
    {0, kMapAxis, 4 * kPoints, UndoRange::kYAxisAt},
    {0, kRpmAxis, 4 * kPoints, UndoRange::kXAxisAt},
    UndoRange::Table(0, kTable, 4 * kPoints, kPoints, kPoints),
};

}  // namespace cfgwmsettings

CCfgWMSettings::CCfgWMSettings(QWidget* parent)
    : CCfgIcfPage(kDialogId, kPageId, IcfType::WaterMethanol, kSettingsPageRanges, parent) {
  m_strHelpTopic = "tuning/wm/wm_settings.htm";
  SetDefinitionsHelp("definitions/wm/wm_settings.htm", cfgwmsettings::kAnchors);
  // One stack for the table and both axes.
  DeclareUndoStack(0, {kTableId, kRpmAxisId, kMapAxisId});
  DeclareUndoRanges(cfgwmsettings::kUndo);
  DeclareFields(cfgwmsettings::kControls);
  BuildDeclaredControls();
  // The labels exist only after BuildDeclaredControls; LoadPage writes to both through these
  // pointers.
  m_methodLabel = Control<CGDIPLabel>(kMethodLabelId);
  m_methodLabel->m_bBold = 0;
  m_mapLabel = Control<CGDIPLabel>(kMapLabelId);
}

CCfgWMSettings::~CCfgWMSettings() = default;

bool CCfgWMSettings::OnInitDialog() {
  // The grids are made here and not in the constructor, so they must exist before LoadPage fills
  // them.
  m_table = MakeGrid(GridShape::Square, kTablePlace, kPoints, kTableId);
  m_rpmAxis = MakeGrid(GridShape::Row, kRpmAxisPlace, kPoints, kRpmAxisId);
  m_mapAxis = MakeGrid(GridShape::Column, kMapAxisPlace, kPoints, kMapAxisId);
  LoadPage();
  return true;
}

// Asks the preferences at each call, so the next load or edit follows a changed unit.
bool CCfgWMSettings::Psi() const { return Preferences().PressureIsPSI; }

// `first` is a byte offset: breakpoint 3 is read at first + 12. The values come in stored order,
// without the flip used for the MAP grid.
std::array<float, 16> CCfgWMSettings::Axis(std::size_t first) const {
  std::array<float, 16> axis{};
  const orv::cfg::ImageView wm = ConstImage();
  for (int i = 0; i < kPoints; ++i) axis[std::size_t(i)] = wm.F32(first + 4 * std::size_t(i));
  return axis;
}

// ---- writing the grids ----

void CCfgWMSettings::WriteCell(int gridRow, int column, float stored) {
  if (!m_table) return;
  const float shown = ShownCell(stored);
  m_table->FormatCellText(gridRow, column, "%.1f", double(shown));
  const orv::cfg::ImageView wm = ConstImage();
  // The colour comes from the shown value, the nozzle capacity and the total injector flow at the
  // moment of writing. A change in any of them becomes visible only when the cell is written
  // again.
  if (wm.I32(param::kMethod) == kFuelFlow) {
    const double total = GetDocument() ? GetDocument()->GetTotalInjectorFlow() : 0.0;
    m_table->SetCellBackColor(gridRow, column,
                              ExceedsCapacity(Capacity(wm), total, shown) ? kOverCapacity : kWithinCapacity);
  } else {
    // The duty-cycle method colours nothing (a colour left from before goes).
    m_table->SetCellBackColor(gridRow, column, kGridDefaultColor);
  }
}

void CCfgWMSettings::WriteGrids() {
  const orv::cfg::ImageView wm = ConstImage();
  const bool psi = Psi();
  for (int i = 0; i < kPoints; ++i) {
    // Turns the grid upside down against storage: grid row 0 shows breakpoint 15 and grid row 15
    // shows breakpoint 0.
    const int r = kPoints - 1 - i;
    const float map = wm.F32(MapAt(r));
    if (m_mapAxis) {
      if (psi)
        m_mapAxis->FormatCellText(i, 0, "%.1f", double(KpaToPsig(map)));
      else
        m_mapAxis->FormatCellText(i, 0, "%.0f", double(map));
    }
    // The same index serves as the RPM column, which is not flipped. This works because both axes
    // have kPoints entries.
    if (m_rpmAxis) m_rpmAxis->FormatCellText(0, i, "%.0f", double(wm.F32(RpmAt(i))));
    for (int c = 0; c < kPoints; ++c) WriteCell(i, c, wm.F32(Cell(r, c)));
  }
}

// Fills the cells before drawing the path and the cursor. The table is invalidated here only when
// no cursor was placed; otherwise the repaint is left to SetTracePoint.
void CCfgWMSettings::ShowTable() {
  WriteGrids();
  DrawOverlay();
  if (!PlaceCursor() && m_table) m_table->InvalidateGrid();
  for (CGridCtrl3D* g : {m_rpmAxis.data(), m_mapAxis.data()})
    if (g) g->InvalidateGrid();
}

int CCfgWMSettings::LoadPage() {
  if (!GetDocument()) return 1;
  const bool flow = ConstImage().I32(param::kMethod) == kFuelFlow;
  m_methodLabel->SetText(flow ? QStringLiteral("Fuel Flow (%)") : QStringLiteral("Duty Cycle (%)"));
  m_mapLabel->SetText(Psi() ? QStringLiteral("MAP [PSIA]") : QStringLiteral("MAP [kPa]"));
  ShowTable();
  return 1;
}

// ---- live point, cursor and overlay ----

bool CCfgWMSettings::DrawOverlay() {
  // Reset first, so that each early return reports that no path is drawn. The false result also
  // tells OnOverlayHint to hide the old line.
  m_overlayPoints = 0;
  const IDataLogSource* log = GetDataLog();
  if (!m_table || !log || !Preferences().ActivateOverlay || !GetDocument()) return false;
  std::vector<float> xs, ys;
  // Channel 2 is engine speed and channel 29 is MAP, the same pair the log cursor and the live
  // point use.
  if (!LoggedPath(*log, 2, 29, xs, ys)) return false;
  const std::array<float, 16> rpm = Axis(kRpmAxis), map = Axis(kMapAxis);
  m_table->DrawTraceLine(rpm.data(), map.data(), kPoints, xs.data(), ys.data(), int(xs.size()));
  m_overlayPoints = int(xs.size());
  return true;
}

bool CCfgWMSettings::PlaceCursor() {
  const IDataLogSource* log = GetDataLog();
  // While online the live frames move the same trace point, so the log cursor keeps away from it.
  if (!m_table || !log || IsEcuOnline() || !GetDocument()) return false;
  const auto point = LoggedCursorPoint(*log, 2, 29);
  if (!point) return false;
  const std::array<float, 16> rpm = Axis(kRpmAxis), map = Axis(kMapAxis);
  m_table->SetTracePoint(point->first, point->second, rpm.data(), map.data(), kPoints);
  return true;
}

bool CCfgWMSettings::OnLiveFrameHint() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_table) return true;
  const auto rpmValue = float(doc->GetChannelValue(2)), mapValue = float(doc->GetChannelValue(29));
  // A reading that is NaN or infinite leaves the last point where it was.
  if (!std::isfinite(rpmValue) || !std::isfinite(mapValue)) return true;
  const std::array<float, 16> rpm = Axis(kRpmAxis), map = Axis(kMapAxis);
  m_table->SetTracePoint(rpmValue, mapValue, rpm.data(), map.data(), kPoints);
  return true;
}

// ---- edits ----

void CCfgWMSettings::EditCell(int gridRow, int column) {
  const float v = typedvalue::ReadClamped(m_table->GetCellText(gridRow, column), 0, kCellMax);
  Image().SetF32(Cell(kPoints - 1 - gridRow, column), v);
  // Writes the cell's text again from the clamped value, so an out-of-range entry does not stay on
  // screen, and renews its colour.
  WriteCell(gridRow, column, v);
}

void CCfgWMSettings::EditMapCell(int gridRow) {
  CConfigDoc* doc = GetDocument();
  const int k = kPoints - 1 - gridRow;
  const double lo = doc->GetMapSensorMin(), hi = doc->GetMapSensorMax();
  if (!Psi()) {
    // In kPa the display and storage units agree, so the shared axis editor can work on the image
    // directly.
    EditAxisCell(*m_mapAxis, true, k, kMapAxis, kPoints, lo, hi, "%.0f");
    return;
  }
  // The axis is edited in psig and stored in kPa: the breakpoint and every
  // neighbour the editor moved go back through PsigToKpa; the others keep
  // their bytes (a round trip through psig would move them slightly).
  std::array<float, 16> kpa = Axis(kMapAxis), working{};
  for (int i = 0; i < kPoints; ++i) working[std::size_t(i)] = KpaToPsig(kpa[std::size_t(i)]);
  // EditRowAxisValue may move neighbours inside `working`; this copy is what shows afterwards
  // which ones changed.
  const std::array<float, 16> before = working;
  const float plo = typedvalue::ClampF(KpaToPsig(float(lo)), KpaToPsig(float(lo)), KpaToPsig(float(hi)));
  const float phi = typedvalue::ClampF(KpaToPsig(float(hi)), KpaToPsig(float(lo)), KpaToPsig(float(hi)));
  const float typed = typedvalue::ReadClamped(m_mapAxis->GetCellText(gridRow, 0), plo, phi);
  const float edited = m_mapAxis->EditRowAxisValue(k, typed, plo, phi, working.data(), "%.1f", kPoints);
  // The edited breakpoint is taken from the return value, held to the limits once more.
  working[std::size_t(k)] = typedvalue::ClampF(edited, plo, phi);
  orv::cfg::ImageRef wm = Image();
  for (int i = 0; i < kPoints; ++i) {
    const float w = working[std::size_t(i)];
    // The edited breakpoint is written even when it is unchanged, a neighbour only when it moved.
    // If editing entry 5 pushed entry 6, those two are written and the other fourteen are left
    // alone. The outer clamp, in kPa, holds a converted value that lands just beyond the sensor's
    // range.
    if (i == k || !(w == before[std::size_t(i)]))
      wm.SetF32(MapAt(i), typedvalue::ClampF(PsigToKpa(typedvalue::ClampF(w, plo, phi)), lo, hi));
  }
  m_mapAxis->FormatCellText(gridRow, 0, "%.1f", double(working[std::size_t(k)]));
}

long CCfgWMSettings::OnGridEvent(const GridNotifyInfo& info) {
  // The range test relies on the three grid ids being consecutive, 900 to 902, with the table
  // first and the MAP axis last.
  if (info.controlId < kTableId || info.controlId > kMapAxisId || !GetDocument() || !m_table) return 0;
  if (info.code == GVN_TABLECHANGED) {
    Commit();
    return 0;
  }
  if (info.code != GVN_CELLEDITED) return 0;
  const bool row = info.row >= 0 && info.row < kPoints, column = info.column >= 0 && info.column < kPoints;
  if (info.controlId == kTableId && row && column) {
    // The snapshot has to be taken before EditCell, while the image still holds the old value. The
    // axis branches keep the same order.
    if (IsCaptureOf(kTableId)) SaveUndoState(kTableId);
    EditCell(info.row, info.column);
  } else if (info.controlId == kRpmAxisId && info.row == 0 && column && m_rpmAxis) {
    if (IsCaptureOf(kRpmAxisId)) SaveUndoState(kRpmAxisId);
    EditAxisCell(*m_rpmAxis, false, info.column, kRpmAxis, kPoints, 0, kRpmMax, "%.0f");
    // The path is drawn relative to the breakpoints, so moving one shifts it even though the log
    // is unchanged.
    DrawOverlay();
  } else if (info.controlId == kMapAxisId && info.column == 0 && row && m_mapAxis) {
    if (IsCaptureOf(kMapAxisId)) SaveUndoState(kMapAxisId);
    EditMapCell(info.row);
    DrawOverlay();
  }
  return 0;
}
