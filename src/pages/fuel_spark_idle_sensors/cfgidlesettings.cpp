#include "pages/fuel_spark_idle_sensors/cfgidlesettings.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>

#include "pages/system_io/core/systemicf.h"
#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "app/workspace/place.h"
#include "pages/fuel_spark_idle_sensors/model/idleicf.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using namespace curvepage;
using page::Place;

namespace {

constexpr QRect kPageArea(2, 2, 856, 556);
constexpr int kButtonTop = 10;
constexpr int kButtonHeight = 34;
constexpr int kGap = 4;

// The parameter groups, in the order of CCfgIdleSettings::m_groups.
struct GroupSpec {
  int id;
  const char* caption;
  QRect rect;
  int labelWidth;
};
constexpr GroupSpec kGroups[] = {
    {CCfgIdleSettings::kIdleSparkGroupId, "IDLE SPARK", QRect(12, 52, 410, 132), 180},
    {CCfgIdleSettings::kIacControlGroupId, "IAC CONTROL", QRect(12, 192, 410, 132), 180},
    {CCfgIdleSettings::kRampDownGroupId, "IAC RAMP DOWN", QRect(432, 52, 414, 164), 250},
    {CCfgIdleSettings::kStartupGroupId, "STARTUP IAC POSITION", QRect(12, 332, 410, 100), 180},
    {CCfgIdleSettings::kCustomGroupId, "IDLE CONTROL PARAMETERS", QRect(432, 224, 414, 324), 250},
};
constexpr int kCustomGroup = 4;
constexpr int kStartupGroup = 3;

// A control's row inside its group: label at the left, control after it.
QRect LabelRect(int group, int row) {
  const GroupSpec& g = kGroups[group];
  return QRect(g.rect.left() + 12, g.rect.top() + 28 + 32 * row, g.labelWidth, 30);
}
QRect ControlRect(int group, int row) {
  const GroupSpec& g = kGroups[group];
  const int left = g.rect.left() + 12 + g.labelWidth + 8;
  return QRect(left, g.rect.top() + 32 + 32 * row, std::min(180, g.rect.right() - 12 - left), 22);
}

// The numeric fields of the parameter block, all of the parameters view.
// Whole fields are u32 words.
constexpr int kParams = CCfgIdleSettings::kParamsView;
constexpr auto kWhole = PageField::Type::U32;
constexpr auto kFloat = PageField::Type::F32;
constexpr auto kPlain = PageField::Units::Plain;
constexpr PageField kFields[] = {
    {1285, idle_icf::kSparkP, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {1287, idle_icf::kSparkD, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {CCfgIdleSettings::kFrequencyId, idle_icf::kPwmFrequency, 1, 1000, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3393, idle_icf::kMainP, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3394, idle_icf::kMainI, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3395, idle_icf::kMainD, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3399, idle_icf::kIacBlanking, 0, 400, 1, "%.0f", kPlain, kFloat, kParams},
    {3450, idle_icf::kDBlanking, 0, 40, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3401, idle_icf::kLowSideRpm, 0, 700, 1, "%.0f RPM", kPlain, kWhole, kParams},
    {3402, idle_icf::kLowSideP, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3403, idle_icf::kLowSideI, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3404, idle_icf::kLowSideD, 0, 100, 0.1f, "%.1f", kPlain, kFloat, kParams},
    {3416, idle_icf::kHoldPosition, 0, 100, 1, "%.0f%%", kPlain, kWhole, kParams},
    {3420, idle_icf::kRampStartRpm, 0, 2000, 1, "%.0f RPM", kPlain, kWhole, kParams},
    {3421, idle_icf::kRampDecay, 0, 15, 0.1f, "%.1f sec", kPlain, kFloat, kParams},
    {3422, idle_icf::kReenableRpm, 0, 500, 1, "%.0f RPM", kPlain, kWhole, kParams},
    {3408, idle_icf::kStartupHold, 0, 9.9f, 0.1f, "%.1f sec", kPlain, kFloat, kParams},
    {3409, idle_icf::kStartupDecay, 0, 9.9f, 0.1f, "%.1f sec", kPlain, kFloat, kParams},
};

// Where each field's edit stands (in the order of kFields): its label, and
// its row in a group.
struct FieldPlace {
  int labelId;
  const char* label;
  int group;
  int row;
};
constexpr FieldPlace kFieldPlaces[] = {
    {1341, "P Term", 0, 1},
    {1340, "D Term", 0, 2},
    {CCfgIdleSettings::kFrequencyLabelId, "Frequency", 1, 2},
    {3396, "Main P", 4, 0},
    {3397, "Main I", 4, 1},
    {3398, "Main D", 4, 2},
    {3400, "IAC Blanking\nWindow", 4, 3},
    {3451, "D Blanking\nWindow", 4, 4},
    {3427, "Low Side\nEnabling RPM", 4, 5},
    {3405, "Low Side P", 4, 6},
    {3406, "Low Side I", 4, 7},
    {3407, "Low Side D", 4, 8},
    {3417, "IAC Hold Position", 2, 0},
    {3423, "RPM Above Idle to Start Ramp", 2, 1},
    {3424, "Ramp Decay Time", 2, 2},
    {3425, "RPM Above Idle to Re-enable Idle Control", 2, 3},
    {3410, "Hold Time", 3, 0},
    {3411, "Decay Time", 3, 1},
};
static_assert(std::size(kFieldPlaces) == std::size(kFields));

struct PresetItem {
  const char* text;
  int data;
};
constexpr PresetItem kPresets[] = {
    {"Orvane 4 Bbl TBI", 0}, {"Orvane 4 Bbl MPFI", 1}, {"Orvane Quietforge", 2}, {"GM LSx", 3},
    {"GM LSx DBW", 4},       {"5.0L Ford", 5},         {"Slow", 6},              {"Medium", 7},
    {"Fast", 8},             {"CUSTOM", CCfgIdleSettings::kCustomPreset},
};
constexpr const char* kIacTypes[] = {"Stepper", "PWM", "Drive By Wire", "None"};
constexpr int kIacTypeCount = 4;

constexpr CurveView CoolantCurve(int id, const char* caption, std::size_t offset, const char* yName,
                                 const char* yUnits, double yMax, double yMin, int divisor, const char* title,
                                 const char* anchor) {
  return {id,     caption, offset, "Coolant Temperature", kDegreesF, -40,   260,   system_icf::kCtsScale, yName,
          yUnits, "%.0f",  "%.0f", yMin,                  yMax,      false, divisor, false,       0,
          0,      false,   false,  CellFormat::Whole,     static_cast<float>(yMin), title, false, 32, anchor};
}

constexpr CurveView kViews[] = {
    CoolantCurve(CCfgIdleSettings::kSpeedView, "Idle Speed", idle_icf::kSpeedCurve, "Target Idle Speed",
                 "RPM", 2500, 400, 10, "Target Idle Speed (RPM)", "#Speed"),
    CoolantCurve(CCfgIdleSettings::kParkedView, "IAC Parked", idle_icf::kParkedCurve, "IAC Parked Position",
                 "%", 100, 0, 1, "IAC Parked Position (%)", "#Parked"),
};

// Controls whose anchor is the same in every view.
constexpr HelpAnchor kAnchors[] = {
    {1142, "#Speed"},
    {1143, "#Parked"},
    {1141, "#Param"},
    {1152, "#ParamIAC"},
    {1284, "#ParamIdleSparkEnabled"},
    {1285, "#ParamIdleSparkP"},
    {1341, "#ParamIdleSparkP"},
    {1287, "#ParamIdleSparkD"},
    {1340, "#ParamIdleSparkD"},
    {1322, "#ParamIdleSpark"},
    {2358, "#ParamIACPWM"},
    {2361, "#ParamIACPWM"},
    {2379, "#ParamIACType"},
    {2380, "#ParamIACType"},
    {3393, "#IdleControlParamsMainPID"},
    {3394, "#IdleControlParamsMainPID"},
    {3395, "#IdleControlParamsMainPID"},
    {3396, "#IdleControlParamsMainPID"},
    {3397, "#IdleControlParamsMainPID"},
    {3398, "#IdleControlParamsMainPID"},
    {3399, "#IACBlankingWindow"},
    {3400, "#IACBlankingWindow"},
    {3401, "#LowSideEnablingRPM"},
    {3427, "#LowSideEnablingRPM"},
    {3402, "#LowSidePID"},
    {3403, "#LowSidePID"},
    {3404, "#LowSidePID"},
    {3405, "#LowSidePID"},
    {3406, "#LowSidePID"},
    {3407, "#LowSidePID"},
    {3408, "#IACStartupPositionHoldTime"},
    {3410, "#IACStartupPositionHoldTime"},
    {3409, "#IACStartupPositionDecayTime"},
    {3411, "#IACStartupPositionDecayTime"},
    {3412, "#IACStartupPosition"},
    {3413, "#AdvIdleControl"},
    {3414, "#AdvIdleControl"},
    {3416, "#IACHoldPosition"},
    {3417, "#IACHoldPosition"},
    {3420, "#RPMAboveIdleToStartRamp"},
    {3423, "#RPMAboveIdleToStartRamp"},
    {3421, "#RampDecayTime"},
    {3424, "#RampDecayTime"},
    {3422, "#RPMAboveIdleToReenableControl"},
    {3425, "#RPMAboveIdleToReenableControl"},
    {3426, "#IACRampDown"},
    {3428, "#IdleControlParams"},
    {3450, "#IACDBlankingWindow"},
    {3451, "#IACDBlankingWindow"},
};

}  // namespace

CCfgIdleSettings::CCfgIdleSettings(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::Idle, {}, parent) {
  m_strHelpTopic = "tuning/idle/idle_settings.htm";
  SetDefinitionsHelp("definitions/idle/idle_settings.htm", kAnchors);
  DeclareFields(kFields);
  resize(kPageArea.right() + 4, kPageArea.bottom() + 4);
  m_frame = Place(new CBGFrame(this), kFrameId, kPageArea);
  m_editor = new CCurveEditor(*this, {IcfType::Idle, kPageId, kViews}, kPageArea);

  // Three view buttons in a row: the parameters first, then the curves.
  m_paramsButton = new CGDIPCfgButton(this, QStringLiteral("Idle Parameters"));
  m_paramsButton->SetControlId(kParamsView);
  connect(m_paramsButton, &CGDIPCfgButton::command, this, [this] { ShowView(kParamsView); });
  const int left = kPageArea.left() + 10;
  const int buttonWidth = (kPageArea.width() - 20 - 2 * kGap) / 3;
  const int ids[3] = {kParamsView, kSpeedView, kParkedView};
  for (int i = 0; i < 3; ++i) {
    QWidget* button = i == 0 ? m_paramsButton : m_editor->Button(ids[i]);
    Place(button, ids[i], QRect(left + i * (buttonWidth + kGap), kButtonTop, buttonWidth, kButtonHeight));
  }

  for (std::size_t g = 0; g < m_groups.size(); ++g)
    m_groups[g].frame =
        Place(new CGDIPFrame(this, QString::fromLatin1(kGroups[g].caption)), kGroups[g].id, kGroups[g].rect);
  auto addLabel = [this](int id, const char* text, int group, int row) {
    auto* label = Place(new CGDIPGlowLabel(this, QString::fromLatin1(text)), id, LabelRect(group, row));
    m_labels.push_back(label);
    m_groups[static_cast<std::size_t>(group)].controls.push_back(label);
    return label;
  };
  auto addControl = [this](QWidget* control, int id, int group, int row) {
    Place(control, id, ControlRect(group, row));
    m_groups[static_cast<std::size_t>(group)].controls.push_back(control);
  };

  m_sparkEnable = new CGDIPCheckbox(this, QStringLiteral("Enable"));
  m_sparkEnable->SetControlId(kSparkEnableId);
  addControl(m_sparkEnable, kSparkEnableId, 0, 0);
  connect(m_sparkEnable, &CGDIPCheckbox::command, this, [this] { OnSparkEnableClicked(); });

  addLabel(3414, "Advanced Idle Control", 1, 0);
  m_preset = new CComboBoxNoScroll(this);
  addControl(m_preset, kPresetId, 1, 0);
  connect(m_preset, &QComboBox::activated, this, [this] { OnPresetChanged(); });
  addLabel(2380, "IAC Type", 1, 1);
  m_iacType = new CComboBoxNoScroll(this);
  addControl(m_iacType, kIacTypeId, 1, 1);
  connect(m_iacType, &QComboBox::activated, this, [this] { OnIacTypeChanged(); });

  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const FieldPlace& at = kFieldPlaces[i];
    const int id = kFields[i].id;
    CGDIPGlowLabel* label = addLabel(at.labelId, at.label, at.group, at.row);
    auto* edit = new CNumericEdit(this, id);
    addControl(edit, id, at.group, at.row);
    connect(edit, &CNumericEdit::nenChanged, this, [this](int cid, double v) { OnNumericChanged(cid, v); });
    if (id == kFrequencyId) {
      m_frequency = edit;
      m_frequencyLabel = label;
    }
  }
  m_frame->lower();
  m_nViewId = kParamsView;
}

CCfgIdleSettings::~CCfgIdleSettings() = default;

bool CCfgIdleSettings::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_editor->Init();
  for (CGDIPGlowLabel* label : m_labels) SetupTextLabel(*label, label->GetText(), orv::StringAlignmentNear);
  SetupDeclaredFields();
  m_preset->clear();
  for (const PresetItem& p : kPresets) m_preset->addItem(QString::fromLatin1(p.text), p.data);
  m_preset->setCurrentIndex(-1);
  for (const char* t : kIacTypes) m_iacType->addItem(QString::fromLatin1(t));
  m_iacType->setCurrentIndex(-1);
  ShowView(m_nViewId);
  return true;
}

IoItemHeader CCfgIdleSettings::IacOutput() const {
  if (!GetDocument()) return IoItemHeader({});
  return ItemAt(idle_icf::kIoBlock);
}

// ---- views ----

void CCfgIdleSettings::ShowView(int viewId) {
  if (viewId != kParamsView) {
    // The curve arrangement sets the view, loads and empties the undo stack.
    m_editor->SelectView(viewId);
    return;
  }
  m_nViewId = kParamsView;
  LoadPage();
}

void CCfgIdleSettings::ApplyView() {
  const CConfigDoc* doc = GetDocument();
  const bool params = m_nViewId == kParamsView;
  const bool pwm = doc && Image().U32(idle_icf::kIacType) == kIacTypePwm;
  const bool custom = doc && Image().U32(idle_icf::kPreset) == kCustomPreset;
  for (std::size_t g = 0; g < m_groups.size(); ++g) {
    const bool shown = params && (g != kCustomGroup || custom);
    m_groups[g].frame->setVisible(shown);
    for (QWidget* w : m_groups[g].controls) w->setVisible(shown);
  }
  m_frequency->setVisible(params && pwm);
  m_frequencyLabel->setVisible(params && pwm);
  m_editor->SetCurveControlsVisible(!params);
  QWidget* lowest = !params ? static_cast<QWidget*>(m_editor->Row())
                    : custom ? static_cast<QWidget*>(m_groups[kCustomGroup].frame)
                             : static_cast<QWidget*>(m_groups[kStartupGroup].frame);
  FitFrameToControl(m_frame, lowest);
}

// ---- the page contract ----

void CCfgIdleSettings::LoadParameters() {
  if (!GetDocument()) return;
  const orv::cfg::ImageView idle = ConstImage();
  m_sparkEnable->SetCheck(idle.U32(idle_icf::kSparkEnable) != 0);
  // Filling is no edit: nothing is stored back. A value outside its field's
  // range meets the edit's own question, whose Yes stores the bound.
  LoadDeclaredFields();
  SelectDataOrNone(m_preset, idle.I32(idle_icf::kPreset));
  // A type the list does not hold selects nothing.
  const std::uint32_t type = idle.U32(idle_icf::kIacType);
  m_iacType->setCurrentIndex(type < kIacTypeCount ? static_cast<int>(type) : -1);
}

int CCfgIdleSettings::LoadPage() {
  if (!GetDocument()) return 1;
  if (m_nViewId == kParamsView) LoadParameters();
  // The curve views' graph and row, the log cursor mark, the buttons.
  m_editor->Load();
  m_paramsButton->update();
  ApplyView();
  return 1;
}

int CCfgIdleSettings::OnConfigNotify(int hint) { return m_editor->OnConfigNotify(hint); }

int CCfgIdleSettings::TransferPage(int retrieve) {
  if (m_nViewId == kParamsView)
    QueueIcfRange(IcfType::Idle, retrieve, 0, idle_icf::kParamsBytes);
  else
    m_editor->Transfer(retrieve);
  // The output's enable word follows the IAC type: the block goes too.
  QueueIcfRange(IcfType::Idle, retrieve, idle_icf::kIoBlock, idle_icf::kIoBlockBytes);
  return 1;
}

void CCfgIdleSettings::SaveUndoState(int) { m_editor->SaveSnapshot(); }

void CCfgIdleSettings::UndoLast(int) { m_editor->Undo(); }

long CCfgIdleSettings::OnGridEvent(const GridNotifyInfo& info) {
  m_editor->OnGridEvent(info);
  return 0;
}

// ---- help ----

const char* CCfgIdleSettings::HelpAnchorFor(int controlId, int viewId) {
  const bool speed = viewId == kSpeedView;
  if (controlId == kRowId || controlId == kHeadingId) return speed ? "#SpeedYAxis" : "#ParkedYAxis";
  if (controlId == kGraphId) return speed ? "#SpeedGraph" : "#ParkedGraph";
  for (const HelpAnchor& a : kAnchors)
    if (a.controlId == controlId) return a.anchor;
  return speed ? "#Speed" : viewId == kParkedView ? "#Parked" : "#Param";
}

unsigned CCfgIdleSettings::OnHelpHitTest(QPoint point) {
  const int id = HelpControlAt(this, point);
  if (!id) return 0;
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/" + GetDefinitionsTopic() + HelpAnchorFor(id, m_nViewId));
  return static_cast<unsigned>(id);
}

// ---- handlers ----

void CCfgIdleSettings::OnSparkEnableClicked() {
  if (!GetDocument()) return;
  Image().SetU32(idle_icf::kSparkEnable, m_sparkEnable->GetCheck() ? 1u : 0u);
  Commit();
}

void CCfgIdleSettings::OnNumericChanged(int controlId, double value) { CommitDeclaredField(controlId, value); }

void CCfgIdleSettings::OnPresetChanged() {
  if (!GetDocument() || m_preset->currentIndex() < 0) return;
  const int preset = GetComboSelectedData(m_preset);
  Image().SetI32(idle_icf::kPreset, preset);
  if (preset == kCustomPreset) orv::MessageBox(kCautionText, kCautionCaption, orv::MB_OK);
  ApplyView();
  Commit();
}

void CCfgIdleSettings::OnIacTypeChanged() {
  CConfigDoc* doc = GetDocument();
  const int index = m_iacType->currentIndex();
  if (!doc || index < 0) return;
  orv::cfg::ImageRef idle = Image();
  const std::uint32_t stored = idle.U32(idle_icf::kIacType);
  if (stored == static_cast<std::uint32_t>(index)) return;
  const IoItemHeader output = IacOutput();
  // The output may not go while something still uses it (the check says why).
  if (stored == kIacTypePwm && doc->IoMgr().IsIoItemInUse(output)) {
    m_iacType->setCurrentIndex(kIacTypePwm);
    return;
  }
  idle.SetU32(idle_icf::kIacType, static_cast<std::uint32_t>(index));
  output.SetEnable(index == kIacTypePwm ? 1 : 0);
  ApplyView();
  Commit();
}
