/*
 * Edits the Idle image's settings in three views: a form of declared fields and two coolant curves
 * handled by a shared curve editor. The constant tables describe each control with its image
 * offset, place, view and visibility rule, and the constructor builds the widgets from them.
 * m_nViewId decides what LoadPage fills, what TransferPage queues and what ApplyView shows, so it
 * has to be set before any of them runs. Edits arrive in OnFieldEdited. The preset and the IAC
 * type get handlers of their own because they change other controls or the output's enable word,
 * and both finish with ApplyView and Commit.
 */
#include "pages/fuel_spark_idle_sensors/cfgidlesettings.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>

#include "pages/system_io_core/systemicf.h"
#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/iomgr.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/base/place.h"
#include "pages/fuel_spark_idle_sensors/model/idleicf.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using namespace curvepage;

namespace cfgidlesettings {

using Page = CCfgIdleSettings;
constexpr int kParams = Page::kParamsView;
constexpr QRect kPageArea(2, 2, 856, 556);

// Three view buttons in a row: the parameters first, then the curves.
constexpr QRect ButtonRect(int i) {
  // The width is (856 - 20 - 2 * 4) / 3 = 276, so the buttons start at x = 12, 292 and 572. The
  // last one ends at 848, which leaves the same 10 pixel margin as on the left.
  constexpr int kGap = 4;
  constexpr int kWidth = (kPageArea.width() - 20 - 2 * kGap) / 3;
  return QRect(kPageArea.left() + 10 + i * (kWidth + kGap), 10, kWidth, 34);
}

// The parameter groups: frame, and the width of their labels.
struct GroupPlace {
  QRect rect;
  // A wider label pushes the control to the right and can narrow it, see ControlRect.
  int labelWidth;
};
// The values index kGroups, so both lists must keep the same order.
enum Group { kSpark, kIac, kRamp, kStartup, kCustom };
constexpr GroupPlace kGroups[] = {
    {QRect(12, 52, 410, 132), 180},    // idle spark
    {QRect(12, 192, 410, 132), 180},   // IAC control
    {QRect(432, 52, 414, 164), 250},   // IAC ramp down
    {QRect(12, 332, 410, 100), 180},   // start-up IAC position
    {QRect(432, 224, 414, 324), 250},  // idle control parameters (the custom preset's)
};

// A control's row inside its group: label at the left, control after it.
constexpr QRect LabelRect(Group group, int row) {
  // Rows are 32 pixels apart. Row 1 of the idle spark group has its label at x = 24, y = 52 + 28 +
  // 32 = 112. The label is 30 high, which leaves room for captions of two lines.
  const GroupPlace& g = kGroups[group];
  return QRect(g.rect.left() + 12, g.rect.top() + 28 + 32 * row, g.labelWidth, 30);
}
constexpr QRect ControlRect(Group group, int row) {
  const GroupPlace& g = kGroups[group];
  const int left = g.rect.left() + 12 + g.labelWidth + 8;
  // The width is 180 unless the frame ends sooner. In the idle spark group the control starts at
  // 212 and keeps 180; in the custom group it starts at 702 and gets 845 - 12 - 702 = 131. The top
  // lies 4 pixels below the label's, so that 22 and 30 pixel heights share one centre line.
  return QRect(left, g.rect.top() + 32 + 32 * row, std::min(180, g.rect.right() - 12 - left), 22);
}

// A field of the parameters view in its group's row, with its label.
constexpr PageField InRow(const PageField& f, Group group, int row, int labelId, const char* label,
                          const char* anchor) {
  // The label is placed from the same group and row as the control, so moving a field to another
  // row takes one changed number.
  return f.At(ControlRect(group, row))
      .Labelled(labelId, label, LabelRect(group, row), orv::StringAlignmentNear)
      .InView(kParams)
      .Help(anchor);
}
// The rule tests the preset stored in the image, not the combo box. After a change the preset
// therefore has to be stored before ApplyView evaluates the rules.
constexpr FieldRule kCustomOnly =
    FieldRule::ShownWhile(idle_icf::kPreset, FieldRule::Test::Equals, Page::kCustomPreset);
// Hides the frequency field and its label for the types other than PWM. OnIacTypeChanged calls
// ApplyView to bring this up to date.
constexpr FieldRule kPwmOnly = FieldRule::ShownWhile(idle_icf::kIacType, FieldRule::Test::Equals, Page::kIacTypePwm);

// The second member is the stored value, which is not always the list position: "CUSTOM" is the
// tenth entry but stores 255. The preset must therefore be handled by value.
constexpr ChoiceItem kPresets[] = {
    {"Orvane 4 Bbl TBI", 0}, {"Orvane 4 Bbl MPFI", 1}, {"Orvane Quietforge", 2}, {"GM LSx", 3},
    {"GM LSx DBW", 4},       {"5.0L Ford", 5},         {"Slow", 6},              {"Medium", 7},
    {"Fast", 8},             {"CUSTOM", Page::kCustomPreset},
};
// Here value and position agree (0 to 3), and the field is declared ByIndex. OnIacTypeChanged
// depends on this when it passes kIacTypePwm as a combo index, so a new type belongs at the end.
constexpr ChoiceItem kIacTypes[] = {{"Stepper", 0}, {"PWM", 1}, {"Drive By Wire", 2}, {"None", 3}};

// Whole fields are u32 words.
constexpr auto kWhole = PageField::Type::U32;
// The background has to stay the first entry: the constructor builds entry 0 alone, then the curve
// editor, then everything from entry 1 on. An entry put in front of it would shift that split.
constexpr PageField kControls[] = {
    PageField::Background(kPageArea),
    // (the curve arrangement's controls are made here)
    PageField::ViewButton(kParams, "Idle Parameters", ButtonRect(0)).Help("#Param"),
    PageField::Group(Page::kIdleSparkGroupId, "IDLE SPARK", kGroups[kSpark].rect).InView(kParams).Help("#ParamIdleSpark"),
    PageField::Group(Page::kIacControlGroupId, "IAC CONTROL", kGroups[kIac].rect).InView(kParams).Help("#ParamIAC"),
    PageField::Group(Page::kRampDownGroupId, "IAC RAMP DOWN", kGroups[kRamp].rect).InView(kParams).Help("#IACRampDown"),
    PageField::Group(Page::kStartupGroupId, "STARTUP IAC POSITION", kGroups[kStartup].rect)
        .InView(kParams)
        .Help("#IACStartupPosition"),
    PageField::Group(Page::kCustomGroupId, "IDLE CONTROL PARAMETERS", kGroups[kCustom].rect)
        .InView(kParams)
        .When(kCustomOnly)
        .Help("#IdleControlParams"),
    PageField::Check(Page::kSparkEnableId, idle_icf::kSparkEnable, "Enable")
        .At(ControlRect(kSpark, 0))
        .InView(kParams)
        .Help("#ParamIdleSparkEnabled"),
    InRow(PageField::Choice(Page::kPresetId, idle_icf::kPreset, kPresets), kIac, 0, 3414, "Advanced Idle Control",
          "#AdvIdleControl"),
    InRow(PageField::Choice(Page::kIacTypeId, idle_icf::kIacType, kIacTypes).ByIndex(), kIac, 1, 2380, "IAC Type",
          "#ParamIACType"),
    InRow(PageField::Number(1285, idle_icf::kSparkP, 0, 100, 0.1f, "%.1f"), kSpark, 1, 1341, "P Term", "#ParamIdleSparkP"),
    InRow(PageField::Number(1287, idle_icf::kSparkD, 0, 100, 0.1f, "%.1f"), kSpark, 2, 1340, "D Term", "#ParamIdleSparkD"),
    InRow(PageField::Number(Page::kFrequencyId, idle_icf::kPwmFrequency, 1, 1000, 0.1f, "%.1f"), kIac, 2,
          Page::kFrequencyLabelId, "Frequency", "#ParamIACPWM")
        .When(kPwmOnly),
    InRow(PageField::Number(3393, idle_icf::kMainP, 0, 100, 0.1f, "%.1f"), kCustom, 0, 3396, "Main P",
          "#IdleControlParamsMainPID")
        .When(kCustomOnly),
    InRow(PageField::Number(3394, idle_icf::kMainI, 0, 100, 0.1f, "%.1f"), kCustom, 1, 3397, "Main I",
          "#IdleControlParamsMainPID")
        .When(kCustomOnly),
    InRow(PageField::Number(3395, idle_icf::kMainD, 0, 100, 0.1f, "%.1f"), kCustom, 2, 3398, "Main D",
          "#IdleControlParamsMainPID")
        .When(kCustomOnly),
    InRow(PageField::Number(3399, idle_icf::kIacBlanking, 0, 400, 1, "%.0f"), kCustom, 3, 3400, "IAC Blanking\nWindow",
          "#IACBlankingWindow")
        .When(kCustomOnly),
    InRow(PageField::Number(3450, idle_icf::kDBlanking, 0, 40, 0.1f, "%.1f"), kCustom, 4, 3451, "D Blanking\nWindow",
          "#IACDBlankingWindow")
        .When(kCustomOnly),
    InRow(PageField::Number(3401, idle_icf::kLowSideRpm, 0, 700, 1, "%.0f RPM", kWhole), kCustom, 5, 3427,
          "Low Side\nEnabling RPM", "#LowSideEnablingRPM")
        .When(kCustomOnly),
    InRow(PageField::Number(3402, idle_icf::kLowSideP, 0, 100, 0.1f, "%.1f"), kCustom, 6, 3405, "Low Side P", "#LowSidePID")
        .When(kCustomOnly),
    InRow(PageField::Number(3403, idle_icf::kLowSideI, 0, 100, 0.1f, "%.1f"), kCustom, 7, 3406, "Low Side I", "#LowSidePID")
        .When(kCustomOnly),
    InRow(PageField::Number(3404, idle_icf::kLowSideD, 0, 100, 0.1f, "%.1f"), kCustom, 8, 3407, "Low Side D", "#LowSidePID")
        .When(kCustomOnly),
    InRow(PageField::Number(3416, idle_icf::kHoldPosition, 0, 100, 1, "%.0f%%", kWhole), kRamp, 0, 3417,
          "IAC Hold Position", "#IACHoldPosition"),
    InRow(PageField::Number(3420, idle_icf::kRampStartRpm, 0, 2000, 1, "%.0f RPM", kWhole), kRamp, 1, 3423,
          "RPM Above Idle to Start Ramp", "#RPMAboveIdleToStartRamp"),
    InRow(PageField::Number(3421, idle_icf::kRampDecay, 0, 15, 0.1f, "%.1f sec"), kRamp, 2, 3424, "Ramp Decay Time",
          "#RampDecayTime"),
    InRow(PageField::Number(3422, idle_icf::kReenableRpm, 0, 500, 1, "%.0f RPM", kWhole), kRamp, 3, 3425,
          "RPM Above Idle to Re-enable Idle Control", "#RPMAboveIdleToReenableControl"),
    InRow(PageField::Number(3408, idle_icf::kStartupHold, 0, 9.9f, 0.1f, "%.1f sec"), kStartup, 0, 3410, "Hold Time",
          "#IACStartupPositionHoldTime"),
    InRow(PageField::Number(3409, idle_icf::kStartupDecay, 0, 9.9f, 0.1f, "%.1f sec"), kStartup, 1, 3411, "Decay Time",
          "#IACStartupPositionDecayTime"),
};

// The curve arrangement's controls take the anchor of the curve shown (the
// parked position's in the parameters view, where they are hidden); a
// control nothing names takes its view's own.
constexpr HelpAnchor kAnchors[] = {
    {kRowId, "#SpeedYAxis", Page::kSpeedView},
    {kRowId, "#ParkedYAxis"},
    {kHeadingId, "#SpeedYAxis", Page::kSpeedView},
    {kHeadingId, "#ParkedYAxis"},
    {kGraphId, "#SpeedGraph", Page::kSpeedView},
    {kGraphId, "#ParkedGraph"},
    {Page::kSpeedView, "#Speed"},
    {Page::kParkedView, "#Parked"},
    {HelpAnchor::kAnyControl, "#Speed", Page::kSpeedView},
    {HelpAnchor::kAnyControl, "#Parked", Page::kParkedView},
    {HelpAnchor::kAnyControl, "#Param"},
};

// Fills in what both curves have in common: the coolant axis from -40 to 260 degrees F and its
// scale in the system image. Note the argument order: the maximum comes before the minimum here,
// while the CurveView takes the minimum first. The idle speed curve passes 2500, 400 for a range
// of 400 to 2500 RPM.
constexpr CurveView CoolantCurve(int id, const char* caption, std::size_t offset, const char* yName,
                                 const char* yUnits, double yMax, double yMin, int divisor, const char* title) {
  return {id,     caption, offset, "Coolant Temperature", kDegreesF, -40,   260,     system_icf::kCtsScale, yName,
          yUnits, "%.0f",  "%.0f", yMin,                  yMax,      false, divisor, false,                 0,
          0,      false,   false,  CellFormat::Whole,     static_cast<float>(yMin), title, false, 32};
}

constexpr CurveView kViews[] = {
    CoolantCurve(Page::kSpeedView, "Idle Speed", idle_icf::kSpeedCurve, "Target Idle Speed", "RPM", 2500, 400, 10,
                 "Target Idle Speed (RPM)"),
    CoolantCurve(Page::kParkedView, "IAC Parked", idle_icf::kParkedCurve, "IAC Parked Position", "%", 100, 0, 1,
                 "IAC Parked Position (%)"),
};

}  // namespace cfgidlesettings

CCfgIdleSettings::CCfgIdleSettings(QWidget* parent)
    : CCurveEditorPage(kDialogId, kPageId, IcfType::Idle, {}, parent) {
  using namespace cfgidlesettings;
  // The tables in the namespace are complete at compile time, so the constructor needs no
  // document. Values are first read when OnInitDialog shows the view.
  m_strHelpTopic = "tuning/idle/idle_settings.htm";
  SetDefinitionsHelp("definitions/idle/idle_settings.htm", kAnchors);
  DeclareFields(kControls);
  // QRect::right() is the last pixel inside, here 2 + 856 - 1 = 857, so the page becomes 861 wide
  // and, in the same way, 561 high.
  resize(kPageArea.right() + 4, kPageArea.bottom() + 4);
  // Qt stacks later siblings above earlier ones and tabs through them in order of creation. The
  // background is therefore made first, to lie behind the curve controls and the form fields.
  BuildDeclaredControls(0, 1);
  m_editor = new CCurveEditor(*this, {IcfType::Idle, kPageId, kViews}, kPageArea);
  BuildDeclaredControls(1);
  // The curve editor makes its own two view buttons. They are moved here to stand in one row with
  // the declared parameters button, which takes place 0.
  m_editor->Button(kSpeedView)->setGeometry(ButtonRect(1));
  m_editor->Button(kParkedView)->setGeometry(ButtonRect(2));
  // The page opens on the parameters unless the view is changed before OnInitDialog, which shows
  // whatever m_nViewId holds.
  m_nViewId = kParamsView;
}

CCfgIdleSettings::~CCfgIdleSettings() = default;

bool CCfgIdleSettings::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_editor->Init();
  SetupDeclaredFields();
  // Comes last because it loads and lays out the page, which needs the editor initialised and the
  // declared fields set up.
  ShowView(m_nViewId);
  return true;
}

IoItemHeader CCfgIdleSettings::IacOutput() const {
  // Without a document there is no image to point into, so the header is built over an empty one.
  if (!GetDocument()) return IoItemHeader({});
  return ItemAt(idle_icf::kIoBlock);
}

// ---- views ----

void CCfgIdleSettings::ShowView(int viewId) {
  // Any id other than the parameters view is handed to the curve editor, so callers should pass
  // only the three view ids.
  if (viewId != kParamsView) {
    // The curve arrangement sets the view, loads and empties the undo stack.
    m_editor->SelectView(viewId);
    return;
  }
  // Set before LoadPage, which fills the declared fields only when this is the current view.
  m_nViewId = kParamsView;
  LoadPage();
}

void CCfgIdleSettings::ApplyView() {
  const bool params = m_nViewId == kParamsView;
  // Without a document the page counts as not custom, and the image is not read.
  const bool custom = GetDocument() && ConstImage().U32(idle_icf::kPreset) == kCustomPreset;
  ApplyFieldRules();
  m_editor->SetCurveControlsVisible(!params);
  // The page frame ends below the lowest control in use: the curve row in a curve view, otherwise
  // a group. The custom group reaches down to y = 548, the start-up group only to 432, so choosing
  // "CUSTOM" makes the frame taller and leaving it shrinks it again.
  QWidget* lowest = !params ? m_editor->Row() : Control(custom ? kCustomGroupId : kStartupGroupId);
  FitFrameToControl(Control(kFrameId), lowest);
}

// ---- the page contract ----

int CCfgIdleSettings::LoadPage() {
  // No document is a normal state here: the controls keep what they show and the result is still
  // 1.
  if (!GetDocument()) return 1;
  // Filling is no edit: nothing is stored back. A value outside its field's
  // range meets the edit's own question, whose Yes stores the bound.
  if (m_nViewId == kParamsView) LoadDeclaredFields();
  // The curve views' graph and row, the log cursor mark, the buttons.
  m_editor->Load();
  Control(kParamsView)->update();
  // Runs after the fields are filled, since a freshly retrieved image may hold another preset or
  // IAC type and so need other controls visible.
  ApplyView();
  return 1;
}

int CCfgIdleSettings::TransferPage(int retrieve) {
  // Only the data of the view on screen is queued, with the direction passed through in retrieve.
  // The parameters are one block from offset 0 of the image; in a curve view the editor queues its
  // own range.
  if (m_nViewId == kParamsView)
    QueueIcfRange(IcfType::Idle, retrieve, 0, idle_icf::kParamsBytes);
  else
    m_editor->Transfer(retrieve);
  // The output's enable word follows the IAC type: the block goes too.
  QueueIcfRange(IcfType::Idle, retrieve, idle_icf::kIoBlock, idle_icf::kIoBlockBytes);
  return 1;
}

// ---- handlers ----

void CCfgIdleSettings::OnFieldEdited(const PageField& field, double value) {
  // Fields without side effects take the base class's way. A field whose edit changes other
  // controls or other words of the image needs a branch here.
  if (field.id == kPresetId)
    OnPresetChanged(static_cast<int>(value));
  else if (field.id == kIacTypeId)
    OnIacTypeChanged(static_cast<int>(value));
  else
    CConfigDlg::OnFieldEdited(field, value);
}

void CCfgIdleSettings::OnPresetChanged(int preset) {
  // When the store reports false nothing else happens: no caution, no new layout and no commit.
  if (!StoreDeclaredField(kPresetId, preset)) return;
  // The caution only informs. It appears after the preset has been stored and has a single OK
  // button, so it offers no way back.
  if (preset == kCustomPreset) orv::MessageBox(kCautionText, kCautionCaption, orv::MB_OK);
  ApplyView();
  Commit();
}

void CCfgIdleSettings::OnIacTypeChanged(int index) {
  CConfigDoc* doc = GetDocument();
  // A combo box with nothing selected has index -1, which must not reach the unsigned casts below.
  if (!doc || index < 0) return;
  orv::cfg::ImageRef idle = Image();
  const std::uint32_t stored = idle.U32(idle_icf::kIacType);
  // Choosing the type already stored is no edit. This also ends the call that would follow if
  // resetting the combo box below were reported as another edit, because the image still holds PWM
  // then.
  if (stored == static_cast<std::uint32_t>(index)) return;
  const IoItemHeader output = IacOutput();
  // The output may not go while something still uses it (the check says why).
  if (stored == kIacTypePwm && doc->IoMgr().IsIoItemInUse(output)) {
    // Nothing has been written at this point, so only the combo box has to go back. Going from PWM
    // (1) to Stepper (0) with the output in use leaves 1 in both the image and the list.
    Control<QComboBox>(kIacTypeId)->setCurrentIndex(kIacTypePwm);
    return;
  }
  idle.SetU32(idle_icf::kIacType, static_cast<std::uint32_t>(index));
  // The type and the output's enable word must change together: PWM stores 1 in both, and any
  // other type clears the enable word. The in-use check above has to come first, as it protects an
  // output that is still enabled.
  output.SetEnable(index == kIacTypePwm ? 1 : 0);
  ApplyView();
  Commit();
}
