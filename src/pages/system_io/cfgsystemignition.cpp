#include "pages/system_io/cfgsystemignition.h"

#include <QComboBox>
#include <QEvent>
#include <cmath>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/io_records.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "app/workspace/place.h"
#include "pages/system_io/core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using page::Place;
using system_io::SelectStoredIndex;
using namespace system_icf;

namespace {

constexpr int kFiringOrderMax = 10;

constexpr float kAngleMin = 1, kAngleMax = 360;
constexpr float kHeiAngleMin = 6, kHeiAngleMax = 16;
constexpr float kRpmMax = 15000, kRpmLowMax = 14999;

using G = CCfgSystemIgnition;
using C = CCfgSystemIgnitionCustom;
constexpr auto kPlain = PageField::Units::Plain;
constexpr PageField kIgnitionFields[] = {
    {G::kAngleId, kReferenceAngle, kAngleMin, kAngleMax, 0.1f, "%.1f\xB0"},
    {G::kOffsetId, kTimingOffset, -180, 180, 1, "%.0f\xB0"},
    {G::kDelayId, kInductiveDelay, 1, 2040, 0.1f, "%.1f usec"},
    {G::kMainHighId, kMainRevHigh, 1, kRpmMax, 1, "%.0f RPM"},
    {G::kMainLowId, kMainRevLow, 0, kRpmLowMax, 1, "%.0f RPM"},
    {G::kOn1Id, kRevLimiters[0].on, 1, kRpmMax, 1, "%.0f RPM"},
    {G::kOff1Id, kRevLimiters[0].off, 0, kRpmLowMax, 1, "%.0f RPM"},
    {G::kOn2Id, kRevLimiters[1].on, 1, kRpmMax, 1, "%.0f RPM"},
    {G::kOff2Id, kRevLimiters[1].off, 0, kRpmLowMax, 1, "%.0f RPM"},
    {G::kSensitivityId, kKnockSensitivity, 0, 100, 1, "%.0f", kPlain, PageField::Type::U32},
    {G::kFrequencyId, kKnockFrequency, 2, 20, 0.1f, "%.1f kHz"},
    {G::kCrankTimingId, kCrankTiming, 0, 30, 0.1f, "%.1f\xB0"},
    {G::kCrankToRunId, kCrankToRun, 0, 600, 1, "%.0f RPM"},
};
// The pairs of rev limits that keep their upper value above the lower one.
struct RevPair {
  int upperId, lowerId;
};
constexpr RevPair kRevPairs[] = {{G::kMainHighId, G::kMainLowId}, {G::kOn1Id, G::kOff1Id}, {G::kOn2Id, G::kOff2Id}};

constexpr PageField kCustomFields[] = {
    {C::kDelayId, kInductiveDelay, 1, 2040, 0.1f, "%.1f usec"},
    {C::kOffsetId, kTimingOffset, -180, 180, 1, "%.0f\xB0"},
    {C::kToothId, kCrankTooth, 1, 58, 1, "%.0f"},
    {C::kAngleId, kReferenceAngle, 1, 360, 0.1f, "%.1f\xB0"},
    {C::kCrankVoltsId, kCrankVolts, 0, 5, 0.01f, "%.2f V"},
    {C::kCamVoltsId, kCamVolts, 0, 5, 0.01f, "%.2f V"},
    {C::kDwellId, kDwell, 0, 10, 0.1f, "%.1f msec"},
};

QRect LabelAt(int x, int y, int w) { return QRect(x, y - 3, w, 28); }
QRect ControlAt(int x, int y, int lw, int w) { return QRect(x + lw + 4, y, w, 22); }

bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }
// Ignition types whose strategy must not be sequential, and those that run it.
bool WithoutCamSync(std::int32_t t, std::int32_t cam) {
  return t == 0 || t == 1 || t == 2 || t == 8 || (t == 9 && cam == 2);
}
bool WithCamSync(std::int32_t t, std::int32_t cam) {
  return InRange(t, 3, 7) || InRange(t, 10, 14) || InRange(t, 253, 255) || (t == 9 && cam != 2);
}

struct Listed {
  const char* text;
  std::int32_t data;
};
constexpr Listed kIgnitionTypes[] = {
    {"Coil (Inductive Coil Only, No Timing Control)", 0},
    {"CD Box Tach Output or any 12V Square Wave (No Timing Control)", 1},
    {"GM HEI (Computer Controlled)", 2},
    {"Ford TFI 8 Cylinder (SEFI)", 3},
    {"GM LSx 58 tooth", 4},
    {"GM LSx 24 tooth", 5},
    {"1993-1999 Cadillac Northstar Gen 1", 6},
    {"Orvane DIS, 60-2 Wheel, HE Cam Sync", 7},
    {"Orvane DIS, 60-2 Wheel, No Cam Sync", 8},
    {"Gen III HEMI 36-2+2, Waste-Spark Coils", 10},
    {"Gen III HEMI 36-2+2, COP", 11},
    {"Gen III HEMI 60-2, non-VVT", 12},
    {"Ford Modular 2V/4V, 4.6 and 5.4, Waste-Spark Coils", 13},
    {"Ford Modular 2V/4V, 4.6 and 5.4, COP", 14},
    {"CUSTOM", 9},
};
constexpr Listed kCrankTypes[] = {
    {"LSx 58 Tooth", 0}, {"LSx 24 Tooth", 1},          {"60-2", 2}, {"1 pulse/fire", 3},
    {"36-1", 4},         {"Chrysler NGC 36-2+2", 6}, {"12-1", 5}, {"24-1", 7},
};
constexpr Listed kCamTypes[] = {
    {"GM LSx 4x", 0},
    {"Single Pulse", 1},
    {"Chrysler V8 NGC", 3},
    {"Ford Coyote Pass. Side Intake Cam Locked", 4},
    {"Not Used", 2},
};
constexpr Listed kOutputTypes[] = {
    {"Points Output", 1},
    {"EST Output (5V)", 2},
    {"EST Output (5V active low)", 6},
    {"EST Output (12V)", 7},
    {"EST Output (12V active low)", 8},
    {"DIS Waste Fire", 0},
    {"DIS Waste Fire (active low)", 4},
    {"DIS Coil on Plug", 3},
    {"DIS Coil on Plug (active low)", 5},
};
template <std::size_t N>
void FillListed(QComboBox* combo, const Listed (&items)[N], std::int32_t stored) {
  combo->clear();
  for (const Listed& l : items) combo->addItem(QString::fromLatin1(l.text), l.data);
  combo->setCurrentIndex(-1);
  SelectComboItemByData(combo, stored);
}

constexpr system_io::AnchorRange kIgnitionRanges[] = {
    {1280, 1280, "#IgnitionRefAngle"},   {1344, 1344, "#IgnitionRefAngle"},
    {1281, 1281, "#IgnitionInductiveDelay"}, {1343, 1343, "#IgnitionInductiveDelay"},
    {1307, 1307, "#CrankTiming"},        {1339, 1339, "#CrankTiming"},
    {1308, 1308, "#CrankToRunRPM"},      {1338, 1338, "#CrankToRunRPM"},
    {1311, 1311, "#RevLimitMainHighRPM"}, {1335, 1335, "#RevLimitMainHighRPM"},
    {1312, 1312, "#RevLimitMainLowRPM"}, {1334, 1334, "#RevLimitMainLowRPM"},
    {1321, 1321, "#Ignition"},           {1323, 1323, "#Crank"},
    {1324, 1324, "#RevLimit"},           {1345, 1345, "#FiringOrder"},
    {1753, 1753, "#FiringOrder"},        {2806, 2807, "#FiringOrder"},
    {1347, 1347, "#RevLimiterOnRPM"},    {1352, 1352, "#RevLimiterOnRPM"},
    {1439, 1439, "#RevLimiterOnRPM"},    {1441, 1441, "#RevLimiterOnRPM"},
    {1351, 1351, "#RevLimiterOffRPM"},   {1353, 1353, "#RevLimiterOffRPM"},
    {1440, 1440, "#RevLimiterOffRPM"},   {1442, 1442, "#RevLimiterOffRPM"},
    {2110, 2110, "#RevLimitMain"},       {2111, 2111, "#RevLimiter"},
    {2113, 2113, "#RevLimiter"},         {2112, 2112, "#RevLimiterEnable"},
    {2114, 2114, "#RevLimiterEnable"},   {2246, 2246, "#Knock"},
    {2247, 2248, "#KnockType"},          {2249, 2250, "#KnockNum"},
    {2464, 2464, "#IgnitionConfigure"},  {2742, 2743, "#IgnitionType"},
    {2744, 2745, "#IgnitionTimingOffset"}, {3325, 3326, "#RevLimitMainType"},
    {3327, 3330, "#RevLimiterType"},     {3460, 3461, "#KnockSensitivity"},
    {3486, 3487, "#KnockBore"},
};
constexpr auto kIgnitionAnchors =
    system_io::ExpandAnchors<system_io::CountAnchors(kIgnitionRanges)>(kIgnitionRanges);

constexpr system_io::AnchorRange kCustomRanges[] = {
    {1280, 1280, "#CrankRefAngle"},   {1344, 1344, "#CrankRefAngle"},
    {1281, 1281, "#CrankInductiveDelay"}, {1343, 1343, "#CrankInductiveDelay"},
    {1282, 1282, "#CrankFilter"},     {4151, 4151, "#CrankFilter"},
    {4155, 4155, "#CrankFilter"},     {2090, 2090, "#Crank"},
    {2095, 2096, "#CrankSensorType"}, {2099, 2100, "#CrankTDCLocation"},
    {2101, 2101, "#CAM"},             {2106, 2107, "#CAMSensorType"},
    {2744, 2745, "#CrankOffset"},     {2746, 2746, "#CrankType"},
    {2750, 2750, "#CrankType"},       {2747, 2747, "#OutputType"},
    {2752, 2752, "#OutputType"},      {2748, 2748, "#OutputDwellTime"},
    {2754, 2754, "#OutputDwellTime"}, {2749, 2749, "#CAMType"},
    {2751, 2751, "#CAMType"},         {2753, 2753, "#Output"},
    {4147, 4147, "#CrankSignalMinVolt"}, {4149, 4149, "#CrankSignalMinVolt"},
    {4148, 4148, "#CAMSignalMinVolt"}, {4150, 4150, "#CAMSignalMinVolt"},
    {4152, 4154, "#CAMFilter"},
};
constexpr auto kCustomAnchors = system_io::ExpandAnchors<system_io::CountAnchors(kCustomRanges)>(kCustomRanges);

constexpr ImageRange kIgnitionBlockRanges[] = {kIgnitionBlock};

}  // namespace

// ==== shared ====

int CCfgSystemIgnitionBase::OnConfigNotify(int hint) {
  if (IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

bool CCfgSystemIgnitionBase::AskStrategy(bool sequential) {
  const std::int32_t strategy = I32(kStrategy);
  if (sequential ? strategy == 0 : strategy != 0) return true;
  if (orv::MessageBox(sequential ? kToSequentialText : kToBankText, kStrategyCaption, orv::MB_OKCANCEL) != orv::IDOK)
    return false;
  Image().SetI32(kStrategy, sequential ? 0 : 3);
  return true;
}

CNumericEdit* CCfgSystemIgnitionBase::Edit(int id) const { return orv::FindControl<CNumericEdit>(this, id); }
QComboBox* CCfgSystemIgnitionBase::Combo(int id) const { return orv::FindControl<QComboBox>(this, id); }
CGDIPGlowLabel* CCfgSystemIgnitionBase::Label(int id) const { return orv::FindControl<CGDIPGlowLabel>(this, id); }

void CCfgSystemIgnitionBase::Show(std::initializer_list<int> ids, bool visible) {
  for (int id : ids)
    if (auto* w = orv::FindControl<QWidget>(this, id)) w->setVisible(visible);
}

void CCfgSystemIgnitionBase::AddLabel(int id, const char* text, const QRect& rect) {
  auto* l = Place(new CGDIPGlowLabel(this), id, rect);
  SetupTextLabel(*l, QString::fromLatin1(text), orv::StringAlignmentFar);
}

CNumericEdit* CCfgSystemIgnitionBase::AddEdit(int id, const QRect& rect) {
  auto* e = Place(new CNumericEdit(this, id), id, rect);
  connect(e, &CNumericEdit::nenChanged, this, [this](int cid, double v) { OnNumericChanged(cid, v); });
  return e;
}

QComboBox* CCfgSystemIgnitionBase::AddCombo(int id, const QRect& rect, std::initializer_list<const char*> items) {
  auto* c = Place(new CComboBoxNoScroll(this), id, rect);
  for (const char* item : items) c->addItem(QString::fromLatin1(item));
  c->setCurrentIndex(-1);
  return c;
}

// ==== System Ignition ====

CCfgSystemIgnition::CCfgSystemIgnition(QWidget* parent)
    : CCfgSystemIgnitionBase(kDialogId, kPageId, IcfType::System, kIgnitionBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_ignition.htm";
  SetDefinitionsHelp("definitions/system/system_ignition.htm", kIgnitionAnchors);
  DeclareFields(kIgnitionFields);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 530));
}

CCfgSystemIgnition::~CCfgSystemIgnition() {
  // The list goes with the page's children: it must not report to a page
  // that is already half gone.
  if (m_list) m_list->removeEventFilter(this);
}

bool CCfgSystemIgnition::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  auto frame = [this](int id, const char* caption, const QRect& r) {
    Place(new CGDIPFrame(this, QString::fromLatin1(caption)), id, r);
  };
  const char* revTypes[] = {"Fuel Only", "Spark Only", "Fuel and Spark", "Soft"};
  auto revTypeCombo = [&](int id, const QRect& r) {
    return AddCombo(id, r, {revTypes[0], revTypes[1], revTypes[2], revTypes[3]});
  };

  frame(1321, "IGNITION TYPE", QRect(10, 10, 1004, 100));
  AddLabel(2742, "Ignition Type", LabelAt(16, 36, 110));
  auto* type = AddCombo(kTypeId, ControlAt(16, 36, 110, 520), {});
  AddLabel(1344, "Ignition\nReference Angle", LabelAt(16, 70, 110));
  AddEdit(kAngleId, ControlAt(16, 70, 110, 160));
  AddLabel(2745, "Timing Offset", LabelAt(16, 70, 110));
  AddEdit(kOffsetId, ControlAt(16, 70, 110, 160));
  auto* configure = Place(new CGDIPButton(this, QStringLiteral("Configure")), kConfigureId,
                          ControlAt(16, 70, 110, 160));
  configure->SetControlId(kConfigureId);
  AddLabel(1343, "Inductive Delay", LabelAt(300, 70, 110));
  AddEdit(kDelayId, ControlAt(300, 70, 110, 160));

  frame(1324, "REV LIMITER", QRect(10, 116, 500, 404));
  frame(2110, "MAIN OVER-REV", QRect(18, 140, 484, 104));
  AddLabel(3326, "Type", LabelAt(26, 166, 150));
  auto* mainType = revTypeCombo(kMainTypeId, ControlAt(26, 166, 150, 200));
  AddLabel(1335, "High RPM", LabelAt(26, 192, 150));
  AddEdit(kMainHighId, ControlAt(26, 192, 150, 200));
  AddLabel(1334, "Low RPM", LabelAt(26, 218, 150));
  AddEdit(kMainLowId, ControlAt(26, 218, 150, 200));
  const int frames[2] = {2111, 2113};
  const char* captions[2] = {"REV LIMITER #1", "REV LIMITER #2"};
  const int enables[2] = {kEnable1Id, kEnable2Id};
  const int typeLabels[2] = {3328, 3329};
  const int types[2] = {kType1Id, kType2Id};
  const int onLabels[2] = {1347, 1352};
  const int ons[2] = {kOn1Id, kOn2Id};
  const int offLabels[2] = {1351, 1353};
  const int offs[2] = {kOff1Id, kOff2Id};
  for (int k = 0; k < 2; ++k) {
    const int top = 250 + 134 * k;
    frame(frames[k], captions[k], QRect(18, top, 484, 128));
    auto* box = Place(new CGDIPCheckbox(this, QStringLiteral("Enable")), enables[k], QRect(40, top + 24, 200, 20));
    box->SetControlId(enables[k]);
    connect(box, &CGDIPCheckbox::command, this, [this, k] { OnRevEnable(k); });
    AddLabel(typeLabels[k], "Type", LabelAt(26, top + 50, 150));
    auto* t = revTypeCombo(types[k], ControlAt(26, top + 50, 150, 200));
    connect(t, &QComboBox::activated, this, [this, id = types[k]] { OnIndexCombo(id); });
    AddLabel(onLabels[k], "On RPM", LabelAt(26, top + 76, 150));
    AddEdit(ons[k], ControlAt(26, top + 76, 150, 200));
    AddLabel(offLabels[k], "Off RPM", LabelAt(26, top + 102, 150));
    AddEdit(offs[k], ControlAt(26, top + 102, 150, 200));
  }

  frame(1753, "FIRING ORDER", QRect(520, 116, 240, 404));
  AddLabel(1345, "Firing Order", QRect(528, 140, 224, 22));
  Label(1345)->m_nAlign = orv::StringAlignmentCenter;
  auto* hint = Place(new CGDIPGlowLabel(this), 2807, QRect(528, 164, 224, 22));
  SetupTextLabel(*hint, QStringLiteral("Drag Cylinders To Reorder"), orv::StringAlignmentNear);
  m_list = Place(new CDragListBoxEx(this), kFiringOrderId, QRect(560, 192, 160, 310));
  m_list->installEventFilter(this);

  frame(2246, "KNOCK SENSORS", QRect(770, 116, 244, 136));
  AddLabel(2248, "Type", LabelAt(776, 140, 70));
  auto* knockType = AddCombo(kKnockTypeId, ControlAt(776, 140, 70, 160), {"Resonant (1 Wire)", "Non-Resonant (2 Wire)"});
  AddLabel(2250, "Number", LabelAt(776, 166, 70));
  auto* knockCount = AddCombo(kKnockCountId, ControlAt(776, 166, 70, 160), {"0", "1", "2"});
  AddLabel(3461, "Sensitivity", LabelAt(776, 192, 70));
  AddEdit(kSensitivityId, ControlAt(776, 192, 70, 160));
  AddLabel(3487, "Frequency", LabelAt(776, 218, 70));
  AddEdit(kFrequencyId, ControlAt(776, 218, 70, 160));

  frame(1323, "CRANKING PARAMETERS", QRect(770, 258, 244, 90));
  AddLabel(1339, "Timing", LabelAt(776, 284, 70));
  AddEdit(kCrankTimingId, ControlAt(776, 284, 70, 160));
  AddLabel(1338, "Crank to\nRun RPM", LabelAt(776, 314, 70));
  AddEdit(kCrankToRunId, ControlAt(776, 314, 70, 160));
  m_frame->lower();
  SetupDeclaredFields();

  connect(type, &QComboBox::activated, this, [this] { OnIgnitionType(); });
  connect(mainType, &QComboBox::activated, this, [this] { OnIndexCombo(kMainTypeId); });
  connect(knockType, &QComboBox::activated, this, [this] { OnIndexCombo(kKnockTypeId); });
  connect(knockCount, &QComboBox::activated, this, [this] { OnKnockCount(); });
  connect(configure, &CGDIPButton::command, this, [this] { GoToPage(kSystemIcfCommand, kCustomPageId, 0); });
  LoadPage();
  return true;
}

int CCfgSystemIgnition::FiringOrderCount() const {
  const std::int32_t n = I32(kCylinders);
  return n < 1 ? 0 : std::min<std::int32_t>(n, kFiringOrderMax);
}

int CCfgSystemIgnition::LoadPage() {
  if (!GetDocument()) return 1;
  FillListed(Combo(kTypeId), kIgnitionTypes, I32(kIgnitionType));
  // The full range first: the type may narrow it.
  Edit(kAngleId)->SetRange(kAngleMin, kAngleMax);
  LoadDeclaredFields({kAngleId, kDelayId, kOffsetId});
  UpdateIgnitionTypeControls();

  m_list->clear();
  for (int k = 0; k < FiringOrderCount(); ++k) {
    const std::int32_t cylinder = I32(kFiringOrder + 4 * static_cast<std::size_t>(k));
    auto* item = new QListWidgetItem(QString::fromStdString(orv::FormatC("Cyl #%i", cylinder)), m_list);
    item->setData(Qt::UserRole, cylinder);
  }

  LoadDeclaredFields({kCrankTimingId, kCrankToRunId});
  SelectStoredIndex(Combo(kMainTypeId), I32(kMainRevType));
  LoadDeclaredFields({kMainHighId, kMainLowId});
  for (int k = 0; k < 2; ++k) {
    const RevLimiter& r = kRevLimiters[k];
    orv::FindControl<CGDIPCheckbox>(this, k == 0 ? kEnable1Id : kEnable2Id)->SetCheck(I32(r.enable) != 0);
    SelectStoredIndex(Combo(k == 0 ? kType1Id : kType2Id), I32(r.type));
    LoadDeclaredFields({k == 0 ? kOn1Id : kOn2Id, k == 0 ? kOff1Id : kOff2Id});
    UpdateRevLimiterControls(k);
  }
  SelectStoredIndex(Combo(kKnockTypeId), I32(kKnockType));
  SelectStoredIndex(Combo(kKnockCountId), I32(kKnockCount));
  Combo(kKnockTypeId)->setEnabled(I32(kKnockCount) != 0);
  // Loading is not editing: the frequency is shown like every other field.
  LoadDeclaredFields({kSensitivityId, kFrequencyId});
  return 1;
}

void CCfgSystemIgnition::UpdateIgnitionTypeControls() {
  const std::int32_t t = I32(kIgnitionType);
  bool angle = false, delay = false, offset = false, configure = false;
  if (t == 0 || t == 1 || t == 4 || t == 5 || InRange(t, 10, 14)) {
  } else if (t == 2 || t == 3) {
    angle = delay = true;
  } else if (t == 6) {
    delay = offset = true;
  } else if (t == 7 || t == 8) {
    offset = true;
  } else if (t == 9) {
    configure = true;
  } else if (InRange(t, 253, 255)) {
    delay = offset = true;
  }
  // Any other stored type shows none of the four.
  CNumericEdit* edit = Edit(kAngleId);
  if (t == 2 || t == 3) {
    orv::cfg::ImageRef sys = Image();
    const float stored = sys.F32(kReferenceAngle);
    const float clamped = system_io::ClampField(stored, kHeiAngleMin, kHeiAngleMax);
    if (std::memcmp(&stored, &clamped, 4) != 0) {
      // A correction made while showing the page: an automatic change.
      sys.SetF32(kReferenceAngle, clamped);
      if (CConfigDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
      if (IsEcuOnline()) QueueIcfRange(IcfType::System, 0, kReferenceAngle, 4);
    }
    edit->SetRange(kHeiAngleMin, kHeiAngleMax);
    edit->SetValue(clamped, false);
  } else {
    edit->SetRange(kAngleMin, kAngleMax);
  }
  Show({1344, kAngleId}, angle);
  Show({1343, kDelayId}, delay);
  Show({2745, kOffsetId}, offset);
  Show({kConfigureId}, configure);
}

void CCfgSystemIgnition::UpdateRevLimiter1Controls() { UpdateRevLimiterControls(0); }
void CCfgSystemIgnition::UpdateRevLimiter2Controls() { UpdateRevLimiterControls(1); }

void CCfgSystemIgnition::UpdateRevLimiterControls(int limiter) {
  const bool on = I32(kRevLimiters[limiter].enable) == 1;
  const int captions[2][3] = {{3328, 1347, 1351}, {3329, 1352, 1353}};
  for (int id : captions[limiter]) {
    CGDIPGlowLabel* l = Label(id);
    l->m_bEnabledLook = on;
    l->SetText(l->GetText());
  }
  Combo(limiter == 0 ? kType1Id : kType2Id)->setEnabled(on);
  Edit(limiter == 0 ? kOn1Id : kOn2Id)->Enable(on);
  Edit(limiter == 0 ? kOff1Id : kOff2Id)->Enable(on);
}

void CCfgSystemIgnition::OnIgnitionType() {
  QComboBox* combo = Combo(kTypeId);
  if (!GetDocument() || combo->currentIndex() < 0) return;
  const std::int32_t t = GetComboSelectedData(combo);
  if (I32(kInjectionType) == 1) {
    const std::int32_t cam = I32(kCamType);
    bool ok = true;
    if (WithoutCamSync(t, cam)) ok = AskStrategy(false);
    else if (WithCamSync(t, cam)) ok = AskStrategy(true);
    if (!ok) {
      if (SelectComboItemByData(combo, I32(kIgnitionType)) < 0) combo->setCurrentIndex(-1);
      return;
    }
  }
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kIgnitionType, t);
  if (t == 2 || t == 3) {
    Edit(kAngleId)->SetRange(kAngleMin, kAngleMax);
    sys.SetF32(kReferenceAngle, 10.0f);
    Edit(kAngleId)->SetValue(10.0, true);
    sys.SetF32(kInductiveDelay, 1.0f);
    Edit(kDelayId)->SetValue(1.0, true);
  } else if (t == 7 || t == 8) {
    sys.SetF32(kTimingOffset, 0.0f);
    Edit(kOffsetId)->SetValue(0.0, true);
  }
  UpdateIgnitionTypeControls();
  Commit();
}

void CCfgSystemIgnition::OnNumericChanged(int controlId, double value) {
  // The sensitivity is held to its range; the other fields store what came.
  if (!StoreDeclaredField(controlId, value, controlId == kSensitivityId)) return;
  orv::cfg::ImageRef sys = Image();
  const float v = static_cast<float>(value);
  // The pairs keep their upper value above the lower one.
  for (const RevPair& p : kRevPairs) {
    const std::size_t upper = DeclaredField(p.upperId)->offset, lower = DeclaredField(p.lowerId)->offset;
    if (controlId == p.upperId && sys.F32(lower) >= v) {
      sys.SetF32(lower, v - 1);
      Edit(p.lowerId)->SetValue(v - 1, true);
    } else if (controlId == p.lowerId && v >= sys.F32(upper)) {
      sys.SetF32(upper, v + 1);
      Edit(p.upperId)->SetValue(v + 1, true);
    }
  }
  Commit();
}

void CCfgSystemIgnition::OnIndexCombo(int controlId) {
  const int index = Combo(controlId)->currentIndex();
  if (index < 0 || !GetDocument()) return;
  const std::size_t at = controlId == kMainTypeId ? kMainRevType
                         : controlId == kType1Id  ? kRevLimiters[0].type
                         : controlId == kType2Id  ? kRevLimiters[1].type
                                                  : kKnockType;
  Image().SetI32(at, index);
  Commit();
}

void CCfgSystemIgnition::OnKnockCount() {
  const int index = Combo(kKnockCountId)->currentIndex();
  if (index < 0 || !GetDocument()) return;
  Image().SetI32(kKnockCount, index);
  Combo(kKnockTypeId)->setEnabled(index != 0);
  Commit();
}

void CCfgSystemIgnition::OnRevEnable(int limiter) {
  if (!GetDocument()) return;
  auto* box = orv::FindControl<CGDIPCheckbox>(this, limiter == 0 ? kEnable1Id : kEnable2Id);
  std::int32_t enable = I32(kRevLimiters[limiter].enable);
  const IoItemHeader item = ItemAt(kRevLimiterItems[limiter]);
  const bool stored = ApplyIoEnableCheck(*box, &enable, item);
  if (stored) Image().SetI32(kRevLimiters[limiter].enable, enable);
  UpdateRevLimiterControls(limiter);
  if (stored) Commit();
}

void CCfgSystemIgnition::StoreFiringOrder() {
  orv::cfg::ImageRef sys = Image();
  if (!GetDocument()) return;
  const int n = std::min(FiringOrderCount(), m_list->count());
  for (int k = 0; k < n; ++k)
    sys.SetI32(kFiringOrder + 4 * static_cast<std::size_t>(k), m_list->item(k)->data(Qt::UserRole).toInt());
  Commit();
}

bool CCfgSystemIgnition::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::FocusOut) StoreFiringOrder();
  return CCfgSystemIgnitionBase::eventFilter(watched, event);
}

void CCfgSystemIgnition::OnClosePage() {
  // The list may still hold the focus when the page goes: keep its order.
  if (m_list && m_list->hasFocus()) StoreFiringOrder();
}

// ==== System Custom Ignition ====

std::string CCfgSystemIgnitionCustom::ZeroVoltsText(const char* sensor) {
  return std::string("Your \"Minimum Signal Voltage\" in the \"") + sensor +
         "\" setup is set to 0.00 volts.   If your ECU is marked with \"Rev J\" or higher on the label on the back, "
         "you need to set this to a non-zero value.   It is advised to start out at a value of .35 Volts.  If the ECU "
         "label has no revision letter, the \"Minimum Signal Voltage\" AND the \"Filtering\" variables have no "
         "effect.   Enter a Minimum Signal Voltage above zero (.35 Volts for example) so the warning message does "
         "not appear.";
}

CCfgSystemIgnitionCustom::CCfgSystemIgnitionCustom(QWidget* parent)
    : CCfgSystemIgnitionBase(kDialogId, kPageId, IcfType::System, kIgnitionBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_ignition_custom.htm";
  SetDefinitionsHelp("definitions/system/system_ignition_custom.htm", kCustomAnchors);
  DeclareFields(kCustomFields);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 330));
}

bool CCfgSystemIgnitionCustom::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  auto frame = [this](int id, const char* caption, const QRect& r) {
    Place(new CGDIPFrame(this, QString::fromLatin1(caption)), id, r);
  };
  const char* signals_[] = {"DIGITAL FALLING", "DIGITAL RISING", "MAGNETIC"};
  auto filterCombo = [this](int id, const QRect& r) {
    QComboBox* c = AddCombo(id, r, {});
    for (int i = 1; i <= 16; ++i) c->addItem(QString::number(i));
    c->setCurrentIndex(-1);
    return c;
  };
  constexpr int lw = 130, cw = 300;
  frame(2090, "CRANK SENSOR", QRect(10, 10, 500, 310));
  AddLabel(2750, "Type", LabelAt(16, 36, lw));
  auto* crank = AddCombo(kCrankTypeId, ControlAt(16, 36, lw, cw), {});
  AddLabel(2095, "Sensor Type", LabelAt(16, 66, lw));
  auto* crankSignal = AddCombo(kCrankSignalId, ControlAt(16, 66, lw, cw), {signals_[0], signals_[1], signals_[2]});
  AddLabel(1343, "Inductive Delay", LabelAt(16, 96, lw));
  AddEdit(kDelayId, ControlAt(16, 96, lw, cw));
  AddLabel(2745, "Timing Offset", LabelAt(16, 126, lw));
  AddEdit(kOffsetId, ControlAt(16, 126, lw, cw));
  AddLabel(2099, "TDC Tooth Number", LabelAt(16, 156, lw));
  AddEdit(kToothId, ControlAt(16, 156, lw, cw));
  AddLabel(1344, "Ignition\nReference Angle", LabelAt(16, 186, lw));
  AddEdit(kAngleId, ControlAt(16, 186, lw, cw));
  AddLabel(4147, "Minimum Signal\nVoltage", LabelAt(16, 216, lw));
  AddEdit(kCrankVoltsId, ControlAt(16, 216, lw, cw));
  AddLabel(1282, "Filtering", LabelAt(16, 246, lw));
  auto* crankFilter = filterCombo(kCrankFilterId, ControlAt(16, 246, lw, cw));
  auto* crankWarning = Place(new CGDIPGlowLabel(this), 4155, QRect(16, 280, 488, 24));
  SetupHeadingLabel(*crankWarning, QStringLiteral("The filtering should be between X and Y"), orv::StringAlignmentCenter);
  crankWarning->hide();

  frame(2101, "CAM SENSOR", QRect(520, 10, 494, 190));
  AddLabel(2751, "Type", LabelAt(526, 36, lw));
  auto* cam = AddCombo(kCamTypeId, ControlAt(526, 36, lw, cw), {});
  AddLabel(2106, "Sensor Type", LabelAt(526, 66, lw));
  auto* camSignal = AddCombo(kCamSignalId, ControlAt(526, 66, lw, cw), {signals_[0], signals_[1], signals_[2]});
  AddLabel(4148, "Minimum\nSignal Voltage", LabelAt(526, 96, lw));
  AddEdit(kCamVoltsId, ControlAt(526, 96, lw, cw));
  AddLabel(4153, "Filtering", LabelAt(526, 126, lw));
  auto* camFilter = filterCombo(kCamFilterId, ControlAt(526, 126, lw, cw));
  auto* camWarning = Place(new CGDIPGlowLabel(this), 4154, QRect(526, 160, 482, 24));
  SetupHeadingLabel(*camWarning, QStringLiteral("The filtering should be between X and Y"), orv::StringAlignmentCenter);
  camWarning->hide();

  frame(2753, "OUTPUT SETUP", QRect(520, 206, 494, 90));
  AddLabel(2752, "Type", LabelAt(526, 232, lw));
  auto* output = AddCombo(kOutputTypeId, ControlAt(526, 232, lw, cw), {});
  AddLabel(2754, "Dwell Time", LabelAt(526, 262, lw));
  AddEdit(kDwellId, ControlAt(526, 262, lw, cw));
  m_frame->lower();
  SetupDeclaredFields();

  connect(crank, &QComboBox::activated, this, [this] { OnCrankType(); });
  connect(crankSignal, &QComboBox::activated, this, [this] { OnCrankSignal(); });
  connect(cam, &QComboBox::activated, this, [this] { OnCamType(); });
  connect(camSignal, &QComboBox::activated, this, [this] { OnCamSignal(); });
  connect(output, &QComboBox::activated, this, [this] { OnOutputType(); });
  connect(crankFilter, &QComboBox::activated, this, [this] { OnFilter(kCrankFilterId); });
  connect(camFilter, &QComboBox::activated, this, [this] { OnFilter(kCamFilterId); });
  LoadPage();
  return true;
}

int CCfgSystemIgnitionCustom::LoadPage() {
  if (!GetDocument()) return 1;
  FillListed(Combo(kCrankTypeId), kCrankTypes, I32(kCrankType));
  SelectStoredIndex(Combo(kCrankSignalId), I32(kCrankSignal));
  LoadDeclaredFields({kAngleId, kOffsetId, kToothId, kCrankVoltsId, kDelayId});
  SelectStoredIndex(Combo(kCrankFilterId), I32(kCrankFilter));
  UpdateCrankControls();
  FillListed(Combo(kCamTypeId), kCamTypes, I32(kCamType));
  SelectStoredIndex(Combo(kCamSignalId), I32(kCamSignal));
  LoadDeclaredFields({kCamVoltsId});
  SelectStoredIndex(Combo(kCamFilterId), I32(kCamFilter));
  UpdateCamControls();
  FillListed(Combo(kOutputTypeId), kOutputTypes, I32(kOutputType));
  LoadDeclaredFields({kDwellId});
  return 1;
}

void CCfgSystemIgnitionCustom::UpdateCrankControls() {
  const std::int32_t c = I32(kCrankType);
  const bool magnetic = I32(kCrankSignal) == 2;
  bool signal = false, angle = false, tooth = false, offset = false, volts = false;
  if (c == 0 || c == 1 || c == 6) {
    offset = true;
  } else if (c == 2 || c == 4 || c == 5 || c == 7) {
    signal = tooth = offset = true;
    volts = magnetic;
  } else if (c == 3) {
    signal = angle = true;
    volts = magnetic;
  } else if (InRange(c, 253, 255)) {
    signal = angle = tooth = offset = true;
    volts = magnetic;
  }
  Show({2095, kCrankSignalId}, signal);
  Show({1344, kAngleId}, angle);
  Show({2099, kToothId}, tooth);
  Show({2745, kOffsetId}, offset);
  Show({4147, kCrankVoltsId, 1282, kCrankFilterId}, volts);
  Show({1343, kDelayId}, true);
  Show({4155}, false);
}

void CCfgSystemIgnitionCustom::UpdateCamControls() {
  const std::int32_t m = I32(kCamType);
  if (m == 0 || m == 2 || m == 3 || m == 4) {
    Show({2106, kCamSignalId, 4148, kCamVoltsId, 4153, kCamFilterId, 4154}, false);
  } else if (m == 1 || InRange(m, 253, 255)) {
    const bool magnetic = I32(kCamSignal) == 2;
    Show({2106, kCamSignalId}, true);
    Show({4148, kCamVoltsId, 4153, kCamFilterId}, magnetic);
    Show({4154}, false);
  }
}

bool CCfgSystemIgnitionCustom::IsSupportedCombination(std::int32_t crank, std::int32_t cam) {
  switch (crank) {
    case 0: case 1: return cam != 3 && cam != 4;
    case 2: case 3: return cam != 4;
    case 4: return cam != 0 && cam != 3;
    case 5: case 7: return cam != 0 && cam != 3 && cam != 4;
    case 6: return cam != 0 && cam != 4;
    default: return true;
  }
}

bool CCfgSystemIgnitionCustom::CheckCrankCamCombination(std::int32_t crank, std::int32_t cam) {
  if (IsSupportedCombination(crank, cam)) return true;
  return orv::MessageBox(kComboText, kComboCaption, orv::MB_OKCANCEL) == orv::IDOK;
}

void CCfgSystemIgnitionCustom::OnCrankType() {
  QComboBox* combo = Combo(kCrankTypeId);
  if (!GetDocument() || combo->currentIndex() < 0) return;
  orv::cfg::ImageRef sys = Image();
  const std::int32_t c = GetComboSelectedData(combo);
  if (CheckCrankCamCombination(c, I32(kCamType))) sys.SetI32(kCrankType, c);
  else if (SelectComboItemByData(combo, I32(kCrankType)) < 0) combo->setCurrentIndex(-1);
  const std::int32_t stored = I32(kCrankType);
  auto set = [&](std::size_t at, float v, int editId) {
    sys.SetF32(at, v);
    Edit(editId)->SetValue(v, true);
  };
  auto rising = [&] {
    sys.SetI32(kCrankSignal, 1);
    Combo(kCrankSignalId)->setCurrentIndex(1);
  };
  if (stored == 0 || stored == 1 || stored == 6) {
    set(kTimingOffset, 0.0f, kOffsetId);
  } else if (stored == 2 || stored == 4 || stored == 5 || stored == 7) {
    set(kCrankTooth, 10.0f, kToothId);
    set(kTimingOffset, 0.0f, kOffsetId);
    rising();
  } else if (stored == 3) {
    set(kReferenceAngle, 60.0f, kAngleId);
    rising();
  } else if (InRange(stored, 253, 255)) {
    rising();
  }
  UpdateCrankControls();
  Commit();
}

void CCfgSystemIgnitionCustom::OnCrankSignal() {
  const int index = Combo(kCrankSignalId)->currentIndex();
  if (!GetDocument() || index < 0) return;
  Image().SetI32(kCrankSignal, index);
  if (index == 2 && F32(kCrankVolts) == 0.0f)
    orv::MessageBox(ZeroVoltsText("Crank Sensor"), kCrankVoltsCaption, orv::MB_OK);
  UpdateCrankControls();
  Commit();
}

void CCfgSystemIgnitionCustom::OnCamType() {
  QComboBox* combo = Combo(kCamTypeId);
  if (!GetDocument() || combo->currentIndex() < 0) return;
  const std::int32_t m = GetComboSelectedData(combo);
  if (I32(kInjectionType) == 1 && !AskStrategy(m != 2)) {
    if (SelectComboItemByData(combo, I32(kCamType)) < 0) combo->setCurrentIndex(-1);
    return;
  }
  orv::cfg::ImageRef sys = Image();
  if (CheckCrankCamCombination(I32(kCrankType), m)) sys.SetI32(kCamType, m);
  else if (SelectComboItemByData(combo, I32(kCamType)) < 0) combo->setCurrentIndex(-1);
  const std::int32_t stored = I32(kCamType);
  if (stored == 1 || InRange(stored, 253, 255)) {
    sys.SetI32(kCamSignal, 1);
    Combo(kCamSignalId)->setCurrentIndex(1);
  }
  UpdateCamControls();
  Commit();
}

void CCfgSystemIgnitionCustom::OnCamSignal() {
  const int index = Combo(kCamSignalId)->currentIndex();
  if (!GetDocument() || index < 0) return;
  Image().SetI32(kCamSignal, index);
  if (index == 2 && F32(kCamVolts) == 0.0f) orv::MessageBox(ZeroVoltsText("Cam Sensor"), kCamVoltsCaption, orv::MB_OK);
  UpdateCamControls();
  Commit();
}

void CCfgSystemIgnitionCustom::OnOutputType() {
  QComboBox* combo = Combo(kOutputTypeId);
  if (!GetDocument() || combo->currentIndex() < 0) return;
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kOutputType, GetComboSelectedData(combo));
  sys.SetF32(kDwell, 1.5f);
  Edit(kDwellId)->SetValue(1.5, true);
  Commit();
}

void CCfgSystemIgnitionCustom::OnFilter(int controlId) {
  const int index = Combo(controlId)->currentIndex();
  if (!GetDocument() || index < 0) return;
  Image().SetI32(controlId == kCrankFilterId ? kCrankFilter : kCamFilter, index);
  Commit();
}

void CCfgSystemIgnitionCustom::OnNumericChanged(int controlId, double value) { CommitDeclaredField(controlId, value); }
