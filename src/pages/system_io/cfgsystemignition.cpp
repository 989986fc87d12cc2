/*
 * Runs two settings pages over one ignition block of the System image: the main page for ignition
 * type, rev limits, firing order, knock and cranking, and the custom page for crank, cam and
 * output. Constant tables describe the controls; a page builds them, loads them from the image and
 * then shows or hides them by the stored type. Edits arrive in OnFieldEdited, and those with side
 * effects go to a handler that may ask the user, writes the image, adjusts related values and
 * commits. Visibility is worked out from the image, so a handler must store its choice before it
 * updates the controls.
 */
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
#include "pages/system_io_core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using system_io::SelectStoredIndex;
using namespace system_icf;

namespace cfgsystemignition {

using Ignition = CCfgSystemIgnition;
using Custom = CCfgSystemIgnitionCustom;

// Caps both the reading and the writing of the firing order, so neither goes past the tenth 4-byte
// entry however many cylinders are stored.
constexpr int kFiringOrderMax = 10;

constexpr float kAngleMin = 1, kAngleMax = 360;
// The narrower reference angle range used for ignition types 2 and 3; the other types keep 1 to
// 360.
constexpr float kHeiAngleMin = 6, kHeiAngleMax = 16;
// The lower limit of a pair stops one below the upper one's maximum, so pushing the partner by 1
// RPM stays in range: a lower value of 14999 can still raise its upper to 15000.
constexpr float kRpmMax = 15000, kRpmLowMax = 14999;

// The pairs of rev limits that keep their upper value above the lower one.
constexpr std::pair<int, int> kRevPairs[] = {{Ignition::kMainHighId, Ignition::kMainLowId},
                                             {Ignition::kOn1Id, Ignition::kOff1Id},
                                             {Ignition::kOn2Id, Ignition::kOff2Id}};

// Starting 3 pixels higher and being 28 tall puts the label's middle at y + 11, the same as that
// of a 22-pixel control on the row.
constexpr QRect LabelAt(int x, int y, int w) { return QRect(x, y - 3, w, 28); }
// The control starts 4 pixels after the label ends: with x 26 and a label of 150 it begins at 180.
constexpr QRect ControlAt(int x, int y, int lw, int w) { return QRect(x + lw + 4, y, w, 22); }
// A field `w` wide after its label of `lw`, on the row at `y`.
constexpr PageField Beside(const PageField& f, int labelId, const char* label, int x, int y, int lw, int w) {
  return f.At(ControlAt(x, y, lw, w)).Labelled(labelId, label, LabelAt(x, y, lw));
}

// Both ends count as inside.
bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }
// Ignition types whose strategy must not be sequential, and those that run it.
bool WithoutCamSync(std::int32_t t, std::int32_t cam) {
  // Type 9 takes its answer from the cam type: cam 2, "Not Used", puts it here, while any other
  // cam puts it in WithCamSync. The two functions never both hold, and a type in neither, such as
  // 15, raises no strategy question.
  return t == 0 || t == 1 || t == 2 || t == 8 || (t == 9 && cam == 2);
}
bool WithCamSync(std::int32_t t, std::int32_t cam) {
  return InRange(t, 3, 7) || InRange(t, 10, 14) || InRange(t, 253, 255) || (t == 9 && cam != 2);
}

// The stored values do not follow the list order (CUSTOM is 9 but comes last), so the choice must
// be read as item data, not as the combo's index. Values 253 to 255 have no entry here, though the
// code below handles them as stored types.
constexpr ChoiceItem kIgnitionTypes[] = {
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
constexpr ChoiceItem kCrankTypes[] = {
    {"LSx 58 Tooth", 0}, {"LSx 24 Tooth", 1},          {"60-2", 2}, {"1 pulse/fire", 3},
    {"36-1", 4},         {"Chrysler NGC 36-2+2", 6}, {"12-1", 5}, {"24-1", 7},
};
constexpr ChoiceItem kCamTypes[] = {
    {"GM LSx 4x", 0},
    {"Single Pulse", 1},
    {"Chrysler V8 NGC", 3},
    {"Ford Coyote Pass. Side Intake Cam Locked", 4},
    {"Not Used", 2},
};
constexpr ChoiceItem kOutputTypes[] = {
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
// Lists stored as the index of their entry.
constexpr ChoiceItem kRevTypes[] = {{"Fuel Only", 0}, {"Spark Only", 1}, {"Fuel and Spark", 2}, {"Soft", 3}};
constexpr ChoiceItem kKnockTypes[] = {{"Resonant (1 Wire)", 0}, {"Non-Resonant (2 Wire)", 1}};
constexpr ChoiceItem kKnockCounts[] = {{"0", 0}, {"1", 1}, {"2", 2}};
// Position 2, "MAGNETIC", is the value the custom page tests for when it shows the voltage and
// filter fields, so reordering this list would break those tests.
constexpr ChoiceItem kSignals[] = {{"DIGITAL FALLING", 0}, {"DIGITAL RISING", 1}, {"MAGNETIC", 2}};
// The stored value is one less than the number shown: filter "1" is stored as 0 and "16" as 15.
constexpr ChoiceItem kFilters[] = {{"1", 0},  {"2", 1},  {"3", 2},   {"4", 3},   {"5", 4},   {"6", 5},
                                   {"7", 6},  {"8", 7},  {"9", 8},   {"10", 9},  {"11", 10}, {"12", 11},
                                   {"13", 12}, {"14", 13}, {"15", 14}, {"16", 15}};

// For lists whose stored value is the item's position. The lists with their own numbering, such as
// the ignition and crank types, use PageField::Choice without ByIndex.
constexpr PageField Index(int id, std::size_t word, std::span<const ChoiceItem> items) {
  return PageField::Choice(id, word, items).ByIndex();
}

QWidget* MakeFiringOrderList(QWidget* parent) { return new CDragListBoxEx(parent); }

// ---- System Ignition ----

// A rev limiter's group: its enable (which switches its System I/O item)
// and, usable while it is on, its type and RPMs.
constexpr std::array<PageField, 5> RevLimiterGroup(int k) {
  // The arrays here and kRevLimiters are indexed by k, so k must be 0 or 1.
  constexpr int kGroups[2] = {2111, 2113};
  constexpr const char* kCaptions[2] = {"REV LIMITER #1", "REV LIMITER #2"};
  constexpr int kEnables[2] = {Ignition::kEnable1Id, Ignition::kEnable2Id};
  constexpr int kTypes[2] = {Ignition::kType1Id, Ignition::kType2Id};
  constexpr int kTypeLabels[2] = {3328, 3329};
  constexpr int kOns[2] = {Ignition::kOn1Id, Ignition::kOn2Id};
  constexpr int kOnLabels[2] = {1347, 1352};
  constexpr int kOffs[2] = {Ignition::kOff1Id, Ignition::kOff2Id};
  constexpr int kOffLabels[2] = {1351, 1353};
  // The groups are 128 tall and 134 apart: the first runs from 250 to 378, the second from 384 to
  // 512, which still fits inside the outer group ending at 520.
  const int top = 250 + 134 * k;
  const RevLimiter& r = kRevLimiters[k];
  // Ties the type and both RPM fields to the limiter's stored enable word, so OnRevEnable has to
  // write that word before it applies the rules.
  const FieldRule on = FieldRule::EnabledWhile(r.enable, FieldRule::Test::Equals, 1);
  return {
      PageField::Group(kGroups[k], kCaptions[k], QRect(18, top, 484, 128)).Help("#RevLimiter"),
      PageField::Check(kEnables[k], r.enable, "Enable").At(QRect(40, top + 24, 200, 20)).Help("#RevLimiterEnable"),
      Beside(Index(kTypes[k], r.type, kRevTypes), kTypeLabels[k], "Type", 26, top + 50, 150, 200)
          .When(on)
          .Help("#RevLimiterType"),
      Beside(PageField::Number(kOns[k], r.on, 1, kRpmMax, 1, "%.0f RPM"), kOnLabels[k], "On RPM", 26, top + 76, 150,
             200)
          .When(on)
          .Help("#RevLimiterOnRPM"),
      Beside(PageField::Number(kOffs[k], r.off, 0, kRpmLowMax, 1, "%.0f RPM"), kOffLabels[k], "Off RPM", 26, top + 102,
             150, 200)
          .When(on)
          .Help("#RevLimiterOffRPM"),
  };
}

// The background must stay the first entry: the constructor builds only entry 0, and OnInitDialog
// builds from entry 1 on.
constexpr PageField kIgnitionHead[] = {
    PageField::Background(QRect(2, 2, 1018, 530)),
    PageField::Group(1321, "IGNITION TYPE", QRect(10, 10, 1004, 100)).Help("#Ignition"),
    Beside(PageField::Choice(Ignition::kTypeId, kIgnitionType, kIgnitionTypes), 2742, "Ignition Type", 16, 36, 110, 520)
        .Help("#IgnitionType"),
    // The reference angle, the timing offset and the Configure button share
    // a place: the type shows one of them.
    Beside(PageField::Number(Ignition::kAngleId, kReferenceAngle, kAngleMin, kAngleMax, 0.1f, "%.1f\xB0"), 1344,
           "Ignition\nReference Angle", 16, 70, 110, 160)
        .Help("#IgnitionRefAngle"),
    Beside(PageField::Number(Ignition::kOffsetId, kTimingOffset, -180, 180, 1, "%.0f\xB0"), 2745, "Timing Offset", 16,
           70, 110, 160)
        .Help("#IgnitionTimingOffset"),
    PageField::Button(Ignition::kConfigureId, "Configure", ControlAt(16, 70, 110, 160)).Help("#IgnitionConfigure"),
    Beside(PageField::Number(Ignition::kDelayId, kInductiveDelay, 1, 2040, 0.1f, "%.1f usec"), 1343, "Inductive Delay",
           300, 70, 110, 160)
        .Help("#IgnitionInductiveDelay"),
    PageField::Group(1324, "REV LIMITER", QRect(10, 116, 500, 404)).Help("#RevLimit"),
    PageField::Group(2110, "MAIN OVER-REV", QRect(18, 140, 484, 104)).Help("#RevLimitMain"),
    Beside(Index(Ignition::kMainTypeId, kMainRevType, kRevTypes), 3326, "Type", 26, 166, 150, 200)
        .Help("#RevLimitMainType"),
    Beside(PageField::Number(Ignition::kMainHighId, kMainRevHigh, 1, kRpmMax, 1, "%.0f RPM"), 1335, "High RPM", 26, 192,
           150, 200)
        .Help("#RevLimitMainHighRPM"),
    Beside(PageField::Number(Ignition::kMainLowId, kMainRevLow, 0, kRpmLowMax, 1, "%.0f RPM"), 1334, "Low RPM", 26, 218,
           150, 200)
        .Help("#RevLimitMainLowRPM"),
};

// The firing order list is a custom control with no image offset of its own here; LoadPage fills
// it and StoreFiringOrder writes it back.
constexpr PageField kIgnitionTail[] = {
    PageField::Group(1753, "FIRING ORDER", QRect(520, 116, 240, 404)).Help("#FiringOrder"),
    PageField::Label(1345, "Firing Order", QRect(528, 140, 224, 22), LabelStyle::Text, orv::StringAlignmentCenter)
        .Help("#FiringOrder"),
    PageField::Label(2807, "Drag Cylinders To Reorder", QRect(528, 164, 224, 22), LabelStyle::Text,
                     orv::StringAlignmentNear)
        .Help("#FiringOrder"),
    PageField::Custom(Ignition::kFiringOrderId, MakeFiringOrderList, QRect(560, 192, 160, 310)).Help("#FiringOrder"),
    PageField::Group(2246, "KNOCK SENSORS", QRect(770, 116, 244, 136)).Help("#Knock"),
    Beside(Index(Ignition::kKnockTypeId, kKnockType, kKnockTypes), 2248, "Type", 776, 140, 70, 160).Help("#KnockType"),
    Beside(Index(Ignition::kKnockCountId, kKnockCount, kKnockCounts), 2250, "Number", 776, 166, 70, 160)
        .Help("#KnockNum"),
    Beside(PageField::Number(Ignition::kSensitivityId, kKnockSensitivity, 0, 100, 1, "%.0f", PageField::Type::U32),
           3461, "Sensitivity", 776, 192, 70, 160)
        .Help("#KnockSensitivity"),
    Beside(PageField::Number(Ignition::kFrequencyId, kKnockFrequency, 2, 20, 0.1f, "%.1f kHz"), 3487, "Frequency", 776,
           218, 70, 160)
        .Help("#KnockBore"),
    PageField::Group(1323, "CRANKING PARAMETERS", QRect(770, 258, 244, 90)).Help("#Crank"),
    Beside(PageField::Number(Ignition::kCrankTimingId, kCrankTiming, 0, 30, 0.1f, "%.1f\xB0"), 1339, "Timing", 776, 284,
           70, 160)
        .Help("#CrankTiming"),
    Beside(PageField::Number(Ignition::kCrankToRunId, kCrankToRun, 0, 600, 1, "%.0f RPM"), 1338, "Crank to\nRun RPM",
           776, 314, 70, 160)
        .Help("#CrankToRunRPM"),
};

// Joins the head, the two rev limiter groups and the tail at compile time. The 10 is two groups of
// five fields and must change with RevLimiterGroup: too small a size fails to compile, and too
// large a one leaves blank fields at the end.
constexpr auto kIgnitionControls = [] {
  std::array<PageField, std::size(kIgnitionHead) + 10 + std::size(kIgnitionTail)> f{};
  std::size_t n = 0;
  for (const PageField& e : kIgnitionHead) f[n++] = e;
  for (int k = 0; k < 2; ++k)
    for (const PageField& e : RevLimiterGroup(k)) f[n++] = e;
  for (const PageField& e : kIgnitionTail) f[n++] = e;
  return f;
}();

// ---- System Custom Ignition ----

constexpr int kLw = 130, kCw = 300;
// The inductive delay, timing offset and reference angle use the same image words as on the main
// page, so a change made on one page is what the other loads. As there, the background must stay
// first.
constexpr PageField kCustomControls[] = {
    PageField::Background(QRect(2, 2, 1018, 330)),
    PageField::Group(2090, "CRANK SENSOR", QRect(10, 10, 500, 310)).Help("#Crank"),
    Beside(PageField::Choice(Custom::kCrankTypeId, kCrankType, kCrankTypes), 2750, "Type", 16, 36, kLw, kCw)
        .Help("#CrankType"),
    Beside(Index(Custom::kCrankSignalId, kCrankSignal, kSignals), 2095, "Sensor Type", 16, 66, kLw, kCw)
        .Help("#CrankSensorType"),
    Beside(PageField::Number(Custom::kDelayId, kInductiveDelay, 1, 2040, 0.1f, "%.1f usec"), 1343, "Inductive Delay",
           16, 96, kLw, kCw)
        .Help("#CrankInductiveDelay"),
    Beside(PageField::Number(Custom::kOffsetId, kTimingOffset, -180, 180, 1, "%.0f\xB0"), 2745, "Timing Offset", 16,
           126, kLw, kCw)
        .Help("#CrankOffset"),
    Beside(PageField::Number(Custom::kToothId, kCrankTooth, 1, 58, 1, "%.0f"), 2099, "TDC Tooth Number", 16, 156, kLw,
           kCw)
        .Help("#CrankTDCLocation"),
    Beside(PageField::Number(Custom::kAngleId, kReferenceAngle, 1, 360, 0.1f, "%.1f\xB0"), 1344,
           "Ignition\nReference Angle", 16, 186, kLw, kCw)
        .Help("#CrankRefAngle"),
    Beside(PageField::Number(Custom::kCrankVoltsId, kCrankVolts, 0, 5, 0.01f, "%.2f V"), 4147,
           "Minimum Signal\nVoltage", 16, 216, kLw, kCw)
        .Help("#CrankSignalMinVolt"),
    Beside(Index(Custom::kCrankFilterId, kCrankFilter, kFilters), 1282, "Filtering", 16, 246, kLw, kCw)
        .Help("#CrankFilter"),
    PageField::Label(4155, "The filtering should be between X and Y", QRect(16, 280, 488, 24), LabelStyle::Heading,
                     orv::StringAlignmentCenter)
        .Hidden()
        .Help("#CrankFilter"),
    PageField::Group(2101, "CAM SENSOR", QRect(520, 10, 494, 190)).Help("#CAM"),
    Beside(PageField::Choice(Custom::kCamTypeId, kCamType, kCamTypes), 2751, "Type", 526, 36, kLw, kCw)
        .Help("#CAMType"),
    Beside(Index(Custom::kCamSignalId, kCamSignal, kSignals), 2106, "Sensor Type", 526, 66, kLw, kCw)
        .Help("#CAMSensorType"),
    Beside(PageField::Number(Custom::kCamVoltsId, kCamVolts, 0, 5, 0.01f, "%.2f V"), 4148, "Minimum\nSignal Voltage",
           526, 96, kLw, kCw)
        .Help("#CAMSignalMinVolt"),
    Beside(Index(Custom::kCamFilterId, kCamFilter, kFilters), 4153, "Filtering", 526, 126, kLw, kCw).Help("#CAMFilter"),
    PageField::Label(4154, "The filtering should be between X and Y", QRect(526, 160, 482, 24), LabelStyle::Heading,
                     orv::StringAlignmentCenter)
        .Hidden()
        .Help("#CAMFilter"),
    PageField::Group(2753, "OUTPUT SETUP", QRect(520, 206, 494, 90)).Help("#Output"),
    Beside(PageField::Choice(Custom::kOutputTypeId, kOutputType, kOutputTypes), 2752, "Type", 526, 232, kLw, kCw)
        .Help("#OutputType"),
    Beside(PageField::Number(Custom::kDwellId, kDwell, 0, 10, 0.1f, "%.1f msec"), 2754, "Dwell Time", 526, 262, kLw,
           kCw)
        .Help("#OutputDwellTime"),
};

constexpr ImageRange kIgnitionBlockRanges[] = {kIgnitionBlock};

}  // namespace cfgsystemignition

using namespace cfgsystemignition;

// ==== shared ====

bool CCfgSystemIgnitionBase::AskStrategy(bool sequential) {
  // Strategy 0 is the sequential one and any other value counts as not sequential. A strategy that
  // already fits passes without a question and unchanged: a stored 2 stays 2 when a non-sequential
  // one is wanted.
  const std::int32_t strategy = I32(kStrategy);
  if (sequential ? strategy == 0 : strategy != 0) return true;
  // Cancel leaves the image as it was and returns false; the caller must then put its combo back
  // to the stored choice.
  if (orv::MessageBox(sequential ? kToSequentialText : kToBankText, kStrategyCaption, orv::MB_OKCANCEL) != orv::IDOK)
    return false;
  // Switching away from sequential stores 3. There is no commit here, because the handlers that
  // call this commit once at their end, together with their own change.
  Image().SetI32(kStrategy, sequential ? 0 : 3);
  return true;
}

CNumericEdit* CCfgSystemIgnitionBase::Edit(int id) const { return Control<CNumericEdit>(id); }
QComboBox* CCfgSystemIgnitionBase::Combo(int id) const { return Control<QComboBox>(id); }
CGDIPGlowLabel* CCfgSystemIgnitionBase::Label(int id) const { return Control<CGDIPGlowLabel>(id); }

// Callers pass a label's id along with its field's id, so the two appear and vanish together. An
// id without a control is skipped.
void CCfgSystemIgnitionBase::Show(std::initializer_list<int> ids, bool visible) {
  for (int id : ids)
    if (auto* w = Control(id)) w->setVisible(visible);
}

// ==== System Ignition ====

CCfgSystemIgnition::CCfgSystemIgnition(QWidget* parent)
    : CCfgSystemIgnitionBase(kDialogId, kPageId, IcfType::System, kIgnitionBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_ignition.htm";
  SetDefinitionsHelp("definitions/system/system_ignition.htm");
  // The fields must be declared before the build call below, which creates controls from that
  // table.
  DeclareFields(kIgnitionControls);
  // The background with the page, the rest as the page is shown.
  BuildDeclaredControls(0, 1);
}

CCfgSystemIgnition::~CCfgSystemIgnition() {
  // The list goes with the page's children: it must not report to a page
  // that is already half gone.
  if (m_list) m_list->removeEventFilter(this);
}

bool CCfgSystemIgnition::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  BuildDeclaredControls(1);
  // The list exists only after the build above, and it must be fetched before LoadPage, which
  // clears and fills it.
  m_list = Control<CDragListBoxEx>(kFiringOrderId);
  // Losing the focus is the moment at which a dragged order is stored, so without this filter a
  // reordering would be written only by OnClosePage.
  m_list->installEventFilter(this);
  SetupDeclaredFields();
  LoadPage();
  return true;
}

// Gives the number of firing order entries in use: 8 cylinders give 8, 12 give 10, and zero or a
// negative count gives 0, which leaves the list empty.
int CCfgSystemIgnition::FiringOrderCount() const {
  const std::int32_t n = I32(kCylinders);
  return n < 1 ? 0 : std::min<std::int32_t>(n, kFiringOrderMax);
}

// Returns 1 with or without a document; without one the controls are left untouched. The controls
// must already be built, since they are used directly.
int CCfgSystemIgnition::LoadPage() {
  if (!GetDocument()) return 1;
  // The full range first: the type may narrow it.
  Edit(kAngleId)->SetRange(kAngleMin, kAngleMax);
  // The fields are loaded before the type is applied, because applying it may correct the
  // reference angle just loaded and show the corrected value.
  LoadDeclaredFields();
  UpdateIgnitionTypeControls();

  // Emptying the list first keeps a reload from adding the cylinders a second time.
  m_list->clear();
  for (int k = 0; k < FiringOrderCount(); ++k) {
    const std::int32_t cylinder = I32(kFiringOrder + 4 * static_cast<std::size_t>(k));
    auto* item = new QListWidgetItem(QString::fromStdString(orv::FormatC("Cyl #%i", cylinder)), m_list);
    // The cylinder number is kept as item data beside the text, so StoreFiringOrder can read it
    // back without parsing "Cyl #3".
    item->setData(Qt::UserRole, cylinder);
  }
  // The knock type matters only with a knock sensor.
  Combo(kKnockTypeId)->setEnabled(I32(kKnockCount) != 0);
  return 1;
}

// Chooses the visible fields from the stored type and, for types 2 and 3, also brings the stored
// reference angle into range. It can therefore write to the image even when it is called from
// LoadPage.
void CCfgSystemIgnition::UpdateIgnitionTypeControls() {
  const std::int32_t t = I32(kIgnitionType);
  // The angle, the offset and the Configure button occupy the same place, so no branch below may
  // turn on more than one of them. The delay has its own place and can join either field.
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
    // The bytes are compared, so the image is marked and queued only when the clamp really changed
    // it: a stored 25.0 becomes 16.0 and is written, while 10.0 passes through untouched.
    if (std::memcmp(&stored, &clamped, 4) != 0) {
      // A correction made while showing the page: an automatic change.
      sys.SetF32(kReferenceAngle, clamped);
      // The load path makes no commit, so the document has to be marked as modified here.
      if (CConfigDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
      // Sends just the four bytes of the corrected angle, and only while an ECU is online.
      if (IsEcuOnline()) QueueIcfRange(IcfType::System, 0, kReferenceAngle, 4);
    }
    edit->SetRange(kHeiAngleMin, kHeiAngleMax);
    edit->SetValue(clamped, false);
  } else {
    // Gives the full range back when the type moves away from 2 or 3; otherwise the edit would
    // stay limited to 6 to 16.
    edit->SetRange(kAngleMin, kAngleMax);
  }
  Show({1344, kAngleId}, angle);
  Show({1343, kDelayId}, delay);
  Show({2745, kOffsetId}, offset);
  Show({kConfigureId}, configure);
}

void CCfgSystemIgnition::OnIgnitionType() {
  QComboBox* combo = Combo(kTypeId);
  // An index below zero means nothing is selected, so there is no item data to store.
  if (!GetDocument() || combo->currentIndex() < 0) return;
  const std::int32_t t = GetComboSelectedData(combo);
  // The strategy is only questioned with injection type 1. The question comes before any write, so
  // a refusal can leave the whole image as it was.
  if (I32(kInjectionType) == 1) {
    const std::int32_t cam = I32(kCamType);
    bool ok = true;
    if (WithoutCamSync(t, cam)) ok = AskStrategy(false);
    else if (WithCamSync(t, cam)) ok = AskStrategy(true);
    if (!ok) {
      // Puts the stored type back into the combo. A stored type with no list entry, such as 254,
      // cannot be selected, so the combo is left blank.
      if (SelectComboItemByData(combo, I32(kIgnitionType)) < 0) combo->setCurrentIndex(-1);
      return;
    }
  }
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kIgnitionType, t);
  // Types 2 and 3 start again from an angle of 10 and a delay of 1. The 10 lies inside their 6 to
  // 16 range, so the update below has nothing to correct.
  if (t == 2 || t == 3) {
    Edit(kAngleId)->SetRange(kAngleMin, kAngleMax);
    sys.SetF32(kReferenceAngle, 10.0f);
    Edit(kAngleId)->SetValue(10.0, true);
    sys.SetF32(kInductiveDelay, 1.0f);
    // Only these two types reset the offset; type 6, which also shows it, keeps the stored one.
    Edit(kDelayId)->SetValue(1.0, true);
  } else if (t == 7 || t == 8) {
    sys.SetF32(kTimingOffset, 0.0f);
    Edit(kOffsetId)->SetValue(0.0, true);
  }
  // Must come after the type is stored, since it reads the type from the image and not from the
  // combo.
  UpdateIgnitionTypeControls();
  Commit();
}

// Stores one number and then moves its rev limit partner if the two would meet or cross. A value
// that is not stored changes nothing else and makes no commit.
void CCfgSystemIgnition::OnNumericChanged(int controlId, double value) {
  // The sensitivity is held to its range; the other fields store what came.
  if (!StoreDeclaredField(controlId, value, controlId == kSensitivityId)) return;
  orv::cfg::ImageRef sys = Image();
  const float v = static_cast<float>(value);
  // The pairs keep their upper value above the lower one.
  for (const auto& [upperId, lowerId] : kRevPairs) {
    // The value just typed wins and the partner gives way, also when both are equal: a high of
    // 6000 over a low of 6200 sets the low to 5999.
    const std::size_t upper = DeclaredField(upperId)->offset, lower = DeclaredField(lowerId)->offset;
    if (controlId == upperId && sys.F32(lower) >= v) {
      sys.SetF32(lower, v - 1);
      Edit(lowerId)->SetValue(v - 1, true);
    } else if (controlId == lowerId && v >= sys.F32(upper)) {
      // The same from the other side: a low of 7000 against a high of 6500 raises the high to
      // 7001.
      sys.SetF32(upper, v + 1);
      Edit(upperId)->SetValue(v + 1, true);
    }
  }
  // One commit covers the edited value and a moved partner, so the two limits change as one step.
  Commit();
}

// Routes the edits that touch more than their own word to a handler. Numbers go through the rev
// limit pairing, and the remaining choices need only the base class.
void CCfgSystemIgnition::OnFieldEdited(const PageField& field, double value) {
  switch (field.id) {
    case kTypeId: OnIgnitionType(); return;
    case kEnable1Id: OnRevEnable(0); return;
    case kEnable2Id: OnRevEnable(1); return;
    case kKnockCountId:
      // The count is read back from the image after it is committed, so the knock type is enabled
      // by what was stored. A count of 0 disables it.
      if (CommitDeclaredField(field.id, value)) Combo(kKnockTypeId)->setEnabled(I32(kKnockCount) != 0);
      return;
    default: break;
  }
  if (field.kind == PageField::Kind::Number) OnNumericChanged(field.id, value);
  else CConfigDlg::OnFieldEdited(field, value);  // the rev limiter and knock types
}

void CCfgSystemIgnition::OnControlCommand(int id) {
  if (id == kConfigureId) GoToPage(kSystemIcfCommand, kCustomPageId, 0);
}

void CCfgSystemIgnition::OnRevEnable(int limiter) {
  if (!GetDocument()) return;
  auto* box = Control<CGDIPCheckbox>(limiter == 0 ? kEnable1Id : kEnable2Id);
  // Works on a copy of the enable word, which reaches the image only if the check accepts the
  // change.
  std::int32_t enable = I32(kRevLimiters[limiter].enable);
  const IoItemHeader item = ItemAt(kRevLimiterItems[limiter]);
  const bool stored = ApplyIoEnableCheck(*box, &enable, item);
  if (stored) Image().SetI32(kRevLimiters[limiter].enable, enable);
  // Runs whether or not the change was accepted, so the type and RPM fields match the enable word
  // the image now holds.
  ApplyFieldRules();
  if (stored) Commit();
}

void CCfgSystemIgnition::StoreFiringOrder() {
  orv::cfg::ImageRef sys = Image();
  if (!GetDocument()) return;
  // Takes the smaller of the two counts, so neither a missing list item is read nor an entry
  // beyond the cylinders written. Entries past that count keep their old values.
  const int n = std::min(FiringOrderCount(), m_list->count());
  for (int k = 0; k < n; ++k)
    sys.SetI32(kFiringOrder + 4 * static_cast<std::size_t>(k), m_list->item(k)->data(Qt::UserRole).toInt());
  Commit();
}

bool CCfgSystemIgnition::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on afterwards, so the list still does its normal focus handling.
  if (watched == m_list && event->type() == QEvent::FocusOut) StoreFiringOrder();
  return CCfgSystemIgnitionBase::eventFilter(watched, event);
}

void CCfgSystemIgnition::OnClosePage() {
  // The list may still hold the focus when the page goes: keep its order.
  if (m_list && m_list->hasFocus()) StoreFiringOrder();
}

// ==== System Custom Ignition ====

std::string CCfgSystemIgnitionCustom::ZeroVoltsText(const char* sensor) {
  // Serves both sensors: the name passed in is set in quotes, as in the "Crank Sensor" setup.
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
  SetDefinitionsHelp("definitions/system/system_ignition_custom.htm");
  // Uses the same two-stage build as the main page: the table first, then entry 0, with the rest
  // left to OnInitDialog.
  DeclareFields(kCustomControls);
  // The background with the page, the rest as the page is shown.
  BuildDeclaredControls(0, 1);
}

bool CCfgSystemIgnitionCustom::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  BuildDeclaredControls(1);
  SetupDeclaredFields();
  LoadPage();
  return true;
}

// The two updates read the stored types and signals and only change visibility, so loading this
// page corrects nothing in the image.
int CCfgSystemIgnitionCustom::LoadPage() {
  if (!GetDocument()) return 1;
  LoadDeclaredFields();
  UpdateCrankControls();
  UpdateCamControls();
  return 1;
}

// Picks the crank fields by the stored type. A type outside the branches hides them all except the
// inductive delay, which is shown for every type.
void CCfgSystemIgnitionCustom::UpdateCrankControls() {
  const std::int32_t c = I32(kCrankType);
  const bool magnetic = I32(kCrankSignal) == 2;
  bool signal = false, angle = false, tooth = false, offset = false, volts = false;
  if (c == 0 || c == 1 || c == 6) {
    offset = true;
  } else if (c == 2 || c == 4 || c == 5 || c == 7) {
    signal = tooth = offset = true;
    // The minimum voltage and the filter appear only with the magnetic signal; with a digital one
    // they are hidden but keep their stored values.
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
    // Only cam 1 and 253 to 255 let the user choose the signal. As on the crank side, voltage and
    // filter then depend on it being magnetic.
    const bool magnetic = I32(kCamSignal) == 2;
    Show({2106, kCamSignalId}, true);
    Show({4148, kCamVoltsId, 4153, kCamFilterId}, magnetic);
    Show({4154}, false);
  }
}

// Lists the cams each crank type refuses. Cams 1 and 2 go with every crank, while cam 4 is refused
// by all of 0 to 7 except crank 4. Crank types outside 0 to 7 are not restricted.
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

// An unsupported pair is not forbidden: the user is warned and may keep it with OK. Only Cancel
// makes the caller restore its combo.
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
  // Read back from the image because a refused choice leaves the old type in place; the defaults
  // and the visibility below must follow the type really stored.
  const std::int32_t stored = I32(kCrankType);
  // Writes the image and the edit together, so the page shows the default that was stored.
  auto set = [&](std::size_t at, float v, int editId) {
    sys.SetF32(at, v);
    Edit(editId)->SetValue(v, true);
  };
  // Index 1 is "DIGITAL RISING". Since that is not magnetic, the update at the end hides the
  // voltage and filter fields.
  auto rising = [&] {
    sys.SetI32(kCrankSignal, 1);
    Combo(kCrankSignalId)->setCurrentIndex(1);
  };
  // The defaults match the fields each type shows: these three show only the offset, so their
  // tooth, angle and signal words are left alone.
  if (stored == 0 || stored == 1 || stored == 6) {
    set(kTimingOffset, 0.0f, kOffsetId);
  } else if (stored == 2 || stored == 4 || stored == 5 || stored == 7) {
    set(kCrankTooth, 10.0f, kToothId);
    set(kTimingOffset, 0.0f, kOffsetId);
    rising();
  } else if (stored == 3) {
    set(kReferenceAngle, 60.0f, kAngleId);
    // Types 253 to 255 reset only the signal and keep their stored tooth, angle and offset.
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
  // The list is stored by position, so the index itself is the value to write.
  Image().SetI32(kCrankSignal, index);
  // The warning only informs: the magnetic choice is already stored and stays. It appears at
  // exactly 0 volts, so 0.35 raises none.
  if (index == 2 && F32(kCrankVolts) == 0.0f)
    orv::MessageBox(ZeroVoltsText("Crank Sensor"), kCrankVoltsCaption, orv::MB_OK);
  UpdateCrankControls();
  Commit();
}

void CCfgSystemIgnitionCustom::OnCamType() {
  QComboBox* combo = Combo(kCamTypeId);
  if (!GetDocument() || combo->currentIndex() < 0) return;
  const std::int32_t m = GetComboSelectedData(combo);
  // Cam 2, "Not Used", calls for a non-sequential strategy and any other cam for the sequential
  // one. This question comes before the crank and cam check, and refusing it ends the edit with
  // the cam unchanged.
  if (I32(kInjectionType) == 1 && !AskStrategy(m != 2)) {
    if (SelectComboItemByData(combo, I32(kCamType)) < 0) combo->setCurrentIndex(-1);
    return;
  }
  orv::cfg::ImageRef sys = Image();
  if (CheckCrankCamCombination(I32(kCrankType), m)) sys.SetI32(kCamType, m);
  else if (SelectComboItemByData(combo, I32(kCamType)) < 0) combo->setCurrentIndex(-1);
  // Follows the cam really stored, which is still the old one if the combination was refused.
  const std::int32_t stored = I32(kCamType);
  // Only the cams with a signal field get the rising default; the others leave the stored signal
  // as it is.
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
  // Tested against the stored voltage, because the voltage field may still be hidden when magnetic
  // is chosen; the update below then reveals it so it can be set.
  if (index == 2 && F32(kCamVolts) == 0.0f) orv::MessageBox(ZeroVoltsText("Cam Sensor"), kCamVoltsCaption, orv::MB_OK);
  UpdateCamControls();
  Commit();
}

void CCfgSystemIgnitionCustom::OnOutputType() {
  QComboBox* combo = Combo(kOutputTypeId);
  if (!GetDocument() || combo->currentIndex() < 0) return;
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kOutputType, GetComboSelectedData(combo));
  // Whichever output type is chosen, the dwell goes back to 1.5 msec, replacing a value entered
  // before. To keep a custom dwell, the type has to be set first.
  sys.SetF32(kDwell, 1.5f);
  Edit(kDwellId)->SetValue(1.5, true);
  Commit();
}

// Only the five choices with side effects have handlers. The numbers here have no paired limits,
// so they go straight to the base class.
void CCfgSystemIgnitionCustom::OnFieldEdited(const PageField& field, double value) {
  switch (field.id) {
    case kCrankTypeId: OnCrankType(); return;
    case kCrankSignalId: OnCrankSignal(); return;
    case kCamTypeId: OnCamType(); return;
    case kCamSignalId: OnCamSignal(); return;
    case kOutputTypeId: OnOutputType(); return;
    default: CConfigDlg::OnFieldEdited(field, value);  // the numbers and filters
  }
}
