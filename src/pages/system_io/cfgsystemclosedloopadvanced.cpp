/*
 * Edits the controller terms and the gain table of the advanced System block, with the image as
 * the only store. Constant tables declare the controls, help anchors and undo range; the
 * constructor registers them and OnInitDialog adds the grid, then loads. LoadPage copies image to
 * screen and the edit handlers copy screen to image. GainOffset is the single mapping between grid
 * cells and image bytes, used for filling and for storing alike. The hint handlers only draw over
 * the grid: the logged path, and one lens that the log cursor and the live values share through
 * SetMark.
 */
#include "pages/system_io/cfgsystemclosedloopadvanced.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/fuel_spark_idle_sensors/basetablegrids.h"
#include "pages/base/place.h"
#include "pages/system_io_core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/typedcell.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using namespace system_icf;

namespace cfgsystemclosedloopadvanced {

using Page = CCfgSystemClosedLoopAdvanced;

// Seventeen columns of 56 pixels (labels and 16 speeds) by nine rows of 26 (eight pressures and
// the axis), with 2 pixels over: 954 x 236. The group and background heights below are derived
// from its bottom edge.
constexpr QRect kGridRect(44, 196, 17 * 56 + 2, 9 * 26 + 2);

// Three columns of terms: base, lean and rich; P, I and (for lean and rich)
// the offset that switches to the pair. Each term's caption on its left.
constexpr PageField Term(int id, std::size_t word, float max, int labelId, const char* caption, int column, int row,
                         const char* anchor) {
  // Column 2, row 1 gives x = 680 and y = 72, so the field starts at 836. The caption starts 4
  // pixels higher and is 32 high to hold two lines.
  const int x = 20 + 330 * column, y = 36 + 36 * row;
  return PageField::Number(id, word, 0, max, 0.1f, "%.1f")
      .At(QRect(x + 156, y, 150, 22))
      .Labelled(labelId, caption, QRect(x, y - 4, 150, 32))
      .Help(anchor);
}

// In the order the page loads them; a value typed out of its range is held
// to it.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 1018, kGridRect.bottom() + 40)),
    PageField::Group(3448, "CLOSED LOOP CONTROL TERMS", QRect(10, 10, 1004, 142)).Help("#Control"),
    PageField::Group(3449, "CLOSED LOOP RPM BASED GAIN MULTIPLIER", QRect(10, 160, 1004, kGridRect.bottom() + 32 - 160))
        .Help("#GainMult"),
    Term(Page::kBasePId, kBaseP, 100, 3440, "Base P", 0, 0, "#BasePI"),
    Term(Page::kBaseIId, kBaseI, 100, 3441, "Base I", 0, 1, "#BasePI"),
    Term(Page::kLeanOffsetId, kLeanOffset, 10, 3444, "Lean A/F Offset Above\nTarget to Enable", 1, 0, "#RichAFOffset"),
    Term(Page::kLeanPId, kLeanP, 100, 3442, "Lean P", 1, 1, "#LeanPI"),
    Term(Page::kLeanIId, kLeanI, 100, 3443, "Lean I", 1, 2, "#LeanPI"),
    Term(Page::kRichOffsetId, kRichOffset, 10, 3445, "Rich A/F Offset Below\nTarget to Enable", 2, 0, "#RichAFOffset"),
    Term(Page::kRichPId, kRichP, 100, 3446, "Rich P", 2, 1, "#RichPI"),
    Term(Page::kRichIId, kRichI, 100, 3447, "Rich I", 2, 2, "#RichPI"),
    PageField::PlainLabel(Page::kYLabelId, nullptr,
                          QRect(kGridRect.left() - 24, kGridRect.top(), 20, kGridRect.height() - 26), 90),
    PageField::PlainLabel(Page::kXLabelId, "Engine RPM",
                          QRect(kGridRect.left(), kGridRect.bottom() + 4, kGridRect.width(), 22)),
    PageField::Place(Page::kPlaceGrid, kGridRect),
};

// The gain table and its titles.
constexpr HelpAnchor kAnchors[] = {{Page::kGridId, "#GainMult"}, {Page::kYLabelId, "#GainMult", 0, Page::kXLabelId}};

// The 128 gains at bytes 248 to 759 of a snapshot.
constexpr UndoRange kUndo[] = {{0, kGains, 512, UndoRange::kRowsAt}};

constexpr ImageRange kRanges[] = {kAdvancedBlock};

}  // namespace cfgsystemclosedloopadvanced

CCfgSystemClosedLoopAdvanced::CCfgSystemClosedLoopAdvanced(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, cfgsystemclosedloopadvanced::kRanges, parent) {
  m_strHelpTopic = "tuning/system/system_closed_loop_advanced.htm";
  SetDefinitionsHelp("definitions/system/system_closed_loop_advanced.htm", cfgsystemclosedloopadvanced::kAnchors);
  DeclareFields(cfgsystemclosedloopadvanced::kControls);
  DeclareUndoRanges(cfgsystemclosedloopadvanced::kUndo);
  // Comes last, because it builds from what was declared above.
  BuildDeclaredControls();
}

CCfgSystemClosedLoopAdvanced::~CCfgSystemClosedLoopAdvanced() = default;

bool CCfgSystemClosedLoopAdvanced::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  // The declaration leaves this caption null, since the pressure unit is a preference known only
  // at run time.
  Control<CGDIPLabel>(kYLabelId)->SetText(Preferences().PressureIsPSI ? QStringLiteral("MAP (PSIA)")
                                                                : QStringLiteral("MAP (kPa)"));
  DropGrids(m_grid);
  m_grid = new CGridCtrlFixedAxis(this);
  m_grid->Create9x17(this, PlaceholderRect(kPlaceGrid), kGridId);
  m_grid->m_fClearValue = 0.0f;
  m_grid->show();
  // The grid must exist by now: FillGainGrid returns at once while m_grid is null.
  LoadPage();
  return true;
}

std::ptrdiff_t CCfgSystemClosedLoopAdvanced::GainOffset(int row, int column) {
  if (row < 0 || row > 7 || column < 1 || column > 16) return -1;
  // Rows are stored lowest pressure first but shown highest on top, hence 7 - row. A row is 16
  // floats, 64 bytes: cell (0, 1) lies at kGains + 448 and cell (7, 16) at kGains + 60.
  return static_cast<std::ptrdiff_t>(kGains + 64 * static_cast<std::size_t>(7 - row) +
                                     4 * static_cast<std::size_t>(column - 1));
}

// ---- the page contract ----

int CCfgSystemClosedLoopAdvanced::LoadPage() {
  const orv::cfg::ImageRef sys = Image();
  if (!sys.Fits(kAdvancedBlock.offset, kAdvancedBlock.length)) return 1;
  // Loading shows the stored terms; it is no edit (nothing marked or sent).
  LoadDeclaredFields();
  FillGainGrid();
  return 1;
}

void CCfgSystemClosedLoopAdvanced::FillGainGrid() {
  const orv::cfg::ImageRef sys = Image();
  // Also runs after an undo, so it rewrites the axis texts and all gains from the image and relies
  // on nothing already in the cells.
  if (!m_grid || !sys.Fits(kAdvancedBlock.offset, kAdvancedBlock.length)) return;
  const bool psi = Preferences().PressureIsPSI;
  for (int c = 0; c < 16; ++c)
    m_grid->FormatCellText(8, c + 1, "%.0f", static_cast<double>(kRpmAxis[static_cast<std::size_t>(c)]));
  for (int i = 0; i < 8; ++i) {
    // Row 0 takes the last axis value, 98, and row 7 the first, 0, matching the row flip in
    // GainOffset. Rows and columns stay in its valid range here, so the cast below never meets -1.
    const float map = kMapAxis[static_cast<std::size_t>(7 - i)];
    if (psi) m_grid->FormatCellText(i, 0, "%.1f", static_cast<double>(KpaToPsig(map)));
    else m_grid->FormatCellText(i, 0, "%.0f", static_cast<double>(map));
    for (int c = 1; c <= 16; ++c)
      m_grid->FormatCellText(i, c, "%.2f", static_cast<double>(sys.F32(static_cast<std::size_t>(GainOffset(i, c)))));
  }
  m_grid->InvalidateGrid();
}

void CCfgSystemClosedLoopAdvanced::SetMark(float rpm, float map) {
  if (!m_grid) return;
  if (Preferences().PressureIsPSI) map = KpaToPsig(map);
  // A value that is not finite leaves the lens where it was.
  if (std::isfinite(rpm) && std::isfinite(map)) m_grid->SetTracePoint(rpm, map);
}

// The gain table stands on MAP whatever the load sensing.
namespace cfgsystemclosedloopadvanced {
// Shared by the path, the cursor and the live mark, so that all three read the same load.
constexpr int kMapChannel = 29;
}  // namespace cfgsystemclosedloopadvanced

bool CCfgSystemClosedLoopAdvanced::OnOverlayHint() {
  std::vector<float> xs, ys;
  if (!m_grid) return true;
  // Without a path to draw, the line from an earlier log is hidden instead of being left standing.
  if (basetable::ReadLogPath(*this, cfgsystemclosedloopadvanced::kMapChannel, xs, ys))
    m_grid->DrawTraceLineLabeled(kRpmAxis.data(), kMapAxis.data(), xs.data(), ys.data(), static_cast<int>(xs.size()));
  else
    m_grid->HideTraceLine();
  return true;
}

bool CCfgSystemClosedLoopAdvanced::OnLogCursorHint() {
  if (const auto point = basetable::LogCursorPoint(cfgsystemclosedloopadvanced::kMapChannel, IsEcuOnline()))
    SetMark(point->first, point->second);
  return true;
}

bool CCfgSystemClosedLoopAdvanced::OnOfflineHint() {
  // Redraws only when a lens was showing, so repeated offline hints cost nothing.
  if (m_grid && m_grid->IsTracePointShown()) {
    m_grid->HideTracePoint();
    m_grid->InvalidateGrid();
  }
  return true;
}

bool CCfgSystemClosedLoopAdvanced::OnLiveFrameHint() {
  // Both values must be present; with either missing the lens keeps its last place.
  if (const std::optional<float> rpm = LiveValue(2), map = LiveValue(cfgsystemclosedloopadvanced::kMapChannel);
      rpm && map)
    SetMark(*rpm, *map);
  return true;
}

// ---- handlers ----

void CCfgSystemClosedLoopAdvanced::OnFieldEdited(const PageField& field, double value) {
  // A value typed out of its range is held to it; the edit ends either way.
  StoreDeclaredField(field.id, value, true);
  Commit();
}

long CCfgSystemClosedLoopAdvanced::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId) return 0;
  // A cell edit only stores its value; the commit belongs to the table-changed notice.
  if (info.code == GVN_CELLEDITED) OnCellEdited(info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void CCfgSystemClosedLoopAdvanced::OnCellEdited(int row, int column) {
  // The axis row and the label column stand for no gain: typing there keeps
  // the text until the next fill and stores nothing.
  const std::ptrdiff_t at = GainOffset(row, column);
  orv::cfg::ImageRef sys = Image();
  if (!m_grid || at < 0 || !sys.Fits(static_cast<std::size_t>(at), 4)) return;
  // The undo state is saved before the write below, so that it holds the old gain.
  if (IsUndoCapture(0)) SaveUndoState(kGridId);
  sys.SetF32(static_cast<std::size_t>(at), system_io::TypedCellValue(*m_grid, row, column, 0.0f, kGainMax, "%.2f"));
}
