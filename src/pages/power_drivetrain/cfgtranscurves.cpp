#include "pages/power_drivetrain/cfgtranscurves.h"

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "platform/qt/controlid.h"

using namespace transmission_icf;
using gearcurves::CurveSpec;
using gearcurves::Labels;

namespace {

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

constexpr HelpAnchor kAccumAnchors[] = {
    {900, "#YAxis"}, {1607, "#YAxis"}, {907, "#Graph"}, {2920, "#CurrentGear"}, {2921, "#CurrentGear"},
};
constexpr HelpAnchor kTorqueAnchors[] = {
    {900, "#TorqueYAxis"},        {1607, "#TorqueYAxis"},       {907, "#TorqueGraph"},
    {1005, "#Torque"},            {1715, "#Torque"},            {2920, "#TorqueCurrentGear"},
    {2921, "#TorqueCurrentGear"},
};

constexpr int kCfgtranscurvesButtonWidth = 220;
constexpr int kCfgtranscurvesButtonHeight = 34;

}  // namespace

CCfgTransmissionCurveView::CCfgTransmissionCurveView(int dialogId, int pageId, const CurveSpec& spec,
                                                     const char* button, QWidget* parent)
    : CCfgTransmissionPage(dialogId, pageId, std::span<const ImageRange>(), parent), m_spec(spec) {
  auto* frame = new CBGFrame(this);
  orv::SetControlId(frame, 3500);
  frame->setGeometry(2, 2, 900, 600);
  int top = 12;
  if (button) {
    m_button = new CGDIPCfgButton(this, QString::fromLatin1(button));
    m_button->SetControlId(spec.viewId);
    orv::SetControlId(m_button, spec.viewId);
    m_button->setGeometry(14, top, kCfgtranscurvesButtonWidth, kCfgtranscurvesButtonHeight);
    connect(m_button, &CGDIPCfgButton::command, this, [this](int c) { OnPageCommand(c); });
    top += kCfgtranscurvesButtonHeight + 10;
  }
  m_editor = new CGearCurveEditor(*this, QRect(14, top, 872, 600 - top - 6));
  frame->lower();
  m_nViewId = spec.viewId;
}

bool CCfgTransmissionCurveView::OnInitDialog() {
  m_editor->Init();
  m_editor->SelectView(m_spec);
  return true;
}

void CCfgTransmissionCurveView::OnPageCommand(int controlId) {
  if (m_button && controlId == m_spec.viewId)
    m_editor->SelectView(m_spec);
  else
    CCfgTransmissionPage::OnPageCommand(controlId);
}

int CCfgTransmissionCurveView::LoadPage() {
  m_editor->Load();
  if (m_button) m_button->update();
  return 1;
}

int CCfgTransmissionCurveView::OnConfigNotify(int hint) { return m_editor->OnConfigNotify(hint); }

int CCfgTransmissionCurveView::TransferPage(int retrieve) {
  m_editor->Transfer(retrieve);
  return 1;
}

void CCfgTransmissionCurveView::SaveUndoState(int) { m_editor->SaveSnapshot(); }

void CCfgTransmissionCurveView::UndoLast(int) { m_editor->Undo(); }

long CCfgTransmissionCurveView::OnGridEvent(const GridNotifyInfo& info) {
  m_editor->OnGridEvent(info);
  return 0;
}

CCfgTransmissionAccumPressure::CCfgTransmissionAccumPressure(QWidget* parent)
    : CCfgTransmissionCurveView(kDialogId, kPageId, kAccumView, nullptr, parent) {
  m_strHelpTopic = "tuning/trans/trans_accumulator_pressure.htm";
  SetViewHelp("definitions/trans/trans_accumulator_pressure.htm", kAccumAnchors, nullptr);
}

CCfgTransmissionAdvanced::CCfgTransmissionAdvanced(QWidget* parent)
    : CCfgTransmissionCurveView(kDialogId, kPageId, kTorqueView, "Torque Management", parent) {
  m_strHelpTopic = "tuning/trans/trans_advanced.htm";
  SetViewHelp("definitions/trans/trans_advanced.htm", kTorqueAnchors, nullptr);
}
