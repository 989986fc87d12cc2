/*
 * Edits the 16-point curve from pedal position to throttle position in the drive-by-wire image,
 * through a graph and a row of cells. An edit in either view saves the undo state, passes through
 * LimitPedalPoint, is stored, and then updates the other view from the image. OnInitDialog makes
 * the row and hands over to SelectView, which sets up the axes, loads the curve and empties the
 * undo stack. The live or logged pedal value places a mark in both views.
 */
#include "pages/power_drivetrain/cfgdbw.h"

#include <cmath>

#include "configdoc/configdoc.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/small_controls.h"
#include "pages/power_drivetrain/model/dbwicf.h"
#include "pages/power_drivetrain/model/typedvalue.h"
#include "platform/qt/controlid.h"

using namespace dbw_icf;

namespace cfgdbw {

using Page = CCfgDBW;
constexpr int kGraphId = 907;

// The view button, the heading, the value row over the graph.
constexpr PageField kControls[] = {
    PageField::Background(QRect(2, 2, 900, 600)),
    PageField::ViewButton(Page::kViewId, "Pedal vs Throttle", QRect(14, 12, 220, 34)).Help("#PedalVsThrottle"),
    PageField::Label(Page::kHeadingId, nullptr, QRect(14, 56, 872, 24), LabelStyle::Heading, orv::StringAlignmentCenter)
        .Help("#PedalVsThrottleYAxis"),
    PageField::Place(Page::kGridPlace, QRect(14, 86, 872, 24)),
    PageField::Custom(kGraphId, MakeGraph<CGDIPGraph, kGraphId>, QRect(14, 118, 872, 470)).Help("#PedalVsThrottleGraph"),
};

constexpr HelpAnchor kAnchors[] = {{Page::kGridId, "#PedalVsThrottleYAxis"}};

// The curve in an undo snapshot: the first row of its table.
constexpr UndoRange kUndo[] = {{0, kPedal, 4 * kPoints, UndoRange::kRowsAt, Page::kViewId}};

// The pedal positions are computed and not stored, so the page has no breakpoint row to edit and
// undo covers only the throttle values.
std::array<float, kPoints> Breakpoints() {
  std::array<float, kPoints> x{};
  for (int i = 0; i < kPoints; ++i) x[static_cast<std::size_t>(i)] = PedalBreakpoint(i);
  return x;
}

}  // namespace cfgdbw

CCfgDBW::CCfgDBW(QWidget* parent) : CCfgIcfPage(kDialogId, kPageId, IcfType::DriveByWire, kPedalPageRanges, parent) {
  m_strHelpTopic = "tuning/dbw/dbw_settings.htm";
  SetDefinitionsHelp("definitions/dbw/dbw_settings.htm", cfgdbw::kAnchors);
  DeclareFields(cfgdbw::kControls);
  DeclareUndoRanges(cfgdbw::kUndo);
  BuildDeclaredControls();
  m_heading = Control<CGDIPGlowLabel>(kHeadingId);
  m_graph = Control<CGDIPGraph>(cfgdbw::kGraphId);
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  // Set here so that LoadPage passes its view check even before SelectView has run.
  m_nViewId = kViewId;
}

CCfgDBW::~CCfgDBW() = default;

bool CCfgDBW::OnInitDialog() {
  m_graph->EnablePointTips();
  // Any row from an earlier run is dropped first, so two rows never share kGridId.
  DropGrids(m_grid);
  m_grid = new CGridCtrl3D(this);
  m_grid->CreateRow16(this, PlaceholderRect(kGridPlace), kGridId);
  m_grid->show();
  SelectView();
  return true;
}

// Runs at start and again whenever the view button is pressed. The button therefore reloads the
// curve from the image and also discards the undo history, while stored values stay unchanged.
void CCfgDBW::SelectView() {
  m_nViewId = kViewId;
  m_graph->SetTitle(std::string());
  m_graph->SetXAxis("Pedal Position", "%", "%.0f", "%.0f", 0, 100, true, true, false, nullptr);
  m_graph->SetYAxis("Throttle Position", "%", "%.1f", "%.0f", 0, 100, true, true, false, 1);
  if (m_grid) m_grid->m_fClearValue = 0.0f;
  m_heading->SetText(QStringLiteral("Throttle Position (%)"));
  LoadPage();
  ClearUndo(0);
}

std::array<float, kPoints> CCfgDBW::Curve() const {
  std::array<float, kPoints> values{};
  const orv::cfg::ImageView dbw = ConstImage();
  for (int i = 0; i < kPoints; ++i) values[static_cast<std::size_t>(i)] = dbw.F32(PedalPoint(i));
  return values;
}

void CCfgDBW::WriteGrid(const std::array<float, kPoints>& values) {
  if (!m_grid) return;
  for (int i = 0; i < kPoints; ++i) m_grid->FormatCellText(0, i, "%.1f", static_cast<double>(values[static_cast<std::size_t>(i)]));
}

int CCfgDBW::LoadPage() {
  if (!GetDocument()) return 1;
  if (m_nViewId == kViewId) {
    const std::array<float, kPoints> values = Curve();
    m_graph->SetYValues(values.data(), true, true);
    WriteGrid(values);
  }
  // WriteGrid only sets cell texts and does not ask for a repaint. Placing the log mark updates
  // the row; when there is no logged value to mark, the row is invalidated here instead.
  if (!MarkLogCursor() && m_grid) m_grid->InvalidateGrid();
  Control(kViewId)->update();
  return 1;
}

void CCfgDBW::ShowMarks(float pedal) {
  m_graph->SetLiveValue(pedal);
  if (!m_grid) return;
  const std::array<float, kPoints> x = cfgdbw::Breakpoints();
  // The row receives the breakpoints along with the pedal value so that the mark can be placed
  // among its 16 cells.
  m_grid->SetTracePoint(pedal, 0.0f, x.data(), nullptr, kPoints);
}

void CCfgDBW::HideMarks() {
  m_graph->HideLiveValue();
  if (m_grid) m_grid->HideTracePoint();
}

// Returns whether a mark was placed, which LoadPage uses to decide on the repaint. With no logged
// value the existing marks are left alone.
bool CCfgDBW::MarkLogCursor() {
  const std::optional<float> pedal = LoggedValue(kChannelPedal);
  if (!pedal) return false;
  ShowMarks(*pedal);
  return true;
}

bool CCfgDBW::OnLiveFrameHint() {
  // A frame without a pedal value keeps the last marks; they are removed by OnOfflineHint.
  if (const std::optional<float> pedal = LiveValue(kChannelPedal)) ShowMarks(*pedal);
  return true;
}

long CCfgDBW::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId || !m_grid || !GetDocument()) return 0;
  OnValueRowEvent(info, kPoints, [this](int column) {
    const double typed = typedvalue::Read(m_grid->GetCellText(0, column));
    // The snapshot has to precede SetF32, or undo would bring back the edited curve.
    if (IsUndoCapture(0)) SaveUndoState(kGridId);
    if (m_nViewId != kViewId) return;
    // The limit depends on the column, so the cell is rewritten from v and not from the typed
    // number; the cell and the image then agree to one decimal.
    const float v = LimitPedalPoint(column, typed);
    m_grid->FormatCellText(0, column, "%.1f", static_cast<double>(v));
    Image().SetF32(PedalPoint(column), v);
    const std::array<float, kPoints> values = Curve();
    m_graph->SetYValues(values.data(), false, false);
  });
  return 0;
}

void CCfgDBW::OnGraphChanged(int controlId) {
  if (controlId != cfgdbw::kGraphId || !GetDocument()) return;
  if (IsUndoCapture(0)) SaveUndoState(cfgdbw::kGraphId);
  if (m_nViewId == kViewId) {
    std::array<float, kPoints> shown{};
    m_graph->GetYValues(shown.data());
    // Records whether any point had to be altered. If none was, the graph already shows what is
    // stored and is not set again; if one was, the graph is corrected from the image.
    bool limited = false;
    orv::cfg::ImageRef dbw = Image();
    for (int i = 0; i < kPoints; ++i) {
      const float v = LimitPedalPoint(i, shown[static_cast<std::size_t>(i)]);
      if (v != shown[static_cast<std::size_t>(i)]) limited = true;
      dbw.SetF32(PedalPoint(i), v);
    }
    const std::array<float, kPoints> values = Curve();
    if (limited) m_graph->SetYValues(values.data(), false, false);
    WriteGrid(values);
  }
  if (m_grid) m_grid->InvalidateGrid();
  // Commit comes after all points are stored, so that the curve is committed as a whole.
  Commit();
}
