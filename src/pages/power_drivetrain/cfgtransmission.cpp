#include "pages/power_drivetrain/cfgtransmission.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <bit>

#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/model/gears.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"

using namespace transmission_icf;

namespace {

constexpr HelpAnchor kAnchors[] = {
    {1288, "#SpeedGearRatio"},
    {1327, "#SpeedGearRatio"},
    {1289, "#SpeedTireDiameter"},
    {1328, "#SpeedTireDiameter"},
    {1290, "#SpeedPPM"},
    {1325, "#Transmission"},
    {1717, "#TableThrottle"},
    {1718, "#TableThrottle"},
    {1719, "#TransmissionType"},
    {1720, "#TransmissionType"},
    {2078, "#TableLinePressure"},
    {2079, "#TableLinePressure"},
    {2080, "#TableTCCPressure"},
    {2081, "#TableTCCPressure"},
    {2860, "#Speed"},
    {2861, "#SpeedEnableSpeedometer"},
    {2862, "#TransmissionGearRatios"},
    {2863, "#TransmissionGearRatios"},
    {2864, "#TransmissionGearRatios"},
    {2865, "#TransmissionGearRatios"},
    {2866, "#TransmissionGearRatios"},
    {2867, "#TransmissionGearRatios"},
    {2868, "#TransmissionGearRatios"},
    {2869, "#TransmissionGearRatios"},
    {2924, "#TransmissionGearRatios"},
    {2925, "#TransmissionGearRatios"},
    {2926, "#TransmissionGearRatios"},
    {2927, "#TransmissionGearRatios"},
    {2928, "#TransmissionGearRatios"},
    {2929, "#TransmissionGearRatios"},
    {2930, "#TransmissionGearRatios"},
    {2931, "#TransmissionGearRatios"},
    {2870, "#Table"},
    {2871, "#TransmissionGearRatioType"},
    {2872, "#TransmissionGearRatioType"},
    {2880, "#TransmissionMaxRPM"},
    {2881, "#TransmissionMaxRPM"},
    {2908, "#TransmissionPaddleShift"},
    {2922, "#TableAccumPressure"},
    {2923, "#TableAccumPressure"},
    {3454, "#TransmissionMaxSpeed"},
    {3455, "#TransmissionMaxSpeed"},
    {3462, "#TransmissionAutoManualShiftModeEnable"},
};

// The numeric fields. A load shows the gear ratios of the selected preset
// rather than the stored ones (ApplyGearRatioPreset).
using Page = CCfgTransmission;
constexpr auto kWhole = PageField::Type::U32;
constexpr auto kPlain = PageField::Units::Plain;
constexpr PageField kFields[] = {
    {Page::kMaxRpmId, kMaxRpm, 0, kMaxRpmLimit, 1, "%.0f RPM", kPlain, kWhole},
    {Page::kMaxSpeedId, kMaxSpeed, 0, kMaxSpeedLimit, 1, "%.0f MPH", kPlain, kWhole},
    {Page::kTireId, kTireDiameter, 10, 70, 0.1f, "%.1f inch"},
    {Page::kRearRatioId, kRearRatio, 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kPulsesId, kSpeedoPulses, 1, 9999, 1, "%.0f ppmile"},
    {Page::kFirstRatioId + 0, GearRatio(0), 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kFirstRatioId + 1, GearRatio(1), 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kFirstRatioId + 2, GearRatio(2), 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kFirstRatioId + 3, GearRatio(3), 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kFirstRatioId + 4, GearRatio(4), 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kFirstRatioId + 5, GearRatio(5), 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kFirstRatioId + 6, GearRatio(6), 0.5f, 9.99f, 0.01f, "%.2f"},
    {Page::kFirstRatioId + 7, GearRatio(7), 0.5f, 9.99f, 0.01f, "%.2f"},
};
static_assert(kMaxGears == 8);

void SelectIndexOrNone(QComboBox* combo, std::int32_t index) {
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void SetLabelLook(CGDIPGlowLabel* label, bool enabled) {
  label->m_bEnabledLook = enabled;
  label->SetText(label->GetText());
}

}  // namespace

CCfgTransmission::CCfgTransmission(QWidget* parent)
    : CCfgTransmissionPage(kDialogId, kPageId, kSetupPageRanges, parent) {
  m_strHelpTopic = "tuning/trans/trans_setup.htm";
  SetViewHelp("definitions/trans/trans_setup.htm", kAnchors, nullptr);
  DeclareFields(kFields);

  CBGFrame* background = MakeBackground();
  auto* grid = new QGridLayout(background);
  grid->setContentsMargins(10, 10, 10, 10);
  grid->setSpacing(10);

  // The transmission and its gear ratios.
  CGDIPFrame* trans = MakeGroup(1325, "TRANSMISSION");
  auto* t = new QGridLayout(trans);
  m_type = MakeCombo(kTypeId);
  m_type->setMinimumWidth(240);
  for (std::size_t k = 0; k < kTypeTexts.size(); ++k) m_type->addItem(QString::fromLatin1(kTypeTexts[k]), static_cast<int>(k));
  t->addWidget(MakeLabel(1720, "Transmission Type"), 0, 0);
  t->addWidget(m_type, 0, 1);
  m_paddle = MakeCheck(kPaddleId, "Paddle Shift Enable");
  t->addWidget(m_paddle, 1, 1);
  m_autoManual = MakeCheck(kAutoManualId, "Enable Auto/Manual Shift Mode");
  t->addWidget(m_autoManual, 2, 1);
  m_maxRpm = MakeNumeric(kMaxRpmId);
  t->addWidget(MakeLabel(2881, "Maximum RPM"), 3, 0);
  t->addWidget(m_maxRpm, 3, 1);
  m_maxSpeed = MakeNumeric(kMaxSpeedId);
  t->addWidget(MakeLabel(3455, "Maximum Speed"), 4, 0);
  t->addWidget(m_maxSpeed, 4, 1);
  m_ratioSource = MakeCombo(kRatioSourceId);
  m_ratioSource->addItem(QStringLiteral("Stock"), kRatioStock);
  m_ratioSource->addItem(QStringLiteral("Custom"), kRatioCustom);
  t->addWidget(MakeLabel(2872, "Gear Ratios"), 5, 0);
  t->addWidget(m_ratioSource, 5, 1);
  for (int g = 0; g < kMaxGears; ++g) {
    m_ratioLabels[static_cast<std::size_t>(g)] = MakeLabel(kFirstRatioLabelId + g, orv::GearName(g));
    m_ratios[static_cast<std::size_t>(g)] = MakeNumeric(kFirstRatioId + g);
    t->addWidget(m_ratioLabels[static_cast<std::size_t>(g)], 6 + g, 0);
    t->addWidget(m_ratios[static_cast<std::size_t>(g)], 6 + g, 1);
  }
  grid->addWidget(trans, 0, 0, 2, 1, Qt::AlignTop);

  // The speed calculation.
  CGDIPFrame* speed = MakeGroup(2860, "SPEED CALCULATION");
  auto* s = new QGridLayout(speed);
  m_tire = MakeNumeric(kTireId);
  m_rearRatio = MakeNumeric(kRearRatioId);
  m_speedo = MakeCheck(kSpeedoId, "Speedometer Output Enabled");
  m_pulses = MakeNumeric(kPulsesId);
  s->addWidget(MakeLabel(1328, "Tire Diameter"), 0, 0);
  s->addWidget(m_tire, 0, 1);
  s->addWidget(MakeLabel(1327, "Rear Gear Ratio"), 1, 0);
  s->addWidget(m_rearRatio, 1, 1);
  s->addWidget(m_speedo, 2, 0);
  s->addWidget(m_pulses, 2, 1);
  grid->addWidget(speed, 0, 1, Qt::AlignTop);

  // Which sensor forms each table's X axis.
  CGDIPFrame* tables = MakeGroup(2870, "TABLE CONFIGURATION");
  auto* tb = new QGridLayout(tables);
  struct AxisRow {
    int labelId;
    const char* text;
    int id;
    std::size_t field;
  };
  const AxisRow axes[4] = {{1718, "Part Throttle Shift Scale", kShiftAxisId, kShiftAxis},
                           {2079, "Line Pressure Scale", kLineAxisId, kLineAxis},
                           {2923, "Accumulator Pressure Scale", kAccumAxisId, kAccumAxis},
                           {2081, "Torque Converter Lockup Scale", kTccAxisId, kTccAxis}};
  for (int r = 0; r < 4; ++r) {
    CComboBoxNoScroll* combo = MakeCombo(axes[r].id);
    combo->addItem(QStringLiteral("TPS"), kSensorTps);
    combo->addItem(QStringLiteral("MAP"), kSensorMap);
    combo->setMinimumWidth(90);
    tb->addWidget(MakeLabel(axes[r].labelId, axes[r].text), r, 0);
    tb->addWidget(combo, r, 1);
    m_axes[static_cast<std::size_t>(r)] = {axes[r].id, axes[r].field, combo};
    const int id = axes[r].id;
    connect(combo, &QComboBox::activated, this, [this, id] { OnAxis(id); });
  }
  grid->addWidget(tables, 1, 1, Qt::AlignTop);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(2, 1);

  connect(m_type, &QComboBox::activated, this, [this] { OnType(); });
  connect(m_ratioSource, &QComboBox::activated, this, [this] { OnRatioSource(); });
  connect(m_paddle, &CGDIPCheckbox::command, this, [this] { OnPaddleShift(); });
  connect(m_autoManual, &CGDIPCheckbox::command, this, [this] { OnAutoManual(); });
  connect(m_speedo, &CGDIPCheckbox::command, this, [this] { OnSpeedo(); });
  for (CNumericEdit* e : findChildren<CNumericEdit*>())
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
  FitPageToLayout();
}

CCfgTransmission::~CCfgTransmission() = default;

bool CCfgTransmission::OnInitDialog() {
  SetupDeclaredFields();
  LoadPage();
  return true;
}

// ---- loading ----

void CCfgTransmission::UpdateGearRatioRows() {
  const int n = GearCount();
  const bool custom = ConstImage().I32(kRatioSource) == kRatioCustom;
  for (int g = 0; g < kMaxGears; ++g) {
    CGDIPGlowLabel* label = m_ratioLabels[static_cast<std::size_t>(g)];
    CNumericEdit* edit = m_ratios[static_cast<std::size_t>(g)];
    label->setVisible(g < n);
    edit->setVisible(g < n);
    SetLabelLook(label, custom);
    edit->Enable(custom);
  }
}

bool CCfgTransmission::ApplyGearRatioPreset() {
  UpdateGearRatioRows();
  CConfigDoc* doc = GetDocument();
  if (!doc) return false;
  doc->IoMgr().ReserveTransmissionPins(true);
  orv::cfg::ImageRef trans = Image();
  const std::array<float, kPresetGears>* preset = RatioPreset(trans.I32(kType));
  if (trans.I32(kRatioSource) == kRatioCustom || !preset) {
    for (int g = 0; g < kMaxGears; ++g) LoadDeclaredFields({kFirstRatioId + g});
    return false;
  }
  // Only a ratio that differs from the preset is written: a folder that
  // already holds the preset stays unmodified.
  bool changed = false;
  for (int g = 0; g < kPresetGears; ++g) {
    const float ratio = (*preset)[static_cast<std::size_t>(g)];
    m_ratios[static_cast<std::size_t>(g)]->SetValue(ratio, false);
    if (trans.U32(GearRatio(g)) != std::bit_cast<std::uint32_t>(ratio)) {
      trans.SetF32(GearRatio(g), ratio);
      changed = true;
    }
  }
  return changed;
}

int CCfgTransmission::LoadPage() {
  if (!GetDocument()) return 1;
  const orv::cfg::ImageView trans = ConstImage();
  SelectIndexOrNone(m_type, trans.I32(kType));
  SelectIndexOrNone(m_ratioSource, trans.I32(kRatioSource));
  const bool paddle = trans.I32(kPaddleShift) != 0;
  m_paddle->SetCheck(paddle);
  m_autoManual->setEnabled(!paddle);
  m_autoManual->SetCheck(trans.I32(kAutoManual) != 0);
  const bool presetWritten = ApplyGearRatioPreset();
  LoadDeclaredFields({kMaxRpmId, kMaxSpeedId, kRearRatioId, kTireId, kPulsesId});
  for (const AxisList& a : m_axes) SelectIndexOrNone(a.combo, trans.I32(a.field));
  const bool speedo = trans.I32(kSpeedoEnable) != 0;
  m_speedo->SetCheck(speedo);
  m_pulses->Enable(speedo);
  // Preset ratios written over other values: an automatic change.
  if (presetWritten) CommitAutomaticChange();
  return 1;
}

int CCfgTransmission::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint)) return 0;
  LoadPage();
  return 1;
}

// ---- lists ----

void CCfgTransmission::OnType() {
  if (!GetDocument() || m_type->currentIndex() < 0) return;
  Image().SetI32(kType, m_type->currentIndex());
  ApplyGearRatioPreset();
  Commit();
}

void CCfgTransmission::OnRatioSource() {
  if (!GetDocument() || m_ratioSource->currentIndex() < 0) return;
  // The edits keep what they show until the next load applies the preset.
  Image().SetI32(kRatioSource, m_ratioSource->currentIndex());
  UpdateGearRatioRows();
  Commit();
}

void CCfgTransmission::OnAxis(int controlId) {
  if (!GetDocument()) return;
  for (const AxisList& a : m_axes)
    if (a.id == controlId && a.combo->currentIndex() >= 0) {
      Image().SetI32(a.field, a.combo->currentIndex());
      Commit();
    }
}

// ---- check boxes ----

void CCfgTransmission::OnPaddleShift() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef trans = Image();
  const bool state = m_paddle->GetCheck() != 0;
  if (!state) {
    // Every input that paddle shift alone keeps in use must be free.
    const bool autoManual = trans.I32(kAutoManual) != 0;
    for (int item : {kItemUpshift, kItemDownshift, kItemAutoManual}) {
      if (item == kItemAutoManual && autoManual) continue;
      if (doc->IoMgr().IsIoItemInUse(Item(trans, item))) {
        m_paddle->SetCheck(trans.I32(kPaddleShift) != 0);
        return;
      }
    }
  }
  trans.SetI32(kPaddleShift, state ? 1 : 0);
  if (state) trans.SetI32(kAutoManual, 0);
  for (int item : {kItemUpshift, kItemDownshift, kItemAutoManual})
    Item(trans, item).SetEnable(ItemRule(trans, item) ? 1 : 0);
  m_autoManual->setEnabled(!state);
  m_autoManual->SetCheck(trans.I32(kAutoManual) != 0);
  Commit();
}

void CCfgTransmission::OnAutoManual() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  orv::cfg::ImageRef trans = Image();
  const bool state = m_autoManual->GetCheck() != 0;
  if (!state && trans.I32(kPaddleShift) == 0 && doc->IoMgr().IsIoItemInUse(Item(trans, kItemAutoManual))) {
    m_autoManual->SetCheck(trans.I32(kAutoManual) != 0);
    return;
  }
  trans.SetI32(kAutoManual, state ? 1 : 0);
  Item(trans, kItemAutoManual).SetEnable(ItemRule(trans, kItemAutoManual) ? 1 : 0);
  Commit();
}

void CCfgTransmission::OnSpeedo() {
  if (!GetDocument()) return;
  if (ApplyIoEnableCheck(*m_speedo, kSpeedoEnable, Item(Image(), kItemSpeedo))) Commit();
  m_pulses->Enable(ConstImage().I32(kSpeedoEnable) != 0);
}

// ---- numeric fields ----

void CCfgTransmission::OnNumericChanged(int controlId, double value) {
  // Whole fields are held to their range; the floats are stored as typed.
  const PageField* field = DeclaredField(controlId);
  CommitDeclaredField(controlId, value, field && field->type == PageField::Type::U32);
}
