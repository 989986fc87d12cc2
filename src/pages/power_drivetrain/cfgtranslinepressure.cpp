#include "pages/power_drivetrain/cfgtranslinepressure.h"

#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/small_controls.h"
#include "platform/qt/controlid.h"

using namespace transmission_icf;
using gearcurves::CurveSpec;
using gearcurves::Labels;

namespace {

constexpr CurveSpec kLoadView = {
    CCfgTransmissionLinePressure::kLoadViewId, LineLoad(0), kMaxGears, Labels::Gears, kLineAxis,
    nullptr, nullptr, 0, 0, 0,
    "Duty Cycle", "%", 0, 100, 0.0f, "Duty Cycle (%)", kChannelGear, kLineLoadRange};

constexpr CurveSpec kTempView = {
    CCfgTransmissionLinePressure::kTempViewId, kLineTemp, 1, Labels::Single, gearcurves::kNoSensor,
    "Temperature", "\xB0" "F", -50, 325, kChannelLineTemp,
    "Modified", "%", -25, 25, -25.0f, "Modified (%)", -1, kLineTempRange};

constexpr const char* kDefinitions = "definitions/trans/trans_line_pressure.htm";

constexpr HelpAnchor kLoadAnchors[] = {
    {900, "#LoadvsLinePressureYAxis"},        {1607, "#LoadvsLinePressureYAxis"},
    {907, "#LoadvsLinePressureGraph"},        {1707, "#LoadvsLinePressure"},
    {1708, "#TempvsLinePressure"},            {2920, "#LoadvsLinePressureCurrentGear"},
    {2921, "#LoadvsLinePressureCurrentGear"},
};
constexpr HelpAnchor kTempAnchors[] = {
    {900, "#TempvsLinePressureYAxis"},        {1607, "#TempvsLinePressureYAxis"},
    {907, "#TempvsLinePressureGraph"},        {1707, "#LoadvsLinePressure"},
    {1708, "#TempvsLinePressure"},            {2920, "#LoadvsLinePressureCurrentGear"},
    {2921, "#LoadvsLinePressureCurrentGear"},
};

constexpr int kCfgtranslinepressureButtonWidth = 220;
constexpr int kCfgtranslinepressureButtonHeight = 34;

}  // namespace

CCfgTransmissionLinePressure::CCfgTransmissionLinePressure(QWidget* parent)
    : CCfgTransmissionPage(kDialogId, kPageId, std::span<const ImageRange>(), parent) {
  m_strHelpTopic = "tuning/trans/trans_line_pressure.htm";
  SetViewHelp(kDefinitions, kLoadAnchors, "#LoadvsLinePressure");
  auto* frame = new CBGFrame(this);
  orv::SetControlId(frame, 3500);
  frame->setGeometry(2, 2, 900, 600);
  const auto button = [this](int id, const char* text, int x) {
    auto* b = new CGDIPCfgButton(this, QString::fromLatin1(text));
    b->SetControlId(id);
    orv::SetControlId(b, id);
    b->setGeometry(x, 12, kCfgtranslinepressureButtonWidth, kCfgtranslinepressureButtonHeight);
    connect(b, &CGDIPCfgButton::command, this, [this](int c) { SelectView(c); });
    return b;
  };
  m_loadButton = button(kLoadViewId, "Load Vs Line Pressure", 14);
  m_tempButton = button(kTempViewId, "Temp Vs Line Pressure", 14 + kCfgtranslinepressureButtonWidth + 8);
  m_editor = new CGearCurveEditor(*this, QRect(14, 12 + kCfgtranslinepressureButtonHeight + 10, 872, 600 - kCfgtranslinepressureButtonHeight - 40));
  frame->lower();
  m_nViewId = kLoadViewId;
}

CCfgTransmissionLinePressure::~CCfgTransmissionLinePressure() = default;

bool CCfgTransmissionLinePressure::OnInitDialog() {
  m_editor->Init();
  SelectView(kLoadViewId);
  return true;
}

void CCfgTransmissionLinePressure::SelectView(int viewId) {
  const bool temp = viewId == kTempViewId;
  SetViewHelp(kDefinitions, temp ? std::span<const HelpAnchor>(kTempAnchors) : std::span<const HelpAnchor>(kLoadAnchors),
              temp ? "#TempvsLinePressure" : "#LoadvsLinePressure");
  m_editor->SelectView(temp ? kTempView : kLoadView);
}

void CCfgTransmissionLinePressure::OnPageCommand(int controlId) {
  if (controlId == kLoadViewId || controlId == kTempViewId)
    SelectView(controlId);
  else
    CCfgTransmissionPage::OnPageCommand(controlId);
}

int CCfgTransmissionLinePressure::LoadPage() {
  m_editor->Load();
  m_loadButton->update();
  m_tempButton->update();
  return 1;
}

int CCfgTransmissionLinePressure::OnConfigNotify(int hint) { return m_editor->OnConfigNotify(hint); }

int CCfgTransmissionLinePressure::TransferPage(int retrieve) {
  m_editor->Transfer(retrieve);
  return 1;
}

void CCfgTransmissionLinePressure::SaveUndoState(int) { m_editor->SaveSnapshot(); }

void CCfgTransmissionLinePressure::UndoLast(int) { m_editor->Undo(); }

long CCfgTransmissionLinePressure::OnGridEvent(const GridNotifyInfo& info) {
  m_editor->OnGridEvent(info);
  return 0;
}
