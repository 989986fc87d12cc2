/*
 * Passes page events to one CGearCurveEditor per page, so the pages here differ only in their
 * constant tables of views, controls and help anchors. The constructor builds the controls and
 * then the editor; OnInitDialog initialises the editor and selects the first view, and from then
 * on loads, transfers, selection changes and grid events go to it. A view button puts another
 * CurveSpec into that same editor, so all views of a page share its controls.
 */
#include "pages/power_drivetrain/cfgtranscurves.h"

#include "controls/widgets/gdip_buttons.h"

using namespace transmission_icf;
using gearcurves::CurveSpec;
using gearcurves::Labels;

namespace cfgtranscurves {

// View id 0 marks a view without a button: LoadPage looks none up for it. With kAccumAxis as the
// sensor field, the X axis texts stay null and the limits 0; kTorqueView has no sensor and spells
// them out.
constexpr CurveSpec kAccumView = {
    0, Accumulator(0), kMaxGears, Labels::Gears, kAccumAxis,
    nullptr, nullptr, 0, 0, 0,
    "Duty Cycle", "%", 0, 100, 0.0f, "Duty Cycle (%)", kChannelGear, kAccumulatorRange,
    "%.0f", true, false};

constexpr CurveSpec kTorqueView = {
    CCfgTransmissionAdvanced::kViewId, TorqueCurve(0), kMaxShifts, Labels::Shifts, gearcurves::kNoSensor,
    "Time", "sec", 0, 1, kChannelTorqueTime,
    "Timing", "\xB0", 0, 10, 0.0f, "Timing (\xB0)", -1, kTorqueRange,
    "%.1f", true, true};

// The curve fills the page; under a view button when the page has one.
constexpr PageField kBackground = PageField::Background(QRect(2, 2, 900, 600));
constexpr auto kAccumControls = JoinControls(std::array{kBackground}, gearcurves::Controls(QRect(14, 12, 872, 582)));
// The button ends at y = 12 + 34 = 46 and the editor starts at 56; its height of 538 takes it down
// to 594, the same bottom edge as on the accumulator page (12 + 582).
constexpr auto kTorqueControls =
    JoinControls(std::array{kBackground, PageField::ViewButton(CCfgTransmissionAdvanced::kViewId, "Torque Management",
                                                               QRect(14, 12, 220, 34))},
                 gearcurves::Controls(QRect(14, 56, 872, 538)));

constexpr const CurveSpec* kAccumViews[] = {&kAccumView};
constexpr const CurveSpec* kTorqueViews[] = {&kTorqueView};

constexpr HelpAnchor kAccumAnchors[] = {
    {900, "#YAxis"}, {1607, "#YAxis"}, {907, "#Graph"}, {2920, "#CurrentGear"}, {2921, "#CurrentGear"},
};
constexpr HelpAnchor kTorqueAnchors[] = {
    {900, "#TorqueYAxis"},        {1607, "#TorqueYAxis"},       {907, "#TorqueGraph"},
    {1005, "#Torque"},            {1715, "#Torque"},            {2920, "#TorqueCurrentGear"},
    {2921, "#TorqueCurrentGear"},
};

}  // namespace cfgtranscurves

// `views` must not be empty, since front() is read here and again in OnInitDialog. The base gets
// no image ranges; UndoRangesOf takes them from the editor instead.
CCfgTransmissionCurveView::CCfgTransmissionCurveView(int dialogId, int pageId,
                                                     std::span<const CurveSpec* const> views,
                                                     std::span<const PageField> controls, QWidget* parent)
    : CCfgTransmissionPage(dialogId, pageId, std::span<const ImageRange>(), parent), m_views(views) {
  DeclareFields(controls);
  BuildDeclaredControls();
  m_editor = new CGearCurveEditor(*this);
  m_nViewId = views.front()->viewId;
}

bool CCfgTransmissionCurveView::OnInitDialog() {
  m_editor->Init();
  m_editor->SelectView(*m_views.front());
  return true;
}

void CCfgTransmissionCurveView::OnViewButton(int viewId) {
  // An id that matches no view leaves the current one selected.
  for (const CurveSpec* view : m_views)
    if (view->viewId == viewId) m_editor->SelectView(*view);
}

void CCfgTransmissionCurveView::OnControlCommand(int id) {
  if (id == gearcurves::kSelectId) m_editor->OnSelectionChanged();
}

int CCfgTransmissionCurveView::LoadPage() {
  m_editor->Load();
  for (const CurveSpec* view : m_views)
    if (auto* button = view->viewId ? Control<CGDIPCfgButton>(view->viewId) : nullptr) button->update();
  return 1;
}

int CCfgTransmissionCurveView::TransferPage(int retrieve) {
  m_editor->Transfer(retrieve);
  return 1;
}

// The curves use undo stack 0 only; another stack number gets an empty list.
std::vector<UndoRange> CCfgTransmissionCurveView::UndoRangesOf(int stack) const {
  return stack == 0 ? m_editor->UndoRanges() : std::vector<UndoRange>{};
}

long CCfgTransmissionCurveView::OnGridEvent(const GridNotifyInfo& info) {
  m_editor->OnGridEvent(info);
  return 0;
}

CCfgTransmissionAccumPressure::CCfgTransmissionAccumPressure(QWidget* parent)
    : CCfgTransmissionCurveView(kDialogId, kPageId, cfgtranscurves::kAccumViews, cfgtranscurves::kAccumControls,
                                parent) {
  m_strHelpTopic = "tuning/trans/trans_accumulator_pressure.htm";
  SetDefinitionsHelp("definitions/trans/trans_accumulator_pressure.htm", cfgtranscurves::kAccumAnchors);
}

CCfgTransmissionAdvanced::CCfgTransmissionAdvanced(QWidget* parent)
    : CCfgTransmissionCurveView(kDialogId, kPageId, cfgtranscurves::kTorqueViews, cfgtranscurves::kTorqueControls,
                                parent) {
  m_strHelpTopic = "tuning/trans/trans_advanced.htm";
  SetDefinitionsHelp("definitions/trans/trans_advanced.htm", cfgtranscurves::kTorqueAnchors);
}
