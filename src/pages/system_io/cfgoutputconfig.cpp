/*
 * Edits one output record of the Inputs/Outputs image in three views: input triggers, linked
 * outputs and, for PWM styles, a 16 by 16 table with its two axes. A table built at compile time
 * describes the controls; the constructor makes them and keeps pointers to them, and LoadPage
 * fills them from the record. Edits come back by three paths: declared fields through
 * OnFieldEdited, source lists through OnControlCommand and grid cells through OnGridEvent.
 * Handlers write the record first and then refresh what depends on it, because visibility, mode
 * texts and number formats are read from the record and not from the controls.
 */
#include "pages/system_io/cfgoutputconfig.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <vector>
#include <limits>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/iomgr.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "pages/base/place.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

using page::Place;

namespace cfgoutputconfig {

using Page = CCfgOutputConfig;

// The anchors the declared entries do not carry: the grids and their titles.
constexpr HelpAnchor kAnchors[] = {
    {Page::kTableGridId, "#PWMTable"},
    {Page::kXAxisGridId, "#PWMTableXAxis"},
    {Page::kXTitleId, "#PWMTableXAxis"},
    {Page::kYAxisGridId, "#PWMTableYAxis"},
    {Page::kYTitleId, "#PWMTableYAxis"},
};

// The table's cells are held within plus or minus this limit for pulsewidths, and within plus or
// minus kDutyLimit for duty cycles. IsDuty decides which of the two applies.
constexpr float kPulseLimit = 128.0f;
constexpr float kDutyLimit = 100.0f;
// Built-in sources offered for sensor triggers and axes.
constexpr std::int32_t kRightAfr = 221;
// Offered, like kRightAfr, only when the System image counts at least two O2 sensors.
constexpr std::int32_t kAverageAfr = 222;
// Also the end of the loop over built-in sources in FillSourceCombos. This source itself is added
// after the loop, and only when a Transmission ICF is present.
constexpr std::int32_t kLineTemp = 232;
constexpr std::int32_t kSensorStyles = IO_STYLE_5VOLT | IO_STYLE_20VOLT | IO_STYLE_THERMISTOR |
                                       IO_STYLE_DIGITAL_SPEED | IO_STYLE_IPU_SPEED | IO_STYLE_PWM_PLUS |
                                       IO_STYLE_PWM_MINUS;
// The style words compared with this mask come from stored records, so its bits must not drift. A
// changed IO_STYLE constant that alters the sum stops the build here.
static_assert(kSensorStyles == 0x667);

// This list and the ones below are used with ByIndex, so an entry's position must equal its value.
// LoadPage relies on it too when it passes a stored count straight to setCurrentIndex.
constexpr ChoiceItem kCounts[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};
constexpr ChoiceItem kCombinations[] = {{"Single", 0}, {"All", 1}};
constexpr ChoiceItem kStates[] = {{"Disabled", 0}, {"Enabled", 1}};
// ModeText tests for 1 as "Below", so the order of these two entries is part of its logic.
constexpr ChoiceItem kDirections[] = {{"Above", 0}, {"Below", 1}};
// ApplyVisibility ties 0 to the multiplier and divider and 1 to the frequency. Another stored
// value shows neither set.
constexpr ChoiceItem kPwmTypes[] = {{"RPM Derived", 0}, {"Fixed", 1}};
constexpr ChoiceItem kPwmUnits[] = {{"Pulsewidth (msec)", 0}, {"Duty Cycle (%)", 1}};

// Page geometry.
constexpr int kLabelX = 16, kLabelW = 196;
// Rows start 56 below a group's top and are 22 high, while the group is 62 plus one pitch per row
// high. The last row therefore ends 12 above the frame's bottom edge, whatever the number of rows.
constexpr int kRowPitch = 28;
// Sixteen columns of 52 by sixteen rows of 25, which makes 832 by 400. The Y axis shares the top
// and height and the X axis the left edge and width, so axis cells line up with table cells. The X
// axis starts at 558, two below the table's end at 556. Change the three rectangles together.
constexpr QRect kTablePlace(96, 156, 16 * 52, 16 * 25);
constexpr QRect kYAxisPlace(44, 156, 50, 16 * 25);
constexpr QRect kXAxisPlace(96, 558, 16 * 52, 24);

// One of the three lists (switched inputs, sensor inputs, linked outputs):
// its ids, words, texts and where its group starts.
struct ListDef {
  // The label, source, is and choice ids are those of row 0, and row k uses id + k, so each run
  // must stay consecutive. The other ids name single controls. The three offsets below count from
  // the start of the output's record.
  int frame, number, count, combination, sentence, label, source, is, choice;
  std::size_t countAt, settingAt, choiceAt;
  const char* caption;
  const char* sentenceText;
  int top;
  const char* frameAnchor;
  const char* numberAnchor;
  const char* activateAnchor;
  const char* rowAnchor;
};
constexpr ListDef kSwitchedList = {Page::kSwitchedFrameId, 1905, Page::kSwitchedCountId, Page::kSwitchedCombinationId,
                                   Page::kSwitchedSentenceId, 1913, Page::kSwitchedSourceFirst, 1918,
                                   Page::kSwitchedStateFirst, output_record::kSwitchedCount,
                                   output_record::kSwitchedSetting, output_record::kSwitchedStates,
                                   "SWITCHED INPUT TRIGGERS",
                                   "Switched input(s) will activate switched output when enabled", 40,
                                   "#InputTriggersSwitch", "#InputTriggersSwitchNumber",
                                   "#InputTriggersSwitchActivate", "#InputTriggersSwitchDefinition"};
// This group is shown together with the switched inputs, so its top of 256 has to clear that
// group's bottom edge. The switched and linked groups can both start at 40 because they belong to
// different views.
constexpr ListDef kSensorList = {Page::kSensorFrameId, 1934, Page::kSensorCountId, Page::kSensorCombinationId,
                                 Page::kSensorSentenceId, 1951, Page::kSensorSourceFirst, 1956,
                                 Page::kSensorDirectionFirst, output_record::kSensorCount,
                                 output_record::kSensorSetting, output_record::kSensorDirections,
                                 "SENSOR INPUT TRIGGERS", "Sensor input(s) will activate switched output when enabled",
                                 256, "#InputTriggersSensor", "#InputTriggersSensorNumber",
                                 "#InputTriggersSensorActivate", "#InputTriggersSensorDefinition"};
constexpr ListDef kLinkedList = {Page::kLinkedFrameId, 1984, Page::kLinkedCountId, Page::kLinkedCombinationId,
                                 Page::kLinkedSentenceId, 1986, Page::kLinkedSourceFirst, 1991,
                                 Page::kLinkedStateFirst, output_record::kLinkedCount, output_record::kLinkedSetting,
                                 output_record::kLinkedStates, "LINKED OUTPUTS",
                                 "Linked output(s) will activate switched output when enabled", 40, "#LinkedOutputs",
                                 "#LinkedOutputsNumber", "#LinkedOutputsActivate", "#LinkedOutputsDefinition"};

// The entries of one list's group: its heading row, then a row per entry
// (a sensor row adds its points, secondary deactivation and mode; its
// parts are laid side by side once made, see LayOutSensorRow).
constexpr std::size_t kHeadingEntries = 5;
// Four entries are common to all rows: label, source, "is" and choice. A sensor row adds five:
// activation point, secondary check, its text, deactivation point and mode. An entry added to
// AddList must be counted here as well, or the table no longer compiles.
constexpr std::size_t ListEntries(bool sensor) { return kHeadingEntries + Page::kRows * (sensor ? 9 : 4); }

// Appends one list's entries at position n and leaves n behind the last one, so successive calls
// fill one array without gaps. The order of the calls is the order in which the controls are made.
template <std::size_t N>
constexpr void AddList(std::array<PageField, N>& f, std::size_t& n, const ListDef& d, bool sensor) {
  // For the switched list, with its top at 40, the heading row lies at 64 and row 0 at 64 + 32 =
  // 96; row 1 follows at 124.
  const int head = d.top + 24;
  f[n++] = PageField::Group(d.frame, d.caption, QRect(10, d.top, 1004, 62 + Page::kRows * kRowPitch)).Help(d.frameAnchor);
  f[n++] = PageField::Label(d.number, "Number", QRect(kLabelX, head, 80, 22), LabelStyle::Text).Help(d.numberAnchor);
  f[n++] = PageField::Choice(d.count, d.countAt, kCounts).ByIndex().At(QRect(100, head, 56, 22)).Help(d.numberAnchor);
  f[n++] = PageField::Choice(d.combination, d.settingAt, kCombinations)
               .ByIndex()
               .At(QRect(170, head, 80, 22))
               .Help(d.activateAnchor);
  f[n++] = PageField::Label(d.sentence, d.sentenceText, QRect(258, head, 480, 22), LabelStyle::Text,
                            orv::StringAlignmentNear)
               .Help(d.activateAnchor);
  for (int k = 0; k < Page::kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const int y = head + 32 + k * kRowPitch;
    f[n++] = PageField::Label(d.label + k, "This output will activate when", QRect(kLabelX, y, kLabelW, 22),
                              LabelStyle::Text)
                 .Help(d.rowAnchor);
    // A source list carries no record offset, since its entries are known only at run time.
    // FillSourceCombos fills it, LoadPage selects the stored source and OnSourceChanged stores a
    // new one.
    f[n++] = PageField::List(d.source + k, QRect(216, y, sensor ? 150 : 200, 22)).Help(d.rowAnchor);
    f[n++] = PageField::Label(d.is + k, "is", QRect(sensor ? 370 : 420, y, 20, 22), LabelStyle::Text,
                              orv::StringAlignmentNear)
                 .Help(d.rowAnchor);
    // The rows' choices are consecutive four-byte words: row 2 is found 8 bytes after choiceAt.
    f[n++] = PageField::Choice(d.choice + k, d.choiceAt + 4 * i, sensor ? std::span(kDirections) : std::span(kStates))
                 .ByIndex()
                 .At(sensor ? QRect(394, y, 72, 22) : QRect(444, y, 100, 22))
                 .Help(d.rowAnchor);
    if (!sensor) continue;
    // The range of 0 to 100 and the format are only starting values. ReRangeSensorRow replaces
    // them with those of the row's source before the stored points are loaded.
    f[n++] = PageField::Number(Page::kSensorOnFirst + k, output_record::kSensorOn + 4 * i, 0, 100, 0.1f, "%.1f")
                 .At(QRect(470, y, 88, 22))
                 .Help(d.rowAnchor);
    f[n++] = PageField::Check(Page::kSensorSecondaryFirst + k, output_record::kSensorSecondary + 4 * i,
                              "Enable Secondary Deactivation")
                 .At(QRect(562, y + 1, 186, 20))
                 .Help(d.rowAnchor);
    f[n++] = PageField::Label(Page::kSensorAndDeactivateFirst + k, "and deactivate at", QRect(750, y, 104, 22),
                              LabelStyle::Text, orv::StringAlignmentNear)
                 .Help(d.rowAnchor);
    f[n++] = PageField::Number(Page::kSensorOffFirst + k, output_record::kSensorOff + 4 * i, 0, 100, 0.1f, "%.1f")
                 .At(QRect(856, y, 80, 22))
                 .Help(d.rowAnchor);
    f[n++] = PageField::PlainLabel(Page::kSensorModeFirst + k, "Mode", QRect(938, y, 74, 22))
                 .Aligned(orv::StringAlignmentNear)
                 .FontSize(8)
                 .Help(d.rowAnchor);
  }
}

// The page's controls in the order they are made (the background is
// lowered behind the rest once made): the view buttons and the output's
// name, the three lists, then the PWM group. The sensor rows' points are
// ranged by the row's source as it changes.
constexpr auto kControls = [] {
  constexpr auto kSigned = PageField::Type::I32;
  // Five entries come before the lists (background, three view buttons, name) and twenty make up
  // the PWM group. The check at the end of this function compares the sum with what was really
  // written.
  std::array<PageField, 5 + 2 * ListEntries(false) + ListEntries(true) + 20> f{};
  std::size_t n = 0;
  f[n++] = PageField::Background(QRect(2, 2, 1018, 700)).Help("#");
  f[n++] = PageField::ViewButton(Page::kTriggersView, "Input Triggers", QRect(16, 8, 140, 26)).Help("#InputTriggers");
  f[n++] = PageField::ViewButton(Page::kLinkedView, "Linked Outputs", QRect(166, 8, 140, 26)).Help("#LinkedOutputs");
  f[n++] = PageField::ViewButton(Page::kPwmView, "PWM Setup", QRect(316, 8, 140, 26)).Help("#PWM");
  f[n++] = PageField::Label(Page::kNameId, "OUTPUT NAME", QRect(480, 8, 400, 26)).Help("#");
  AddList(f, n, kSwitchedList, false);
  AddList(f, n, kSensorList, true);
  AddList(f, n, kLinkedList, false);
  f[n++] = PageField::Group(Page::kPwmFrameId, "PWM SETUP", QRect(10, 40, 1004, 578)).Help("#PWM");
  f[n++] = PageField::Label(2357, "Type", QRect(kLabelX, 66, 90, 22), LabelStyle::Text).Help("#PWMType");
  f[n++] = PageField::Label(Page::kFrequencyLabelId, "Frequency", QRect(kLabelX, 94, 90, 22), LabelStyle::Text)
               .Help("#PWMFreq");
  // Takes the same place as the frequency, as does its edit. ApplyVisibility shows one or the
  // other by PWM type, so the two do not overlap on screen.
  f[n++] = PageField::Label(Page::kMultiplierLabelId, "Multiplier", QRect(kLabelX, 94, 90, 22), LabelStyle::Text)
               .Help("#PWMMult");
  f[n++] = PageField::Label(Page::kDividerLabelId, "Divider", QRect(kLabelX, 122, 90, 22), LabelStyle::Text)
               .Help("#PWMDiv");
  f[n++] = PageField::Label(2402, "Table Units", QRect(270, 66, 96, 22), LabelStyle::Text).Help("#PWMUnits");
  f[n++] = PageField::Label(2405, "X Axis", QRect(560, 66, 60, 22), LabelStyle::Text).Help("#PWMXAxis");
  f[n++] = PageField::Label(2406, "Y Axis", QRect(560, 94, 60, 22), LabelStyle::Text).Help("#PWMYAxis");
  f[n++] = PageField::Choice(Page::kPwmTypeId, output_record::kPwmType, kPwmTypes)
               .ByIndex()
               .At(QRect(110, 66, 140, 22))
               .Help("#PWMType");
  f[n++] = PageField::Number(Page::kFrequencyId, output_record::kPwmFrequency, 1, 1000, 1, "%.0f", kSigned)
               .At(QRect(110, 94, 140, 22))
               .Help("#PWMFreq");
  f[n++] = PageField::Number(Page::kMultiplierId, output_record::kPwmMultiplier, 1, 10, 1, "%.0f", kSigned)
               .At(QRect(110, 94, 140, 22))
               .Help("#PWMMult");
  f[n++] = PageField::Number(Page::kDividerId, output_record::kPwmDivider, 1, 240, 1, "%.0f", kSigned)
               .At(QRect(110, 122, 140, 22))
               .Help("#PWMDiv");
  f[n++] = PageField::Choice(Page::kUnitsId, output_record::kPwmUnit, kPwmUnits)
               .ByIndex()
               .At(QRect(370, 66, 170, 22))
               .Help("#PWMUnits");
  f[n++] = PageField::List(Page::kXSourceId, QRect(624, 66, 180, 22)).Help("#PWMXAxis");
  f[n++] = PageField::List(Page::kYSourceId, QRect(624, 94, 180, 22)).Help("#PWMYAxis");
  f[n++] = PageField::PlainLabel(Page::kYTitleId, nullptr, QRect(16, 156, 26, kYAxisPlace.height()), 90.0f);
  f[n++] = PageField::PlainLabel(Page::kXTitleId, nullptr,
                                 QRect(kXAxisPlace.left(), kXAxisPlace.bottom() + 4, kXAxisPlace.width(), 22));
  // The three places only reserve rectangles. CreateGrids asks for them by id and puts the grids
  // there.
  f[n++] = PageField::Place(Page::kPlaceTable, kTablePlace);
  f[n++] = PageField::Place(Page::kPlaceYAxis, kYAxisPlace);
  f[n++] = PageField::Place(Page::kPlaceXAxis, kXAxisPlace);
  // The table is evaluated at compile time, where reaching a throw is an error. Too few entries
  // therefore stop the build here, and too many already do so by writing past the array's end.
  if (n != f.size()) throw "the table's size is not its count of entries";
  return f;
}();
// Activation and deactivation ids alternate: on 0, off 0, on 1, off 1 and so on. LoadPage loads
// them in one call once all rows have their ranges.
constexpr auto kSensorPointIds = [] {
  std::array<int, 2 * Page::kRows> ids{};
  for (int k = 0; k < Page::kRows; ++k) {
    ids[2 * static_cast<std::size_t>(k)] = Page::kSensorOnFirst + k;
    ids[2 * static_cast<std::size_t>(k) + 1] = Page::kSensorOffFirst + k;
  }
  return ids;
}();

// Every "%" of a unit doubled, so that it prints as itself after a format.
std::string EscapePercent(const std::string& text) {
  // A unit of "%" after the format "%.1f" must become "%.1f %%" to print as "50.0 %". Left single,
  // the sign would be read as the start of another conversion.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// A float typed or computed for the image: NaN takes the lower bound and
// the value is held inside [lo, hi], so nothing non-finite is stored.
float ClampFinite(double v, float lo, float hi) {
  // NaN has to be caught before std::clamp, whose comparisons would all be false and let it
  // through. Infinities need no test, as they land on a bound. The caller must pass lo no greater
  // than hi, since std::clamp is undefined otherwise.
  if (std::isnan(v)) return lo;
  return static_cast<float>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

// The 16 points of an axis from a record (x or y).
std::array<float, 16> ReadAxis(ConstOutputRecord out, bool xAxis) {
  std::array<float, 16> axis{};
  for (int i = 0; i < 16; ++i) axis[static_cast<std::size_t>(i)] = xAxis ? out.PwmXAxis(i) : out.PwmYAxis(i);
  return axis;
}

}  // namespace cfgoutputconfig

using namespace cfgoutputconfig;

CCfgOutputConfig::CCfgOutputConfig(QWidget* parent) : CConfigDlg(kDialogId, parent) {
  m_strHelpTopic = "tuning/io/io_output_config.htm";
  SetDefinitionsHelp("definitions/io/io_output_config.htm", kAnchors);
  m_nViewId = kTriggersView;
  DeclareFields(IcfType::InputsOutputs, kControls);
  // Gives the declared fields a valid record before the controls are built. Create then moves the
  // page to the output it was asked for.
  SetOutputIndex(0);
  BuildDeclaredControls();
  m_frame = Control<CBGFrame>(kFrameId);
  m_viewTriggers = Control<CGDIPCfgButton>(kTriggersView);
  m_viewLinked = Control<CGDIPCfgButton>(kLinkedView);
  m_viewPwm = Control<CGDIPCfgButton>(kPwmView);
  m_name = Control<CGDIPGlowLabel>(kNameId);
  FindListGroup(List::Switched, kSwitchedList);
  FindListGroup(List::Sensor, kSensorList);
  FindListGroup(List::Linked, kLinkedList);
  // Must follow FindListGroup for the sensor list, because the layout starts from the pointers
  // kept there.
  for (int k = 0; k < kRows; ++k) LayOutSensorRow(k);
  m_pwmFrame = Control<CGDIPFrame>(kPwmFrameId);
  // The order matters, as ApplyVisibility addresses these labels by position: 1 is the frequency,
  // 2 the multiplier, 3 the divider. The remaining four (0, 4, 5 and 6) are shown for both PWM
  // types.
  const int pwmLabels[7] = {2357, kFrequencyLabelId, kMultiplierLabelId, kDividerLabelId, 2402, 2405, 2406};
  for (std::size_t i = 0; i < m_pwmLabels.size(); ++i) m_pwmLabels[i] = Control<CGDIPGlowLabel>(pwmLabels[i]);
  m_pwmType = Control<QComboBox>(kPwmTypeId);
  m_frequency = Control<CNumericEdit>(kFrequencyId);
  m_multiplier = Control<CNumericEdit>(kMultiplierId);
  m_divider = Control<CNumericEdit>(kDividerId);
  m_units = Control<QComboBox>(kUnitsId);
  m_xSource = Control<QComboBox>(kXSourceId);
  m_ySource = Control<QComboBox>(kYSourceId);
  m_yTitle = Control<CGDIPLabel>(kYTitleId);
  m_xTitle = Control<CGDIPLabel>(kXTitleId);
  m_frame->lower();
}

CCfgOutputConfig::~CCfgOutputConfig() = default;

CConfigDlg* CCfgOutputConfig::Create(int pageId, cfgpage::PageArgument) {
  auto* page = new CCfgOutputConfig();
  // Page ids run parallel to output numbers, so kFirstPageId + 3 opens output 3. SetOutputIndex
  // clamps an id outside the range to the nearest output.
  page->SetOutputIndex(pageId - kFirstPageId);
  return page;
}

// Sets the number and the record base together. The declared fields hold offsets relative to that
// base, so changing m_nOutput alone would leave them on the previous output while Record() already
// reads the new one.
void CCfgOutputConfig::SetOutputIndex(int index) {
  m_nOutput = std::clamp(index, 0, kIoOutputCount - 1);
  SetFieldRecord(OutputRecordOffset(m_nOutput), output_record::kSize);
}

// Without a document the result is an empty record, which is why the edit handlers test IsValid
// before writing. Nothing copies a record back after its setters run: a write through the returned
// object is the write to the image.
OutputRecord CCfgOutputConfig::Record() const {
  CConfigDoc* doc = GetDocument();
  return doc ? doc->Output(m_nOutput) : OutputRecord({});
}

CCfgOutputConfig::ListGroup& CCfgOutputConfig::Group(List list) {
  return list == List::Switched ? m_switched : list == List::Sensor ? m_sensor : m_linked;
}

// ---- building the controls ----

void CCfgOutputConfig::FindListGroup(List list, const ListDef& def) {
  ListGroup& g = Group(list);
  g.frame = Control<CGDIPFrame>(def.frame);
  g.numberLabel = Control<CGDIPGlowLabel>(def.number);
  g.count = Control<QComboBox>(def.count);
  g.combination = Control<QComboBox>(def.combination);
  g.sentence = Control<CGDIPGlowLabel>(def.sentence);
  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    g.label[i] = Control<CGDIPGlowLabel>(def.label + k);
    g.source[i] = Control<QComboBox>(def.source + k);
    g.is[i] = Control<CGDIPGlowLabel>(def.is + k);
    g.choice[i] = Control<QComboBox>(def.choice + k);
  }
}

// The sensor row is the widest: its parts sit side by side at the widths
// their texts need, the mode text taking what is left.
void CCfgOutputConfig::LayOutSensorRow(int k) {
  // Only the horizontal places and the sizes are redone here. The row's y is taken from the label
  // as the control table placed it.
  const std::size_t i = static_cast<std::size_t>(k);
  ListGroup& g = m_sensor;
  m_on[i] = Control<CNumericEdit>(kSensorOnFirst + k);
  m_secondary[i] = Control<CGDIPCheckbox>(kSensorSecondaryFirst + k);
  m_andDeactivate[i] = Control<CGDIPGlowLabel>(kSensorAndDeactivateFirst + k);
  m_off[i] = Control<CNumericEdit>(kSensorOffFirst + k);
  m_mode[i] = Control<CGDIPLabel>(kSensorModeFirst + k);
  const int y = g.label[i]->y();
  int x = kLabelX;
  auto next = [&](QWidget* w, int width) {
    // The check box is 20 high and the other parts 22, so it sits one lower to stay centred in the
    // row.
    w->setGeometry(x, w == m_secondary[i] ? y + 1 : y, width, w == m_secondary[i] ? 20 : 22);
    // A part's width plus a gap of 2 gives the next start: after the 124 wide source list, "is"
    // begins 126 further right.
    x += width + 2;
  };
  next(g.label[i], g.label[i]->sizeHint().width() - 8);
  next(g.source[i], 124);
  next(g.is[i], 18);
  next(g.choice[i], 64);
  next(m_on[i], 70);
  next(m_secondary[i], m_secondary[i]->sizeHint().width() + 2);
  next(m_andDeactivate[i], m_andDeactivate[i]->sizeHint().width() - 8);
  next(m_off[i], 70);
  // The mode text stretches to x = 1010 but keeps at least 60, even when long label texts have
  // pushed it beyond that edge.
  m_mode[i]->setGeometry(x, y, std::max(60, 1010 - x), 22);
}

bool CCfgOutputConfig::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  const ConstOutputRecord out = Record();
  m_viewPwm->setVisible(IsPwmStyle(out.Style()));
  SetupHeadingLabel(*m_name, orv::FromAnsi(orv::SafeName(out.Name())), orv::StringAlignmentNear);
  SetupDeclaredFields();
  // The order of the next three calls counts. ShowView loads the page, and that load can select a
  // source only if its list is filled, and can write the table and axes only if the grids exist.
  FillSourceCombos();
  CreateGrids();
  ShowView(kTriggersView);
  return true;
}

// Builds three lists and gives every row of a group the same one, with the source id as item data.
// Items that are not enabled are left out, so a stored source that has since been disabled has no
// entry to select.
void CCfgOutputConfig::FillSourceCombos() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const CIOMgr& io = doc->IoMgr();
  auto fill = [](QComboBox* combo, const std::vector<std::pair<std::string, std::int32_t>>& items) {
    combo->clear();
    for (const auto& [name, id] : items) combo->addItem(orv::FromAnsi(name), id);
    // Leaves nothing selected, so the first entry does not pass for the stored source. Callers
    // have to load the page afterwards to bring the selections back.
    combo->setCurrentIndex(-1);
  };
  std::vector<IoItemHeader> items;
  std::vector<std::pair<std::string, std::int32_t>> switched, sensor, linked;
  io.CollectIcfIo(items, true, false);
  for (const IoItemHeader& item : items)
    if (item.Enable() != 0 && (item.Style() & (IO_STYLE_PLUS12V | IO_STYLE_GROUND)) != 0)
      switched.emplace_back(orv::SafeName(item.Name()), item.SourceId());
  items.clear();
  io.CollectIcfIo(items, true, true);
  for (const IoItemHeader& item : items)
    if (item.Enable() != 0 && (item.Style() & kSensorStyles) != 0)
      sensor.emplace_back(orv::SafeName(item.Name()), item.SourceId());
  const bool twoSensors = doc->Image(IcfType::System).I32(system_icf::kO2SensorCount) >= 2;
  // Walks the built-in ids up to, but not including, kLineTemp. The two-sensor sources are skipped
  // by id, so the other built-in sources are offered with one sensor as well.
  for (std::int32_t id = source_id::kBuiltInFirst; id < kLineTemp; ++id) {
    if ((id == kRightAfr || id == kAverageAfr) && !twoSensors) continue;
    sensor.emplace_back(io.GetSourceName(id), id);
  }
  if (doc->IsIcfPresent(IcfType::Transmission)) sensor.emplace_back(io.GetSourceName(kLineTemp), kLineTemp);
  items.clear();
  io.CollectIcfIo(items, false, true);
  for (const IoItemHeader& item : items)
    if (item.Enable() != 0) linked.emplace_back(orv::SafeName(item.Name()), item.SourceId());
  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    fill(m_switched.source[i], switched);
    fill(m_sensor.source[i], sensor);
    fill(m_linked.source[i], linked);
  }
  // The PWM axes can follow the same sources as the sensor triggers, built-in ones included.
  fill(m_xSource, sensor);
  fill(m_ySource, sensor);
}

// The grids are not declared fields, so they are made separately in the places the control table
// reserved. ReloadGrids and OnCellEdited return early while one of the three is missing.
void CCfgOutputConfig::CreateGrids() {
  DropGrids(m_grid, m_xAxis, m_yAxis);
  m_grid = new CGridCtrl3D(this);
  m_grid->CreateSquare(this, PlaceholderRect(kPlaceTable), 16, kTableGridId, 14);
  m_xAxis = new CGridCtrl3D(this);
  m_xAxis->CreateRow(this, PlaceholderRect(kPlaceXAxis), 16, kXAxisGridId, 14);
  m_yAxis = new CGridCtrl3D(this);
  m_yAxis->CreateColumn(this, PlaceholderRect(kPlaceYAxis), 16, kYAxisGridId, 14);
}

// ---- views and visibility ----

void CCfgOutputConfig::ShowView(int buttonId) {
  if (buttonId != kTriggersView && buttonId != kLinkedView && buttonId != kPwmView) return;
  // The hidden button is not relied on alone: a request for the PWM view of an output without a
  // PWM style is refused here, and the current view stays.
  if (buttonId == kPwmView && !IsPwmStyle(Record().Style())) return;
  // Set before the two calls below, because ApplyVisibility picks the controls by this id.
  m_nViewId = buttonId;
  ApplyVisibility();
  LoadPage();
  // The background frame is fitted to the lowest control of the view: the sensor group, the linked
  // group or the X axis title.
  QWidget* lowest = buttonId == kTriggersView ? static_cast<QWidget*>(m_sensor.frame)
                    : buttonId == kLinkedView ? static_cast<QWidget*>(m_linked.frame)
                                              : static_cast<QWidget*>(m_xTitle);
  FitFrameToControl(m_frame, lowest);
}

// Works out visibility afresh from the view and the stored record. A handler must therefore store
// its new count, check or type before calling this, or the old state is shown again.
void CCfgOutputConfig::ApplyVisibility() {
  const ConstOutputRecord out = Record();
  struct Shown {
    ListGroup* group;
    bool inView;
    int count;
  };
  const Shown groups[] = {
      {&m_switched, m_nViewId == kTriggersView, out.SwitchedTriggerCount()},
      {&m_sensor, m_nViewId == kTriggersView, out.SensorTriggerCount()},
      {&m_linked, m_nViewId == kLinkedView, out.LinkedOutputCount()},
  };
  for (const Shown& s : groups) {
    ListGroup& g = *s.group;
    for (QWidget* w : std::initializer_list<QWidget*>{g.frame, g.numberLabel, g.count}) w->setVisible(s.inView);
    // "Single" or "All" means something only with two or more entries. A count of 1 shows row 0
    // alone; a count of 3 shows rows 0 to 2 and this choice with its sentence.
    g.combination->setVisible(s.inView && s.count >= 2);
    g.sentence->setVisible(s.inView && s.count >= 2);
    for (int k = 0; k < kRows; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      const bool row = s.inView && k < s.count;
      for (QWidget* w : std::initializer_list<QWidget*>{g.label[i], g.source[i], g.is[i], g.choice[i]})
        w->setVisible(row);
      if (s.group != &m_sensor) continue;
      m_on[i]->setVisible(row);
      m_secondary[i]->setVisible(row);
      // The deactivation point, its text and the mode need both a visible row and its secondary
      // check. Lowering the count hides them without clearing the stored check.
      const bool second = row && out.SensorSecondary(k) != 0;
      m_andDeactivate[i]->setVisible(second);
      m_off[i]->setVisible(second);
      m_mode[i]->setVisible(second);
    }
  }
  const bool pwm = m_nViewId == kPwmView;
  for (QWidget* w : std::initializer_list<QWidget*>{m_pwmFrame, m_pwmLabels[0], m_pwmType, m_pwmLabels[4], m_units,
                                                    m_pwmLabels[5], m_xSource, m_pwmLabels[6], m_ySource, m_xTitle,
                                                    m_yTitle})
    w->setVisible(pwm);
  for (CGridCtrl3D* g : {m_grid.data(), m_xAxis.data(), m_yAxis.data()})
    if (g) g->setVisible(pwm);
  const bool fixed = pwm && out.PwmType() == 1;
  const bool derived = pwm && out.PwmType() == 0;
  m_pwmLabels[1]->setVisible(fixed);
  m_frequency->setVisible(fixed);
  for (QWidget* w : std::initializer_list<QWidget*>{m_pwmLabels[2], m_multiplier, m_pwmLabels[3], m_divider})
    w->setVisible(derived);
}

// ---- the page contract ----

int CCfgOutputConfig::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  const ConstOutputRecord out = Record();
  m_name->SetText(orv::FromAnsi(orv::SafeName(out.Name())));
  m_switched.count->setCurrentIndex(out.SwitchedTriggerCount());
  m_sensor.count->setCurrentIndex(out.SensorTriggerCount());
  m_linked.count->setCurrentIndex(out.LinkedOutputCount());
  LoadDeclaredFields({kSwitchedCombinationId, kSensorCombinationId, kLinkedCombinationId});
  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    SelectComboItemByData(m_switched.source[i], out.SwitchedTrigger(k));
    // The row's range has to be in place before its points are loaded further down. A stored point
    // of 900 would otherwise meet an edit that still has the starting range of 0 to 100.
    ReRangeSensorRow(k, out.SensorTrigger(k));
    UpdateModeText(k);
    SelectComboItemByData(m_sensor.source[i], out.SensorTrigger(k));
    SelectComboItemByData(m_linked.source[i], out.LinkedOutput(k));
    LoadDeclaredFields({kSwitchedStateFirst + k, kSensorDirectionFirst + k, kSensorSecondaryFirst + k,
                        kLinkedStateFirst + k});
  }
  LoadDeclaredFields(kSensorPointIds);
  // The style is read again on each load, since data from the ECU may have changed it. The PWM
  // controls and grids are filled only for a PWM style.
  const bool pwm = IsPwmStyle(out.Style());
  m_viewPwm->setVisible(pwm);
  if (pwm) {
    LoadDeclaredFields({kPwmTypeId, kUnitsId, kFrequencyId, kMultiplierId, kDividerId});
    SelectComboItemByData(m_xSource, Record().PwmXSource());
    SelectComboItemByData(m_ySource, Record().PwmYSource());
    ReloadGrids();
  }
  // What arrived from the ECU may have other counts and types.
  ApplyVisibility();
  for (CGDIPCfgButton* b : {m_viewTriggers, m_viewLinked, m_viewPwm}) b->update();
  return 1;
}

// Refilling comes first because it clears the selections, which LoadPage then restores from the
// record. Names and enabled items may have changed with the data, so the old lists cannot be kept.
void CCfgOutputConfig::OnReloadHint() {
  FillSourceCombos();
  LoadPage();
}

int CCfgOutputConfig::TransferPage(int retrieve) {
  // Queues just this output's record, not the whole image. The retrieve flag is passed on to set
  // the direction.
  QueueIcfRange(IcfType::InputsOutputs, retrieve, static_cast<std::uint32_t>(OutputRecordOffset(m_nOutput)),
                static_cast<std::uint32_t>(output_record::kSize));
  return 1;
}

// ---- sensor rows ----

const char* CCfgOutputConfig::ModeText(std::int32_t direction, float activation, float deactivation) {
  // With "Above", on at 100 and off at 50 is hysteresis: the output holds until the value falls
  // back past 50. On at 50 and off at 100 is a range, active between the two. "Below" reverses
  // both cases. Equal points count as not above, giving Range Mode for "Above" and Hysteresis Mode
  // for "Below".
  const bool above = activation > deactivation;
  if (direction == 1) return above ? "Range Mode" : "Hysteresis Mode";
  return above ? "Hysteresis Mode" : "Range Mode";
}

// The one way by which formats of sources reach the edits and grids, where they are used as print
// formats. They pass through SafeValueFormat here, so new code should call this and not
// GetSourceFormat. Without a document whole numbers are shown.
std::string CCfgOutputConfig::SourceFormat(std::int32_t source) const {
  CConfigDoc* doc = GetDocument();
  return SafeValueFormat(doc ? doc->IoMgr().GetSourceFormat(source) : std::string("%.0f"));
}

void CCfgOutputConfig::ReRangeSensorRow(int k, std::int32_t source) {
  CConfigDoc* doc = GetDocument();
  if (!doc || k < 0 || k >= kRows) return;
  const CIOMgr& io = doc->IoMgr();
  const std::string format = SourceFormat(source);
  // The display format carries the unit and the plain one does not, so the edit is given both.
  const std::string display = format + " " + EscapePercent(io.GetSourceUnits(source));
  const double min = io.GetSourceMin(source);
  const double max = io.GetSourceMax(source);
  const double step = io.GetSourceStep(source);
  for (CNumericEdit* e : {m_on[static_cast<std::size_t>(k)], m_off[static_cast<std::size_t>(k)]})
    e->SetParameters(min, max, step, display, format);
}

// Compares the stored points and direction, so it belongs after the write that changed one of
// them.
void CCfgOutputConfig::UpdateModeText(int k) {
  if (k < 0 || k >= kRows) return;
  const ConstOutputRecord out = Record();
  m_mode[static_cast<std::size_t>(k)]->SetText(
      QString::fromLatin1(ModeText(out.SensorDirection(k), out.SensorOn(k), out.SensorOff(k))));
}

// ---- handlers ----

void CCfgOutputConfig::OnFieldEdited(const PageField& field, double value) {
  OutputRecord out = Record();
  if (!out.IsValid()) return;
  const int id = field.id;
  // Gives the row an id belongs to within a run of kRows ids, or -1. An id lies in one run at
  // most, so std::max of two results picks the match: -1 and 2 give row 2.
  const auto rowOf = [id](int first) { return id >= first && id < first + kRows ? id - first : -1; };
  if (id == kSwitchedCountId || id == kSensorCountId || id == kLinkedCountId) {
    StoreDeclaredField(id, value);
    ApplyVisibility();
  } else if (id == kUnitsId) {
    // Units do not take the plain store below, because the table's cells must be brought within
    // the new unit's limits too.
    OnUnitsChanged(static_cast<std::int32_t>(value));
  } else if (field.kind == PageField::Kind::Number) {
    // A number that was not stored ends the edit here, without a commit or a new mode text.
    if (!StoreDeclaredField(id, value)) return;
    if (const int k = std::max(rowOf(kSensorOnFirst), rowOf(kSensorOffFirst)); k >= 0) UpdateModeText(k);
  } else {
    StoreDeclaredField(id, value);
    if (const int k = rowOf(kSensorDirectionFirst); k >= 0) UpdateModeText(k);
    // A secondary deactivation or the PWM type shows other controls.
    if (rowOf(kSensorSecondaryFirst) >= 0 || id == kPwmTypeId) ApplyVisibility();
  }
  Commit();
}

// Receives the lists that have no record offset. A trigger or linked source is found by comparing
// its combo box with the one of this id, which yields both the list and the row.
void CCfgOutputConfig::OnControlCommand(int id) {
  if (id == kXSourceId || id == kYSourceId) {
    OnAxisSourceChanged(id == kXSourceId);
    return;
  }
  for (List list : {List::Switched, List::Sensor, List::Linked})
    for (int k = 0; k < kRows; ++k)
      if (Group(list).source[static_cast<std::size_t>(k)] == Control<QComboBox>(id)) OnSourceChanged(list, k);
}

void CCfgOutputConfig::OnSourceChanged(List list, int k) {
  OutputRecord out = Record();
  QComboBox* combo = Group(list).source[static_cast<std::size_t>(k)];
  // A list without a selection has no id to store, so the record keeps its source.
  if (!out.IsValid() || combo->currentIndex() < 0) return;
  const std::int32_t id = GetComboSelectedData(combo);
  if (list == List::Switched) {
    out.SetSwitchedTrigger(k, id);
  } else if (list == List::Linked) {
    out.SetLinkedOutput(k, id);
  } else {
    out.SetSensorTrigger(k, id);
    ReRangeSensorRow(k, id);
    UpdateModeText(k);
    // Put back through the edits: a point outside the new range asks, and
    // what the tuner answers is stored by the change handler.
    m_on[static_cast<std::size_t>(k)]->SetValue(Record().SensorOn(k), true);
    m_off[static_cast<std::size_t>(k)]->SetValue(Record().SensorOff(k), true);
  }
  Commit();
}

bool CCfgOutputConfig::IsDuty() const { return Record().PwmUnit() != 0; }

void CCfgOutputConfig::OnUnitsChanged(std::int32_t unit) {
  OutputRecord out = Record();
  // The unit has to be written first, because IsDuty reads it back from the record to choose the
  // limit.
  out.SetPwmUnit(unit);
  const float limit = IsDuty() ? kDutyLimit : kPulseLimit;
  // Cells are cut to the new limit, not converted. A pulsewidth of 120.5 becomes a duty cycle of
  // 100, and switching back leaves it at 100. Going from duty to pulsewidth cuts no valid cell, as
  // 100 lies within 128.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) out.SetPwmCell(y, x, ClampFinite(out.PwmCell(y, x), -limit, limit));
  ReloadGrids();
  Commit();
}

void CCfgOutputConfig::OnAxisSourceChanged(bool xAxis) {
  CConfigDoc* doc = GetDocument();
  OutputRecord out = Record();
  QComboBox* combo = xAxis ? m_xSource : m_ySource;
  if (!doc || !out.IsValid() || combo->currentIndex() < 0) return;
  const std::int32_t id = GetComboSelectedData(combo);
  if (xAxis) out.SetPwmXSource(id);
  else out.SetPwmYSource(id);
  const double min = doc->IoMgr().GetSourceMin(id);
  const double max = doc->IoMgr().GetSourceMax(id);
  // A range that cannot be spread keeps the old points.
  if (std::isfinite(min) && std::isfinite(max) && std::isfinite(max - min)) {
    for (int k = 0; k < 16; ++k) {
      // Sixteen points have fifteen gaps, hence the 15. A source from 0 to 7500 gets steps of 500:
      // point 3 is 1500 and point 15 is 7500. Points edited by hand are replaced.
      const float v = static_cast<float>(min + k * (max - min) / 15.0);
      if (!std::isfinite(v)) continue;
      if (xAxis) out.SetPwmXAxis(k, v);
      else out.SetPwmYAxis(k, v);
    }
  }
  ReloadGrids();
  Commit();
}

// ---- grids ----

void CCfgOutputConfig::ReloadGrids() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grid || !m_xAxis || !m_yAxis) return;
  const ConstOutputRecord out = Record();
  const CIOMgr& io = doc->IoMgr();
  const bool duty = IsDuty();
  // Follows the unit: the lower limit, which is also what ClampFinite makes of NaN in a cell.
  m_grid->m_fClearValue = duty ? -kDutyLimit : -kPulseLimit;
  const std::string xFormat = SourceFormat(out.PwmXSource());
  const std::string yFormat = SourceFormat(out.PwmYSource());
  // The record counts Y points from the bottom up and the grid counts rows from the top down. Grid
  // row 0 shows point 15 and row 15 shows point 0; the table below is turned the same way, and
  // OnCellEdited has to undo it.
  for (int r = 0; r < 16; ++r)
    m_yAxis->FormatCellText(r, 0, yFormat.c_str(), static_cast<double>(out.PwmYAxis(15 - r)));
  for (int c = 0; c < 16; ++c) m_xAxis->FormatCellText(0, c, xFormat.c_str(), static_cast<double>(out.PwmXAxis(c)));
  // OnCellEdited repeats these two formats, so change them in both places.
  const char* cellFormat = duty ? "%.1f" : "%.2f";
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) m_grid->FormatCellText(r, c, cellFormat, static_cast<double>(out.PwmCell(15 - r, c)));
  auto title = [&io](std::int32_t id) {
    return orv::FromAnsi(io.GetSourceName(id) + " [" + io.GetSourceUnits(id) + "]");
  };
  m_xTitle->SetText(title(out.PwmXSource()));
  m_yTitle->SetText(title(out.PwmYSource()));
  m_grid->InvalidateGrid();
  m_xAxis->InvalidateGrid();
  m_yAxis->InvalidateGrid();
}

long CCfgOutputConfig::OnGridEvent(const GridNotifyInfo& info) {
  const int id = info.controlId;
  // Takes the ids of the three grids as one run from the table to the Y axis. Renumbering them
  // must keep the X axis id between the other two.
  if (id < kTableGridId || id > kYAxisGridId) return 0;
  // A cell edit only writes the record; the commit comes with GVN_TABLECHANGED.
  if (info.code == GVN_CELLEDITED) OnCellEdited(id, info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void CCfgOutputConfig::OnCellEdited(int controlId, int row, int column) {
  CConfigDoc* doc = GetDocument();
  OutputRecord out = Record();
  if (!doc || !out.IsValid() || !m_grid || !m_xAxis || !m_yAxis) return;
  // The snapshot must be taken before the first write below, or undo would bring back the new
  // value.
  if (IsUndoCapture(0)) SaveUndoState(controlId);
  const CIOMgr& io = doc->IoMgr();
  if (controlId == kTableGridId) {
    if (row < 0 || row > 15 || column < 0 || column > 15) return;
    const bool duty = IsDuty();
    const float limit = duty ? kDutyLimit : kPulseLimit;
    // The typed text is parsed, limited and written back, so the cell shows what was stored: 150
    // typed as a duty cycle turns into 100.0. The record gets the limited number itself, not its
    // rounded text.
    const float v = ClampFinite(orv::ParseDouble(m_grid->GetCellText(row, column)), -limit, limit);
    m_grid->FormatCellText(row, column, duty ? "%.1f" : "%.2f", static_cast<double>(v));
    out.SetPwmCell(15 - row, column, v);
    return;
  }
  const bool xAxis = controlId == kXAxisGridId;
  // Turns the Y row back into the record's order: row 0 is point 15 and row 12 is point 3.
  const int k = xAxis ? column : 15 - row;
  if (k < 0 || k > 15) return;
  CGridCtrl3D* grid = xAxis ? m_xAxis.data() : m_yAxis.data();
  const std::int32_t source = xAxis ? out.PwmXSource() : out.PwmYSource();
  const std::string format = SourceFormat(source);
  float min = io.GetSourceMin(source);
  float max = io.GetSourceMax(source);
  // A source without a finite range gets 0 to 0, so a value typed for it becomes 0. The swap below
  // keeps the bounds in the order ClampFinite needs.
  if (!std::isfinite(min) || !std::isfinite(max)) min = max = 0.0f;
  if (max < min) std::swap(min, max);
  const float typed = ClampFinite(orv::ParseDouble(grid->GetCellText(row, column)), min, max);
  std::array<float, 16> axis = ReadAxis(out, xAxis);
  // The grid's edit function is handed the whole axis as a writable array, together with the
  // range. All 16 points are therefore written back afterwards, not just the typed one, and values
  // that are not finite are left out.
  const float stored = xAxis ? grid->EditColumnAxisValue(k, typed, min, max, axis.data(), format, 16)
                             : grid->EditRowAxisValue(k, typed, min, max, axis.data(), format, 16);
  axis[static_cast<std::size_t>(k)] = stored;
  for (int i = 0; i < 16; ++i) {
    const float v = axis[static_cast<std::size_t>(i)];
    if (!std::isfinite(v)) continue;
    if (xAxis) out.SetPwmXAxis(i, v);
    else out.SetPwmYAxis(i, v);
  }
  grid->FormatCellText(row, column, format.c_str(), static_cast<double>(stored));
}

// ---- undo ----

// A snapshot holds the output's table and both axes in the 31-wide layout.
std::vector<UndoRange> CCfgOutputConfig::UndoRangesOf(int stack) const {
  // The page has one undo stack, number 0. Another stack, or a page without a valid record, has
  // nothing to save.
  if (stack != 0 || !Record().IsValid()) return {};
  const std::size_t at = OutputRecordOffset(m_nOutput);
  // Each axis is 16 four-byte values, hence 64 bytes, and a table row has the same length. The
  // offsets are inside the record, so the record's own start is added to address the whole image,
  // which is what UndoImage returns.
  return {UndoRange{0, at + output_record::kPwmYAxis, 64, UndoRange::kYAxisAt},
          UndoRange{0, at + output_record::kPwmXAxis, 64, UndoRange::kXAxisAt},
          UndoRange::Table(0, at + output_record::kPwmTable, 64, 16, 16)};
}

orv::cfg::ImageRef CCfgOutputConfig::UndoImage() const {
  CConfigDoc* doc = GetDocument();
  return doc ? doc->Image(IcfType::InputsOutputs) : orv::cfg::ImageRef();
}
