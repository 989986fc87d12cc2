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
#include "app/workspace/place.h"
#include "pages/system_io/core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/typedcell.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using page::Place;
using A = CCfgSystemClosedLoopAdvanced;
using namespace system_icf;

namespace {

constexpr system_io::AnchorRange kCfgsystemclosedloopadvancedRanges[] = {
    {900, 900, "#GainMult"},     {1010, 1011, "#GainMult"},   {3449, 3449, "#GainMult"},
    {3432, 3433, "#BasePI"},     {3440, 3441, "#BasePI"},     {3434, 3434, "#RichAFOffset"},
    {3439, 3439, "#RichAFOffset"}, {3444, 3445, "#RichAFOffset"}, {3435, 3436, "#LeanPI"},
    {3442, 3443, "#LeanPI"},     {3437, 3438, "#RichPI"},     {3446, 3447, "#RichPI"},
    {3448, 3448, "#Control"},
};
constexpr auto kCfgsystemclosedloopadvancedAnchors = system_io::ExpandAnchors<system_io::CountAnchors(kCfgsystemclosedloopadvancedRanges)>(kCfgsystemclosedloopadvancedRanges);

// The eight terms in the order the page loads them, and the caption on the
// left of each.
constexpr PageField kTerms[] = {
    {A::kBasePId, kBaseP, 0, 100, 0.1f, "%.1f"},
    {A::kBaseIId, kBaseI, 0, 100, 0.1f, "%.1f"},
    {A::kLeanOffsetId, kLeanOffset, 0, 10, 0.1f, "%.1f"},
    {A::kLeanPId, kLeanP, 0, 100, 0.1f, "%.1f"},
    {A::kLeanIId, kLeanI, 0, 100, 0.1f, "%.1f"},
    {A::kRichOffsetId, kRichOffset, 0, 10, 0.1f, "%.1f"},
    {A::kRichPId, kRichP, 0, 100, 0.1f, "%.1f"},
    {A::kRichIId, kRichI, 0, 100, 0.1f, "%.1f"},
};
struct Caption {
  int label;
  const char* text;
};
constexpr Caption kCaptions[] = {
    {3440, "Base P"}, {3441, "Base I"}, {3444, "Lean A/F Offset Above\nTarget to Enable"}, {3442, "Lean P"},
    {3443, "Lean I"}, {3445, "Rich A/F Offset Below\nTarget to Enable"}, {3446, "Rich P"}, {3447, "Rich I"},
};

constexpr QRect kGridRect(44, 196, 17 * 56 + 2, 9 * 26 + 2);

constexpr ImageRange kAdvancedBlockRanges[] = {kAdvancedBlock};

}  // namespace

CCfgSystemClosedLoopAdvanced::CCfgSystemClosedLoopAdvanced(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, kAdvancedBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_closed_loop_advanced.htm";
  SetDefinitionsHelp("definitions/system/system_closed_loop_advanced.htm", kCfgsystemclosedloopadvancedAnchors);
  DeclareFields(kTerms);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, kGridRect.bottom() + 40));
  Place(new CGDIPFrame(this, QStringLiteral("CLOSED LOOP CONTROL TERMS")), 3448, QRect(10, 10, 1004, 142));
  Place(new CGDIPFrame(this, QStringLiteral("CLOSED LOOP RPM BASED GAIN MULTIPLIER")), 3449,
        QRect(10, 160, 1004, kGridRect.bottom() + 32 - 160));
  // Three columns: base, lean and rich; P, I and (for lean and rich) the
  // offset that switches to the pair.
  // Base P, Base I | lean offset, Lean P, Lean I | rich offset, Rich P, Rich I
  const int columnX[3] = {20, 350, 680};
  const int columnOf[8] = {0, 0, 1, 1, 1, 2, 2, 2};
  const int rowIn[8] = {0, 1, 0, 1, 2, 0, 1, 2};
  for (int k = 0; k < 8; ++k) {
    const PageField& t = kTerms[k];
    const int x = columnX[columnOf[k]];
    const int y = 36 + 36 * rowIn[k];
    Place(new CGDIPGlowLabel(this, QString::fromLatin1(kCaptions[k].text)), kCaptions[k].label,
          QRect(x, y - 4, 150, 32));
    auto* e = Place(new CNumericEdit(this, t.id), t.id, QRect(x + 156, y, 150, 22));
    connect(e, &CNumericEdit::nenChanged, this, [this](int cid, double v) { OnNumericChanged(cid, v); });
  }
  m_yLabel = Place(new CGDIPLabel(this), kYLabelId,
                   QRect(kGridRect.left() - 24, kGridRect.top(), 20, kGridRect.height() - 26));
  m_xLabel =
      Place(new CGDIPLabel(this), kXLabelId, QRect(kGridRect.left(), kGridRect.bottom() + 4, kGridRect.width(), 22));
  SetPlaceholderRect(kPlaceGrid, kGridRect);
  m_frame->lower();
}

CCfgSystemClosedLoopAdvanced::~CCfgSystemClosedLoopAdvanced() = default;

bool CCfgSystemClosedLoopAdvanced::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  SetupDeclaredFields();
  for (const Caption& c : kCaptions) {
    auto* l = orv::FindControl<CGDIPGlowLabel>(this, c.label);
    SetupTextLabel(*l, l->GetText(), orv::StringAlignmentFar);
  }
  m_yLabel->SetText(Prefs().PressureIsPSI ? QStringLiteral("MAP (PSIA)") : QStringLiteral("MAP (kPa)"));
  m_yLabel->m_fAngle = 90.0f;
  m_yLabel->ResetBuffers();
  m_xLabel->SetText(QStringLiteral("Engine RPM"));
  DropGrids(m_grid);
  m_grid = new CGridCtrlFixedAxis(this);
  m_grid->Create9x17(this, PlaceholderRect(kPlaceGrid), kGridId);
  m_grid->m_fClearValue = 0.0f;
  m_grid->show();
  LoadPage();
  return true;
}

std::ptrdiff_t CCfgSystemClosedLoopAdvanced::GainOffset(int row, int column) {
  if (row < 0 || row > 7 || column < 1 || column > 16) return -1;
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
  if (!m_grid || !sys.Fits(kAdvancedBlock.offset, kAdvancedBlock.length)) return;
  const bool psi = Prefs().PressureIsPSI;
  for (int c = 0; c < 16; ++c)
    m_grid->FormatCellText(8, c + 1, "%.0f", static_cast<double>(kRpmAxis[static_cast<std::size_t>(c)]));
  for (int i = 0; i < 8; ++i) {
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
  if (Prefs().PressureIsPSI) map = KpaToPsig(map);
  if (std::isfinite(rpm) && std::isfinite(map)) m_grid->SetTracePoint(rpm, map);
}

int CCfgSystemClosedLoopAdvanced::OnConfigNotify(int hint) {
  constexpr int kMapChannel = 29;
  switch (hint) {
    case cfgpage::kHintOverlay: {
      std::vector<float> xs, ys;
      if (!m_grid) return 1;
      if (basetable::ReadLogPath(kMapChannel, xs, ys))
        m_grid->DrawTraceLineLabeled(kRpmAxis.data(), kMapAxis.data(), xs.data(), ys.data(),
                                     static_cast<int>(xs.size()));
      else
        m_grid->HideTraceLine();
      return 1;
    }
    case cfgpage::kHintLogCursor:
      if (const auto point = basetable::LogCursorPoint(kMapChannel, IsEcuOnline()))
        SetMark(point->first, point->second);
      return 1;
    case cfgpage::kHintOffline:
      if (m_grid && m_grid->IsTracePointShown()) {
        m_grid->HideTracePoint();
        m_grid->InvalidateGrid();
      }
      return 1;
    case cfgpage::kHintLiveFrameShown:
      // The gain table stands on MAP whatever the load sensing.
      if (const std::optional<float> rpm = LiveValue(2), map = LiveValue(kMapChannel); rpm && map) SetMark(*rpm, *map);
      return 1;
    default: break;
  }
  if (IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

// ---- undo: the 128 gains at bytes 248 to 759 of the snapshot ----

void CCfgSystemClosedLoopAdvanced::SaveUndoState(int) {
  const orv::cfg::ImageRef sys = Image();
  if (!sys.Fits(kGains, 512)) return;
  UndoSnapshot snapshot;
  std::memcpy(snapshot.Bytes() + 248, sys.data() + kGains, 512);
  PushUndoSnapshot(0, snapshot);
}

void CCfgSystemClosedLoopAdvanced::UndoLast(int) {
  orv::cfg::ImageRef sys = Image();
  UndoSnapshot snapshot;
  if (!sys.Fits(kGains, 512) || !PopUndoSnapshot(0, snapshot)) return;
  std::memcpy(sys.data() + kGains, snapshot.Bytes() + 248, 512);
  FillGainGrid();
  Commit();
}

// ---- handlers ----

void CCfgSystemClosedLoopAdvanced::OnNumericChanged(int controlId, double value) {
  StoreDeclaredField(controlId, value, true);
  Commit();
}

long CCfgSystemClosedLoopAdvanced::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId) return 0;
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
  if (IsUndoCapture(0)) SaveUndoState(kGridId);
  sys.SetF32(static_cast<std::size_t>(at), system_io::TypedCellValue(*m_grid, row, column, 0.0f, kGainMax, "%.2f"));
}
