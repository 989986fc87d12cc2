#include "pages/fuel_spark_idle_sensors/cfgidlesettings.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>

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

// The numeric fields of the parameter block. Whole fields are u32 words
// written rounded half away from zero; the others are floats.
struct Field {
  int editId;
  int labelId;
  std::size_t offset;
  bool whole;
  float min, max, step;
  const char* display;
  const char* typed;
  const char* label;
  int group;
  int row;
};
constexpr Field kFields[] = {
    {1285, 1341, 4, false, 0, 100, 0.1f, "%.1f", "%.1f", "P Term", 0, 1},
    {1287, 1340, 8, false, 0, 100, 0.1f, "%.1f", "%.1f", "D Term", 0, 2},
    {CCfgIdleSettings::kFrequencyId, CCfgIdleSettings::kFrequencyLabelId, 28, false, 1, 1000, 0.1f, "%.1f", "%.1f",
     "Frequency", 1, 2},
    {3393, 3396, 56, false, 0, 100, 0.1f, "%.1f", "%.1f", "Main P", 4, 0},
    {3394, 3397, 60, false, 0, 100, 0.1f, "%.1f", "%.1f", "Main I", 4, 1},
    {3395, 3398, 64, false, 0, 100, 0.1f, "%.1f", "%.1f", "Main D", 4, 2},
    {3399, 3400, 68, false, 0, 400, 1, "%.0f", "%.0f", "IAC Blanking\nWindow", 4, 3},
    {3450, 3451, 88, false, 0, 40, 0.1f, "%.1f", "%.1f", "D Blanking\nWindow", 4, 4},
    {3401, 3427, 72, true, 0, 700, 1, "%.0f RPM", "%.0f", "Low Side\nEnabling RPM", 4, 5},
    {3402, 3405, 76, false, 0, 100, 0.1f, "%.1f", "%.1f", "Low Side P", 4, 6},
    {3403, 3406, 80, false, 0, 100, 0.1f, "%.1f", "%.1f", "Low Side I", 4, 7},
    {3404, 3407, 84, false, 0, 100, 0.1f, "%.1f", "%.1f", "Low Side D", 4, 8},
    {3416, 3417, 108, true, 0, 100, 1, "%.0f%%", "%.0f", "IAC Hold Position", 2, 0},
    {3420, 3423, 116, true, 0, 2000, 1, "%.0f RPM", "%.0f", "RPM Above Idle to Start Ramp", 2, 1},
    {3421, 3424, 120, false, 0, 15, 0.1f, "%.1f sec", "%.1f", "Ramp Decay Time", 2, 2},
    {3422, 3425, 124, true, 0, 500, 1, "%.0f RPM", "%.0f", "RPM Above Idle to Re-enable Idle Control", 2, 3},
    {3408, 3410, 144, false, 0, 9.9f, 0.1f, "%.1f sec", "%.1f", "Hold Time", 3, 0},
    {3409, 3411, 148, false, 0, 9.9f, 0.1f, "%.1f sec", "%.1f", "Decay Time", 3, 1},
};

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
  return {id,     caption, offset, "Coolant Temperature", kDegreesF, -40,   260,   kCoolantScale, yName,
          yUnits, "%.0f",  "%.0f", yMin,                  yMax,      false, divisor, false,       0,
          0,      false,   false,  CellFormat::Whole,     static_cast<float>(yMin), title, false, 32, anchor};
}

constexpr CurveView kViews[] = {
    CoolantCurve(CCfgIdleSettings::kSpeedView, "Idle Speed", CCfgIdleSettings::kSpeedCurve, "Target Idle Speed",
                 "RPM", 2500, 400, 10, "Target Idle Speed (RPM)", "#Speed"),
    CoolantCurve(CCfgIdleSettings::kParkedView, "IAC Parked", CCfgIdleSettings::kParkedCurve, "IAC Parked Position",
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

CCfgIdleSettings::CCfgIdleSettings(QWidget* parent) : CConfigDlg(kDialogId, parent) {
  m_strHelpTopic = "tuning/idle/idle_settings.htm";
  SetDefinitionsHelp("definitions/idle/idle_settings.htm", kAnchors);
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

  for (const Field& f : kFields) {
    CGDIPGlowLabel* label = addLabel(f.labelId, f.label, f.group, f.row);
    auto* edit = new CNumericEdit(this, f.editId);
    addControl(edit, f.editId, f.group, f.row);
    connect(edit, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
    m_edits.push_back(edit);
    if (f.editId == kFrequencyId) {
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
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const Field& f = kFields[i];
    SetupNumericEdit(*m_edits[i], f.min, f.max, f.step, f.display, f.typed);
  }
  m_preset->clear();
  for (const PresetItem& p : kPresets) m_preset->addItem(QString::fromLatin1(p.text), p.data);
  m_preset->setCurrentIndex(-1);
  for (const char* t : kIacTypes) m_iacType->addItem(QString::fromLatin1(t));
  m_iacType->setCurrentIndex(-1);
  ShowView(m_nViewId);
  return true;
}

IoItemHeader CCfgIdleSettings::IacOutput() const {
  CConfigDoc* doc = GetDocument();
  if (!doc) return IoItemHeader({});
  return IoItemAt(doc->Image(IcfType::Idle), kIoBlock);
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
  const bool pwm = doc && doc->Image(IcfType::Idle).U32(kIacType) == kIacTypePwm;
  const bool custom = doc && doc->Image(IcfType::Idle).U32(kPreset) == kCustomPreset;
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
  const CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const orv::cfg::ImageView idle = doc->Image(IcfType::Idle);
  m_sparkEnable->SetCheck(idle.U32(kSparkEnable) != 0);
  // Filling is no edit: nothing is stored back. A value outside its field's
  // range meets the edit's own question, whose Yes stores the bound.
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const Field& f = kFields[i];
    m_edits[i]->SetValue(f.whole ? static_cast<double>(idle.U32(f.offset)) : static_cast<double>(idle.F32(f.offset)),
                         false);
  }
  if (SelectComboItemByData(m_preset, idle.I32(kPreset)) < 0) m_preset->setCurrentIndex(-1);
  // A type the list does not hold selects nothing.
  const std::uint32_t type = idle.U32(kIacType);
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
    QueueIcfRange(IcfType::Idle, retrieve, 0, kParamsBytes);
  else
    m_editor->Transfer(retrieve);
  // The output's enable word follows the IAC type: the block goes too.
  QueueIcfRange(IcfType::Idle, retrieve, kIoBlock, kIoBlockBytes);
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
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  doc->Image(IcfType::Idle).SetU32(kSparkEnable, m_sparkEnable->GetCheck() ? 1u : 0u);
  OnChanged(kPageId);
}

void CCfgIdleSettings::OnNumericChanged(int controlId, double value) {
  CConfigDoc* doc = GetDocument();
  const auto f = std::find_if(std::begin(kFields), std::end(kFields),
                              [controlId](const Field& x) { return x.editId == controlId; });
  if (!doc || f == std::end(kFields) || !std::isfinite(value)) return;
  orv::cfg::ImageRef idle = doc->Image(IcfType::Idle);
  if (f->whole)
    idle.SetU32(f->offset, static_cast<std::uint32_t>(std::llround(std::clamp(value, 0.0, 4294967295.0))));
  else
    idle.SetF32(f->offset, static_cast<float>(value));
  OnChanged(kPageId);
}

void CCfgIdleSettings::OnPresetChanged() {
  CConfigDoc* doc = GetDocument();
  if (!doc || m_preset->currentIndex() < 0) return;
  const int preset = GetComboSelectedData(m_preset);
  doc->Image(IcfType::Idle).SetI32(kPreset, preset);
  if (preset == kCustomPreset) orv::MessageBox(kCautionText, kCautionCaption, orv::MB_OK);
  ApplyView();
  OnChanged(kPageId);
}

void CCfgIdleSettings::OnIacTypeChanged() {
  CConfigDoc* doc = GetDocument();
  const int index = m_iacType->currentIndex();
  if (!doc || index < 0) return;
  orv::cfg::ImageRef idle = doc->Image(IcfType::Idle);
  const std::uint32_t stored = idle.U32(kIacType);
  if (stored == static_cast<std::uint32_t>(index)) return;
  const IoItemHeader output = IacOutput();
  // The output may not go while something still uses it (the check says why).
  if (stored == kIacTypePwm && doc->IoMgr().IsIoItemInUse(output)) {
    m_iacType->setCurrentIndex(kIacTypePwm);
    return;
  }
  idle.SetU32(kIacType, static_cast<std::uint32_t>(index));
  output.SetEnable(index == kIacTypePwm ? 1 : 0);
  ApplyView();
  OnChanged(kPageId);
}
