/*
 * Edits one input's record in the inputs/outputs image: its preset, units, limits, alarms, and the
 * fields particular to its style. Create picks the input, the constructor builds the controls from
 * one table, and OnInitDialog prepares them before LoadPage fills them. The style decides which
 * controls are visible, and the preset sets the absolute range that limits and calibration must
 * fit. Handlers write to the record first, then refresh ranges, formats and graph from it, and
 * finally report the change with OnChanged. Corrections made while loading are held back until the
 * load ends.
 */
#include "pages/system_io/cfginputconfig.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <bit>
#include <cmath>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/image_fields.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_needle.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/system_io_core/internal_parameters.h"
#include "pages/system_io_core/ioicf.h"
#include "pages/system_io_core/systemicf.h"
#include "pages/base/place.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

using namespace inputconfig;

namespace cfginputconfig {

namespace field = io_icf::input_union;
using Page = CCfgInputConfig;
// Marks fields stored as unsigned whole words instead of floats.
constexpr auto kWholeWord = PageField::Type::U32;

// Record order of the limits (+72 .. +100) to their place in the ordering.
constexpr Limit kChainOf[8] = {kSensorMin, kSensorMax, kDisplayMin, kDisplayMax,
                               kNormalMin, kNormalMax, kCautionMin, kCautionMax};
// Texts and help anchors follow record order, like kLimitEditIds, so one index i selects the edit,
// its label and the float at +72 + 4i.
constexpr const char* kLimitTexts[8] = {"Sensor\nMin", "Sensor\nMax", "Display\nMin", "Display\nMax",
                                        "Normal\nMin", "Normal\nMax", "Caution\nMin", "Caution\nMax"};
constexpr const char* kLimitAnchors[8] = {"#InputConfigSensorMin",  "#InputConfigSensorMax", "#InputConfigDisplayMin",
                                          "#InputConfigDisplayMax", "#InputConfigNormalMin", "#InputConfigNormalMax",
                                          "#InputConfigWarningMin", "#InputConfigWarningMax"};
// The degree sign is a separate literal because a hex escape takes in every hex digit that
// follows: written together, F and C would become part of the number. The bytes are ANSI, hence
// FromAnsi when the list is filled.
constexpr const char* kUnitItems[] = {"psi", "kPa", "Bar", "\xB0" "F", "\xB0" "C", "%", "sec",
                                      "msec", "RPM", "MPH", "km/hr", "Volts", "ohms", "\xB0"};
constexpr const char* kGearTexts[8] = {"1st Gear", "2nd Gear", "3rd Gear", "4th Gear",
                                       "5th Gear", "6th Gear", "7th Gear", "8th Gear"};
// Labels and edits of the speed block share one order, which ShowSpeedBlock's visibility array
// must follow too.
constexpr std::array<int, 6> kSpeedLabelIds = {Page::kPulsesLabelId,    Page::kAverageLabelId,
                                               Page::kTyreLabelId,      Page::kRatioLabelId,
                                               Page::kFrequencyLabelId, Page::kMinSignalLabelId};
constexpr std::array<int, 6> kSpeedEditIds = {Page::kPulsesId, Page::kAverageId,   Page::kTyreId,
                                              Page::kRatioId,  Page::kFrequencyId, Page::kMinSignalId};
// Gear voltage ids run on from the first one, so gear i + 1 has id kGearVoltageFirst + i.
constexpr std::array<int, 8> kGearVoltageIds = [] {
  std::array<int, 8> ids{};
  for (std::size_t i = 0; i < 8; ++i) ids[i] = Page::kGearVoltageFirst + static_cast<int>(i);
  return ids;
}();

// The grids and the graph: the anchors the declared entries do not carry.
constexpr HelpAnchor kAnchors[] = {
    {Page::kRawGridId, "#InputCalibration", 0, Page::kValueGridId},
    {Page::kGraphId, "#InputCalibration"},
};

// Page geometry (pixels): the input's group above, the calibration below;
// in the group a left column (type, units, limits, alarms), a middle one
// (offset, CAN, speed block) and the gauge on the right.
constexpr int kLeftX = 20;
constexpr int kLabelW = 92;
constexpr int kEditW = 124;
constexpr int kMiddleX = 478;
constexpr int kMiddleEditX = kMiddleX + 116;
constexpr QRect kListPlace(kLeftX + kLabelW + 6, 40, 232, 24);

QWidget* MakeGauge(QWidget* parent) { return new CGDIPNeedleRange(parent); }
QWidget* MakeGraph(QWidget* parent) {
  auto* graph = new CGDIPGraph(parent);
  // OnGraphChanged ignores changes reported under another id, so the graph needs its own from the
  // start.
  graph->SetControlId(Page::kGraphId);
  return graph;
}
// The control table takes a maker that receives just the parent, so the id has to be a template
// argument.
template <int Id>
QWidget* MakeNumericEdit(QWidget* parent) {
  return new CNumericEdit(parent, Id);
}

// The page's controls in the order they are made; the frames are lowered
// behind the rest once made. The limits cascade and their ranges and
// formats follow the preset; the offset carries its complement; the
// frequency is stored as a whole number of hertz; the CAN edits share the
// pin word and are the page's own.
constexpr auto kControls = [] {
  // The array is sized by hand. Adding or removing an entry means changing 53 as well, and the
  // check at the end stops the build when the count is too low.
  std::array<PageField, 53> f{};
  std::size_t n = 0;
  f[n++] = PageField::Background(QRect(2, 2, 1016, 756));
  f[n++] = PageField::Group(Page::kGroupId, nullptr, QRect(10, 10, 1000, 352)).Help("#InputConfig");
  f[n++] = PageField::Custom(Page::kGaugeId, MakeGauge, QRect(738, 40, 260, 254)).Help("#InputConfigGauge");
  f[n++] = PageField::Label(Page::kTypeLabelId, "Type", QRect(kLeftX, 40, kLabelW, 24), LabelStyle::Text)
               .Help("#InputConfigType");
  // The preset lists, one shown at a time, all in one place.
  f[n++] = PageField::List(Page::kFiveVoltListId, kListPlace).Help("#InputConfigType");
  f[n++] = PageField::List(Page::kTwentyVoltListId, kListPlace).Help("#InputConfigType");
  f[n++] = PageField::List(Page::kThermistorListId, kListPlace).Help("#InputConfigType");
  f[n++] = PageField::List(Page::kSpeedListId, kListPlace).Help("#InputConfigType").Hidden();
  f[n++] = PageField::List(Page::kInternalListId, kListPlace);
  f[n++] = PageField::Label(Page::kUnitsLabelId, "Units", QRect(kLeftX, 72, kLabelW, 24), LabelStyle::Text)
               .Help("#InputConfigUnits");
  f[n++] = PageField::List(Page::kUnitsId, QRect(kLeftX + kLabelW + 6, 72, 90, 24)).Help("#InputConfigUnits");
  f[n++] = PageField::Label(Page::kFormatLabelId, "Format", QRect(kLeftX + 206, 72, 60, 24), LabelStyle::Text)
               .Help("#InputConfigFormat");
  f[n++] = PageField::List(Page::kFormatId, QRect(kLeftX + 272, 72, 80, 24)).Help("#InputConfigFormat");
  // The eight limits: two columns, sensor / display / normal / caution rows.
  for (std::size_t i = 0; i < 8; ++i) {
    // Even indexes are minimums on the left, odd ones maximums on the right. Index 5, Normal Max,
    // gets x = 20 + 232 = 252 and y = 110 + 34 * 2 = 178, and edits the float at +72 + 20 = +92.
    const int x = (i % 2) ? kLeftX + 232 : kLeftX;
    const int y = 110 + 34 * static_cast<int>(i / 2);
    // The range and format given here are just starting values; SetLimitRanges and
    // UpdateValueFormats replace them once a record is loaded.
    f[n++] = PageField::Number(Page::kLimitEditIds[i], input_record::kSensorMin + 4 * i, -100, 2000, 0.1f, "%.1f")
                 .At(QRect(x + 86, y, kEditW, 24))
                 .Labelled(Page::kLimitLabelIds[i], kLimitTexts[i], QRect(x, y - 2, 80, 30))
                 .Help(kLimitAnchors[i]);
  }
  f[n++] = PageField::Check(Page::kCautionShownId, input_record::kCautionShown, "Enable PC/LCD Caution Output")
               .At(QRect(kLeftX, 252, 228, 20))
               .Help("#InputConfigPCCaution");
  f[n++] = PageField::Check(Page::kSwitchedCautionId, input_record::kSwitchedCaution, "Enable Switched Caution Output")
               .At(QRect(kLeftX, 276, 228, 20))
               .Help("#InputConfigSwitchCaution");
  f[n++] = PageField::Check(Page::kWarningShownId, input_record::kWarningShown, "Enable PC/LCD Warning Output")
               .At(QRect(kLeftX + 232, 252, 228, 20))
               .Help("#InputConfigPCWarning");
  f[n++] = PageField::Check(Page::kSwitchedWarningId, input_record::kSwitchedWarning, "Enable Switched Warning Output")
               .At(QRect(kLeftX + 232, 276, 228, 20))
               .Help("#InputConfigSwitchWarning");
  f[n++] = PageField::Check(Page::kTimingOffsetEnableId, input_record::kWarningTimingOffset,
                            "Warning Enabled Timing Offset")
               .At(QRect(kLeftX, 310, 228, 20))
               .Help("#InputConfigTimingOffset");
  f[n++] = PageField::Number(Page::kTimingOffsetId, input_record::kWord136, -30, 20, 1, "%.0f")
               .At(QRect(kLeftX + 232, 308, kEditW, 24))
               .Help("#InputConfigTimingOffset");
  // Middle column: offset, CAN, speed block (the speed block's labels are
  // hidden with it in BuildControls).
  f[n++] = PageField::Number(Page::kOffsetId, field::kOffset, -9999.99f, 9999.99f, 0.01f, "%.2f")
               .At(QRect(kMiddleEditX, 40, 130, 24))
               .Labelled(Page::kOffsetLabelId, "Offset", QRect(kMiddleX, 40, 110, 24));
  f[n++] = PageField::Label(Page::kCanIdLabelId, "CAN ID", QRect(kMiddleX, 74, 110, 24), LabelStyle::Text);
  f[n++] = PageField::Custom(Page::kCanIdId, MakeNumericEdit<Page::kCanIdId>, QRect(kMiddleEditX, 74, 130, 24));
  f[n++] = PageField::Label(Page::kCanChannelLabelId, "CAN\nChannel", QRect(kMiddleX, 104, 110, 30), LabelStyle::Text);
  f[n++] =
      PageField::Custom(Page::kCanChannelId, MakeNumericEdit<Page::kCanChannelId>, QRect(kMiddleEditX, 108, 130, 24));
  // Speed rows start at the height of the offset and use the same column as the offset and CAN
  // edits. The two sets may overlap because an input has either an analog or a speed style. Row 3
  // sits at 40 + 34 * 3 = 142.
  const auto speedRow = [](int row) { return 40 + 34 * row; };
  f[n++] = PageField::Number(Page::kPulsesId, field::kPulses, 1, 999999, 1, "%.0f pprot", kWholeWord)
               .At(QRect(kMiddleEditX, speedRow(0), 130, 24))
               .Labelled(Page::kPulsesLabelId, "Pulses", QRect(kMiddleX, speedRow(0) - 4, 110, 32))
               .Help("#InputConfigSpeedPulse")
               .Hidden();
  f[n++] = PageField::Number(Page::kAverageId, field::kAverage, 1, 64, 1, "%.0f", kWholeWord)
               .At(QRect(kMiddleEditX, speedRow(1), 130, 24))
               .Labelled(Page::kAverageLabelId, "Pulses to\nAverage", QRect(kMiddleX, speedRow(1) - 4, 110, 32))
               .Help("#InputConfigSpeedPulseAverage")
               .Hidden();
  f[n++] = PageField::Number(Page::kTyreId, field::kTyre, 10, 70, 0.1f, "%.1f inch")
               .At(QRect(kMiddleEditX, speedRow(2), 130, 24))
               .Labelled(Page::kTyreLabelId, "Tire\nDiameter", QRect(kMiddleX, speedRow(2) - 4, 110, 32))
               .Help("#InputConfigTireDiameter")
               .Hidden();
  f[n++] = PageField::Number(Page::kRatioId, field::kRatio, 1, 99.99f, 0.01f, "%.2f")
               .At(QRect(kMiddleEditX, speedRow(3), 130, 24))
               .Labelled(Page::kRatioLabelId, "Gear\nRatio", QRect(kMiddleX, speedRow(3) - 4, 110, 32))
               .Help("#InputConfigGearRatio")
               .Hidden();
  f[n++] = PageField::Number(Page::kFrequencyId, field::kFrequency, 1, 10000, 1, "%.0f Hz")
               .At(QRect(kMiddleEditX, speedRow(4), 130, 24))
               .Labelled(Page::kFrequencyLabelId, "Frequency", QRect(kMiddleX, speedRow(4) - 4, 110, 32))
               .Hidden();
  f[n++] = PageField::Number(Page::kMinSignalId, field::kMinSignal, 0, 5, 0.01f, "%.2f V")
               .At(QRect(kMiddleEditX, speedRow(5), 130, 24))
               .Labelled(Page::kMinSignalLabelId, "Minimum\nSignal Voltage", QRect(kMiddleX, speedRow(5) - 4, 110, 32))
               .Hidden();
  // Gear indicator: in the place of the limits, which it hides.
  f[n++] = PageField::Label(Page::kGearCountLabelId, "Number of Gears", QRect(kLeftX, 110, 130, 24), LabelStyle::Text)
               .Help("#InputNumGear");
  f[n++] = PageField::List(Page::kGearCountId, QRect(kLeftX + 136, 110, 60, 24)).Help("#InputNumGear");
  f[n++] = PageField::Label(Page::kVoltageHeadingId, "Voltage", QRect(kLeftX + 136, 138, 130, 20),
                            LabelStyle::Heading, orv::StringAlignmentCenter)
               .Help("#InputGearVoltage");
  for (std::size_t i = 0; i < 8; ++i) {
    // Gear rows are 24 pixels apart, so the eighth starts at 160 + 24 * 7 = 328 and still ends
    // inside the input's group.
    const int y = 160 + 24 * static_cast<int>(i);
    f[n++] = PageField::Number(kGearVoltageIds[i], field::kGearVoltages + 4 * i, 0, 5, 0.01f, "%.2f volts")
                 .At(QRect(kLeftX + 136, y, 130, 22))
                 .Labelled(Page::kGearLabelFirst + static_cast<int>(i), kGearTexts[i], QRect(kLeftX, y, 130, 22))
                 .Help("#InputGearVoltage");
  }
  // The calibration table.
  f[n++] = PageField::Group(Page::kCalibrationGroupId, "Calibration Table", QRect(10, 372, 1000, 374))
               .Help("#InputCalibration");
  f[n++] = PageField::Custom(Page::kGraphId, MakeGraph, QRect(36, 432, 948, 276));
  f[n++] = PageField::Place(Page::kPlaceRaw, QRect(36, 714, 948, 24));
  f[n++] = PageField::Place(Page::kPlaceValues, QRect(36, 402, 948, 24));
  // Reaching a throw while a constant is being evaluated is a compile error, so a wrong count
  // never gets as far as running.
  if (n != f.size()) throw "the table's size is not its count of entries";
  return f;
}();

// The nearest whole number, halves away from zero, as an unsigned word.
std::uint32_t RoundToWord(double v) {
  // Written as a negated comparison so that NaN, for which v > 0 is false, gives 0 along with zero
  // and negative numbers.
  if (!(v > 0)) return 0;
  const double r = std::round(v);
  // Converting a double that doesn't fit the integer type is undefined, so large values stop at
  // the highest word. In range, 59.6 becomes 60 and 2.5 becomes 3.
  return r >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(r);
}

// A float for display and the graphs: a value that is not a number reads 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace cfginputconfig

using namespace cfginputconfig;

// The fields must be declared before BuildControls, which creates the widgets from them. The input
// isn't known yet at this point; SetInputIndex sets it later.
CCfgInputConfig::CCfgInputConfig(QWidget* parent) : CConfigDlg(kDialogId, parent) {
  m_strHelpTopic = "tuning/io/io_input_config.htm";
  SetDefinitionsHelp("definitions/io/io_input_config.htm", kAnchors);
  DeclareUndoStack(0, {kRawGridId});
  // The value grid and the graph share a stack because both edit the same row; separate stacks
  // could undo their steps out of order.
  DeclareUndoStack(1, {kValueGridId, kGraphId});
  DeclareFields(IcfType::InputsOutputs, kControls);
  BuildControls();
}

CCfgInputConfig::~CCfgInputConfig() = default;

// Maps a page id to an input: the first id is input 0, the next one input 1. The caller receives
// the new page and has to take care of its lifetime.
CConfigDlg* CCfgInputConfig::Create(int pageId, cfgpage::PageArgument) {
  auto* page = new CCfgInputConfig();
  page->SetInputIndex(pageId - kFirstPageId);
  return page;
}

// Input index, view id and field record change together here. Setting just one would let the
// declared fields edit a different input from the one the handlers write to.
void CCfgInputConfig::SetInputIndex(int n) {
  // An index outside the inputs is moved to the nearest end, so the record offset stays within the
  // table.
  m_nInput = std::clamp(n, 0, kIoInputCount - 1);
  m_nViewId = kFirstPageId + m_nInput;
  SetFieldRecord(InputRecordOffset(m_nInput), input_record::kSize);
}

// Fetches the record afresh on each call, so a replaced document is picked up. Without a document
// the result is an empty record, which is why handlers test IsValid before they write.
InputRecord CCfgInputConfig::Record() const {
  CConfigDoc* doc = GetDocument();
  return doc ? doc->Input(m_nInput) : InputRecord({});
}

std::int32_t CCfgInputConfig::Style() const { return Record().Style(); }
std::int32_t CCfgInputConfig::Preset() const { return Record().SensorPreset(); }
// The format is text from the image and ends up in printf-style formatting, so it goes through
// SafeValueFormat instead of being used as stored.
std::string CCfgInputConfig::ValueFormat() const { return SafeValueFormat(Record().Format()); }

// Decimals for the raw row, matching the graph's X axis in LoadPage: one for 20 V, none for ohms,
// two for 5 V.
std::string CCfgInputConfig::RawFormat() const {
  switch (Style()) {
    case IO_STYLE_20VOLT: return "%.1f";
    case IO_STYLE_THERMISTOR: return "%.0f";
    default: return "%.2f";
  }
}

bool CCfgInputConfig::IsCustomPreset() const { return inputconfig::IsCustomPreset(Preset()); }

// ---- building ----

void CCfgInputConfig::BuildControls() {
  // The declared controls must exist before the Control lookups below, as the pointers are used at
  // once.
  BuildDeclaredControls();
  m_frame = Control<CBGFrame>(kFrameId);
  m_group = Control<CGDIPFrame>(kGroupId);
  m_gauge = Control<CGDIPNeedleRange>(kGaugeId);
  connect(m_gauge, &CGDIPNeedleRange::needleRangeChanged, this, [this] { OnGaugeChanged(); });
  m_typeLabel = Control<CGDIPGlowLabel>(kTypeLabelId);
  m_fiveVolt = Control<QComboBox>(kFiveVoltListId);
  m_twentyVolt = Control<QComboBox>(kTwentyVoltListId);
  m_thermistor = Control<QComboBox>(kThermistorListId);
  m_speed = Control<QComboBox>(kSpeedListId);
  m_internal = Control<QComboBox>(kInternalListId);
  m_unitsLabel = Control<CGDIPGlowLabel>(kUnitsLabelId);
  m_units = Control<QComboBox>(kUnitsId);
  m_units->setEditable(true);
  // Typed units apply to this input alone; without NoInsert, pressing Enter would add them to the
  // list.
  m_units->setInsertPolicy(QComboBox::NoInsert);
  for (const char* u : kUnitItems) m_units->addItem(orv::FromAnsi(u));
  // textEdited reports typing but not setEditText, so filling the box in ApplyPreset doesn't come
  // back as an edit.
  connect(m_units->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { OnUnitsChosen(text); });
  m_formatLabel = Control<CGDIPGlowLabel>(kFormatLabelId);
  m_format = Control<QComboBox>(kFormatId);
  // The item's position equals its number of decimals, and OnFormatChanged relies on that: "1.23"
  // is index 2.
  for (const char* f : {"1", "1.2", "1.23", "1.234"}) m_format->addItem(QString::fromLatin1(f));
  for (std::size_t i = 0; i < 8; ++i) {
    m_limitLabels[i] = Control<CGDIPGlowLabel>(kLimitLabelIds[i]);
    m_limits[i] = Control<CNumericEdit>(kLimitEditIds[i]);
  }
  // The checkbox ids are consecutive, and the array follows them: 0 to 3 are the caution and
  // warning outputs, 4 is the timing offset. Code elsewhere uses these indexes directly.
  for (std::size_t i = 0; i < m_checks.size(); ++i)
    m_checks[i] = Control<CGDIPCheckbox>(kCautionShownId + static_cast<int>(i));
  m_timingOffset = Control<CNumericEdit>(kTimingOffsetId);
  m_offsetLabel = Control<CGDIPGlowLabel>(kOffsetLabelId);
  m_offset = Control<CNumericEdit>(kOffsetId);
  m_canIdLabel = Control<CGDIPGlowLabel>(kCanIdLabelId);
  m_canId = Control<CNumericEdit>(kCanIdId);
  m_canChannelLabel = Control<CGDIPGlowLabel>(kCanChannelLabelId);
  m_canChannel = Control<CNumericEdit>(kCanChannelId);
  // The CAN edits are custom controls without a field of their own, so their changes are connected
  // by hand.
  for (CNumericEdit* edit : {m_canId, m_canChannel})
    connect(edit, &CNumericEdit::nenChanged, this, [this](int controlId, double v) { OnNumericChanged(controlId, v); });
  for (std::size_t i = 0; i < 6; ++i) {
    m_speedLabels[i] = Control<CGDIPGlowLabel>(kSpeedLabelIds[i]);
    m_speedEdits[i] = Control<CNumericEdit>(kSpeedEditIds[i]);
    // The table's Hidden is followed here by hiding the labels, so that no speed caption shows on
    // an analog input.
    m_speedLabels[i]->hide();
  }
  m_gearCountLabel = Control<CGDIPGlowLabel>(kGearCountLabelId);
  m_gearCount = Control<QComboBox>(kGearCountId);
  for (int g = 1; g <= kMaxGears; ++g) m_gearCount->addItem(QString::number(g));
  m_voltageHeading = Control<CGDIPGlowLabel>(kVoltageHeadingId);
  for (std::size_t i = 0; i < 8; ++i) {
    m_gearLabels[i] = Control<CGDIPGlowLabel>(kGearLabelFirst + static_cast<int>(i));
    m_gearVoltages[i] = Control<CNumericEdit>(kGearVoltageIds[i]);
  }
  m_calibrationGroup = Control<CGDIPFrame>(kCalibrationGroupId);
  m_graph = Control<CGDIPGraph>(kGraphId);
  // Connected by hand like the gauge, since a drag changes sixteen values and not one declared
  // field.
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  // Painted in this order: frames behind everything else.
  m_calibrationGroup->lower();
  m_group->lower();
  m_frame->lower();
}

// Prepares the page in a fixed order: ranges and lists first, then the calibration grids, and the
// record last.
bool CCfgInputConfig::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  // A page made without Create has no input yet and starts with the first one.
  if (m_nInput < 0) SetInputIndex(0);
  m_nViewId = kFirstPageId + m_nInput;
  SetupControls();
  FillLists();
  // The grids have to exist before LoadPage, because FillCalibration returns early without them.
  CreateCalibrationGrids();
  m_graph->EnablePointTips();
  m_graph->SetTitle(std::string());
  m_graph->ResetBuffers();
  m_graph->update();
  LoadPage();
  return true;
}

void CCfgInputConfig::SetupControls() {
  m_gauge->CreateTip();
  // A neutral start with all lower marks at the minimum and all upper ones at the maximum;
  // SendRangesToGauge puts in the record's limits.
  m_gauge->SetRanges(m_absMin, m_absMin, m_absMin, m_absMin, m_absMax, m_absMax, m_absMax, m_absMax);
  m_gauge->SetCaption(std::string());
  m_gauge->SetScaleLabel(std::string());
  m_units->lineEdit()->setMaxLength(5);
  SetupDeclaredFields();
  // The edit ranges match the room in the pin word: 16 bits for the id, up to 65535, and 12 bits
  // for the channel, up to 4095.
  SetupNumericEdit(*m_canId, 1, 65535, 1, "%.0f", "%.0f");
  SetupNumericEdit(*m_canChannel, 0, 4095, 1, "%.0f", "%.0f");
  // The sensor limits stay locked until ApplyPreset finds a preset that lets the user change them.
  m_limits[0]->Enable(false);
  m_limits[1]->Enable(false);
}

void CCfgInputConfig::FillLists() {
  auto fill = [](QComboBox* list, std::span<const PresetItem> items) {
    list->clear();
    // The preset id travels as item data, so stored presets are found by id and the order of the
    // list is free.
    for (const PresetItem& p : items) list->addItem(QString::fromLatin1(p.text), p.id);
    // Qt selects the first item added to an empty list; clearing the selection avoids showing a
    // preset that the record doesn't have.
    list->setCurrentIndex(-1);
  };
  fill(m_fiveVolt, FiveVoltPresets());
  fill(m_twentyVolt, TwentyVoltPresets());
  fill(m_thermistor, ThermistorPresets());
  fill(m_speed, SpeedUnits(Style() == IO_STYLE_DIGITAL_SPEED));
  m_internal->clear();
  for (const InternalParameter& row : InternalParameterTable::Rows())
    m_internal->addItem(QString::fromLatin1(row.name), row.id);
  m_internal->setCurrentIndex(-1);
}

// Picks the list that edits this style's preset. CAN 5 V inputs share the 5 V list, and styles
// without a case of their own, the speed styles among them, fall back to the speed list.
QComboBox* CCfgInputConfig::VisibleList() const {
  switch (Style()) {
    case IO_STYLE_5VOLT:
    case IO_STYLE_CAN_5V: return m_fiveVolt;
    case IO_STYLE_20VOLT: return m_twentyVolt;
    case IO_STYLE_THERMISTOR: return m_thermistor;
    case IO_STYLE_INTERNAL: return m_internal;
    default: return m_speed;
  }
}

// ---- the page contract ----

int CCfgInputConfig::LoadPage() {
  CConfigDoc* doc = GetDocument();
  // Also returns 1 when there is nothing to load, so the result doesn't tell whether a record was
  // shown.
  if (!doc || !m_graph) return 1;
  // While this is set, RespaceCalibration only notes its change instead of leaving it unrecorded.
  m_bLoading = true;
  const std::int32_t style = Style();
  const QString name = orv::FromAnsi(orv::SafeName(Record().Name()));
  SetupTextLabel(*m_typeLabel, style == IO_STYLE_INTERNAL ? QStringLiteral("Source") : QStringLiteral("Type"),
                 orv::StringAlignmentFar);
  const char* kind = nullptr;
  switch (style) {
    case IO_STYLE_5VOLT: kind = "5V"; break;
    case IO_STYLE_20VOLT: kind = "20V"; break;
    case IO_STYLE_THERMISTOR: kind = "THERMISTOR"; break;
    case IO_STYLE_DIGITAL_SPEED: kind = "DIGITAL SPEED"; break;
    case IO_STYLE_IPU_SPEED: kind = "INDUCTIVE SPEED"; break;
    case IO_STYLE_CAN_5V: kind = "CAN 5V"; break;
    case IO_STYLE_INTERNAL: kind = "INTERNAL"; break;
    default: kind = "This type is not yet configurable"; break;
  }
  m_group->SetText(name + QStringLiteral(" - ") + QString::fromLatin1(kind));

  // The X axis gets its title, range and points together. A thermistor is plotted against ohms,
  // the other analog styles against volts.
  if (IsAnalogStyle(style)) {
    std::array<float, 16> x = Points(0);
    if (style == IO_STYLE_THERMISTOR)
      m_graph->SetXAxis("Sensor Resistance", "ohms", "%.0f", "%.0f", 0, 999999, true, false, false, x.data());
    else if (style == IO_STYLE_20VOLT)
      m_graph->SetXAxis("Voltage", "volts", "%.1f", "%.1f", 0, 20, true, false, false, x.data());
    else
      m_graph->SetXAxis("Voltage", "volts", "%.2f", "%.2f", 0, 5, true, false, false, x.data());
    // A stored minimum that isn't a number becomes 0 here, so it can't reach the cells through the
    // clear value.
    if (m_values) m_values->m_fClearValue = Finite(Record().SensorMin());
  }
  // The speed list offers the duty units only to DIGITAL SPEED.
  if ((m_speed->count() == 5) != (style == IO_STYLE_DIGITAL_SPEED)) {
    // Five items mean that the duty units are in the list. It is rebuilt only when that doesn't
    // match the style, and the selection lost by clearing is restored further down.
    m_speed->clear();
    for (const PresetItem& p : SpeedUnits(style == IO_STYLE_DIGITAL_SPEED))
      m_speed->addItem(QString::fromLatin1(p.text), p.id);
  }
  ApplyVisibility();
  // False shows the preset without writing its default limits, which would overwrite the user's
  // own.
  ApplyPreset(false);
  UpdateValueFormats();

  LoadDeclaredFields({kCautionShownId, kSwitchedCautionId, kWarningShownId, kSwitchedWarningId,
                      kTimingOffsetEnableId, kTimingOffsetId});
  // The offset can be edited only while its checkbox word is nonzero.
  m_timingOffset->Enable(Record().Bytes().I32(input_record::kWarningTimingOffset) != 0);

  QComboBox* list = VisibleList();
  // A preset that the list doesn't offer leaves it blank instead of showing a wrong choice.
  if (SelectComboItemByData(list, Record().SensorPreset()) < 0) list->setCurrentIndex(-1);
  if (IsAnalogStyle(style)) {
    if (style == IO_STYLE_CAN_5V) {
      // The pin word of a CAN input holds the channel in its low 12 bits and the id in the 16 bits
      // above. The word 409605 is 100 * 4096 + 5, so it shows id 100 and channel 5.
      const std::uint32_t pin = static_cast<std::uint32_t>(Record().PinWord());
      // The right shift is done on an unsigned value so that a set top bit isn't copied into the
      // id.
      m_canId->SetValue(static_cast<double>((pin >> 12) & 0xFFFFu), false);
      m_canChannel->SetValue(static_cast<double>(Record().PinWord() & 0xFFF), false);
    }
    FillCalibration();
  } else if (IsSpeedStyle(style)) {
    LoadDeclaredFields({kPulsesId, kAverageId, kTyreId, kRatioId, kFrequencyId, kMinSignalId});
  }
  ShowCalibrationTable();
  // Cleared before the correction is committed, so the commit runs as an ordinary change.
  m_bLoading = false;
  CommitLoadCorrection();
  return 1;
}

// Completes what a load had to repair: the document is marked as modified and, when online, the
// record is sent so that the ECU matches the image.
void CCfgInputConfig::CommitLoadCorrection() {
  if (!m_bAutoChanged) return;
  // Reset before anything else, so one repair is committed once even if the code below leads to
  // another load.
  m_bAutoChanged = false;
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  doc->SetModifiedFlag(true);
  if (IsEcuOnline()) TransferPage(0);
}

// Queues this input's record alone, so an edit doesn't move the whole image. CommitLoadCorrection
// passes 0 to send; a nonzero value asks for the record from the ECU.
int CCfgInputConfig::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::InputsOutputs, retrieve, static_cast<std::uint32_t>(InputRecordOffset(m_nInput)),
                static_cast<std::uint32_t>(input_record::kSize));
  return 1;
}

// ---- visibility ----

void CCfgInputConfig::ApplyVisibility() {
  const std::int32_t style = Style();
  QComboBox* shown = VisibleList();
  // Comparing with the chosen list hides the other four in the same pass, so two lists can't show
  // in the one place.
  for (QComboBox* list : {m_fiveVolt, m_twentyVolt, m_thermistor, m_speed, m_internal}) list->setVisible(list == shown);
  const bool can = style == IO_STYLE_CAN_5V;
  for (QWidget* w : std::initializer_list<QWidget*>{m_canIdLabel, m_canId, m_canChannelLabel, m_canChannel})
    w->setVisible(can);
  if (IsSpeedStyle(style)) ShowSpeedBlock();
}

// Chooses the speed fields by the unit, which is stored as the preset. Miles per hour needs
// pulses, averaging, tire and ratio; RPM needs the first two; a duty unit needs just the
// frequency.
void CCfgInputConfig::ShowSpeedBlock() {
  const std::int32_t style = Style();
  if (!IsSpeedStyle(style)) return;
  const std::int32_t unit = Preset();
  // The entries follow kSpeedEditIds. The last one depends on the style instead of the unit, as
  // the minimum signal voltage belongs to inductive sensors.
  const bool shown[6] = {
      unit != kDutyHigh && unit != kDutyLow,
      unit == kMilesPerHour || unit == kRpm,
      unit == kMilesPerHour,
      unit == kMilesPerHour,
      unit == kDutyHigh || unit == kDutyLow,
      style == IO_STYLE_IPU_SPEED,
  };
  for (std::size_t i = 0; i < 6; ++i) {
    m_speedLabels[i]->setVisible(shown[i]);
    m_speedEdits[i]->setVisible(shown[i]);
  }
}

// Shows or hides the gauge and limits as one block, because the gear indicator uses the same area
// for its voltages.
void CCfgInputConfig::ShowRangeArea(bool show) {
  m_gauge->setVisible(show);
  for (std::size_t i = 0; i < 8; ++i) {
    m_limitLabels[i]->setVisible(show);
    m_limits[i]->setVisible(show);
  }
  // Stops at four: the fifth checkbox follows a rule of its own at the end of ApplyPreset.
  for (std::size_t i = 0; i < 4; ++i) m_checks[i]->setVisible(show);
}

// Shows as many voltage rows as there are gears: with a count of 6, rows 0 to 5 appear and the
// last two are hidden. For another preset the heading and rows disappear.
void CCfgInputConfig::ShowGearRows() {
  const bool gears = Preset() == kGearIndicatorPreset;
  // The count comes from the image, so it is clamped before it decides how many rows are shown.
  const int count = ClampGearCount(Record().Bytes().I32(field::kGearCount));
  for (QWidget* w : std::initializer_list<QWidget*>{m_gearCountLabel, m_gearCount, m_voltageHeading})
    w->setVisible(gears);
  for (int i = 0; i < 8; ++i) {
    const bool row = gears && i < count;
    m_gearLabels[static_cast<std::size_t>(i)]->setVisible(row);
    m_gearVoltages[static_cast<std::size_t>(i)]->setVisible(row);
  }
}

// ---- preset, ranges and formats ----

void CCfgInputConfig::ApplyPreset(bool apply) {
  InputRecord in = Record();
  if (!in.IsValid()) return;
  const std::int32_t style = in.Style();
  const std::int32_t preset = in.SensorPreset();
  std::string units, format;
  // Internal inputs have no sensor, so their range and units come from the parameter table instead
  // of the sensor presets.
  if (style == IO_STYLE_INTERNAL) {
    const InternalParameter& row = InternalParameterTable::Lookup(preset);
    // The absolute range is kept in members because the calibration edits and the limit ranges
    // need it long after this call.
    m_absMin = row.minimum;
    m_absMax = row.maximum;
    units = row.units;
    format = row.format;
  } else {
    m_absMin = CConfigDoc::GetSensorPresetMin(preset);
    m_absMax = CConfigDoc::GetSensorPresetMax(preset);
    units = CConfigDoc::GetSensorPresetUnits(preset);
    format = CConfigDoc::GetSensorPresetFormat(preset);
  }
  if (apply) {
    // All eight limits are replaced together, so none is left over from the old preset's range.
    const Limits l = PresetLimits(m_absMin, m_absMax);
    in.SetSensorMin(l[kSensorMin]);
    in.SetDisplayMin(l[kDisplayMin]);
    in.SetCautionMin(l[kCautionMin]);
    in.SetNormalMin(l[kNormalMin]);
    in.SetNormalMax(l[kNormalMax]);
    in.SetCautionMax(l[kCautionMax]);
    in.SetDisplayMax(l[kDisplayMax]);
    in.SetSensorMax(l[kSensorMax]);
    in.SetUnits(units);
    in.SetFormat(format);
  }
  m_gauge->SetCaption(orv::SafeName(in.Name()));
  m_gauge->SetScaleLabel(in.Units());
  // Must follow the writes above, as the ranges and gauge marks are read back from the record.
  UpdateRangeLimits();
  ShowLimits();
  m_units->setEditText(orv::FromAnsi(in.Units()));
  const std::optional<int> digit = FormatDigit(in.Format());
  // A stored format without a matching number of decimals leaves the list blank, and the record
  // keeps it.
  m_format->setCurrentIndex(digit ? *digit : -1);

  // Fixed presets dictate units, format and sensor range; only custom and internal inputs may
  // change them.
  const bool editable = IsCustomPreset() || style == IO_STYLE_INTERNAL;
  for (CGDIPGlowLabel* label : {m_unitsLabel, m_formatLabel, m_limitLabels[0], m_limitLabels[1]}) {
    // These labels paint into buffers, so a new look appears only after the buffers are reset.
    label->m_bEnabledLook = editable;
    label->ResetBuffers();
    label->update();
  }
  m_units->setEnabled(editable);
  m_format->setEnabled(editable);
  m_limits[0]->Enable(editable);
  m_limits[1]->Enable(editable);

  ShowRangeArea(preset != kGearIndicatorPreset);
  if (preset == kGearIndicatorPreset) {
    if (apply) {
      const int count = 4;
      // A newly chosen gear indicator starts with four gears spread over 5 volts: i * 5 / 4 gives
      // 0, 1.25, 2.5 and 3.75. Voltages of the higher gears are left as they are.
      in.Bytes().SetU32(field::kGearCount, count);
      for (int i = 0; i < count; ++i)
        in.Bytes().SetF32(field::kGearVoltages + 4 * static_cast<std::size_t>(i), static_cast<float>(i * 5.0 / count));
    }
    // The list starts at one gear, so a count of 4 is index 3.
    m_gearCount->setCurrentIndex(ClampGearCount(in.Bytes().I32(field::kGearCount)) - 1);
    LoadDeclaredFields(kGearVoltageIds);
  }
  // The timing offset isn't offered for speed inputs or for the 5 V gear indicator.
  const bool timing = !(style == IO_STYLE_5VOLT && preset == kGearIndicatorPreset) && !IsSpeedStyle(style);
  m_checks[4]->setVisible(timing);
  m_timingOffset->setVisible(timing);
  ShowGearRows();
  // Comes last because it tests the stored values against the new absolute range and shows them in
  // the format just written.
  RespaceCalibration();
}

// Refreshes both views of the limits. OnGaugeChanged calls just the first half, so a drag isn't
// answered by setting the gauge again.
void CCfgInputConfig::UpdateRangeLimits() {
  SetLimitRanges();
  SendRangesToGauge();
}

// Sets how far each limit may be typed, based on its neighbours in the record, so it has to run
// again after any limit changes.
void CCfgInputConfig::SetLimitRanges() {
  const ConstInputRecord in = Record();
  if (!in.IsValid()) return;
  const double smin = in.SensorMin(), smax = in.SensorMax();
  const double dmin = in.DisplayMin(), dmax = in.DisplayMax();
  auto range = [](CNumericEdit* e, double lo, double hi) {
    // A limit that isn't a number would make a meaningless range, so that edit keeps its previous
    // one.
    if (std::isfinite(lo) && std::isfinite(hi)) e->SetRange(lo, hi);
  };
  // The 1 keeps a minimum and its maximum apart. With a display range of 0 to 100, Sensor Min and
  // Display Min can go up to 99, and both maximums start at 1.
  range(m_limits[0], m_absMin, dmax - 1);
  range(m_limits[2], smin, dmax - 1);
  // Normal and caution limits may lie anywhere within the display range; their order among
  // themselves is left to CascadeLimits.
  for (std::size_t i : {4u, 5u, 6u, 7u}) range(m_limits[i], dmin, dmax);
  range(m_limits[3], dmin + 1, smax);
  range(m_limits[1], dmin + 1, m_absMax);
}

void CCfgInputConfig::SendRangesToGauge() {
  const ConstInputRecord in = Record();
  // The gauge takes the limits in ascending order from sensor minimum to sensor maximum, which
  // isn't the order of the record.
  m_gauge->SetRanges(in.SensorMin(), in.DisplayMin(), in.CautionMin(), in.NormalMin(), in.NormalMax(),
                     in.CautionMax(), in.DisplayMax(), in.SensorMax());
}

void CCfgInputConfig::ShowLimits() { LoadDeclaredFields(kLimitEditIds); }

// Passes the record's units and format on to the limit edits, the offset and, for analog styles,
// the graph and value row. Run it after anything that changes units, format, preset or name.
void CCfgInputConfig::UpdateValueFormats() {
  const ConstInputRecord in = Record();
  if (!in.IsValid()) return;
  const std::string format = ValueFormat();
  const std::string units = in.Units();
  // The step follows the decimals of the format, so one click changes the last digit shown.
  const double step = StepOfFormat(format);
  const std::string display = LimitDisplayFormat(format, units);
  for (CNumericEdit* e : m_limits) {
    e->SetDisplayFormat(display);
    e->SetEditFormat(format);
    e->SetStep(step);
  }
  m_offset->SetDisplayFormat(OffsetDisplayFormat(units));
  const std::int32_t style = in.Style();
  if (!IsAnalogStyle(style)) return;
  double lo = in.SensorMin(), hi = in.SensorMax();
  // An empty or reversed sensor range can't be drawn as an axis, so the preset's range replaces it
  // for the graph while the record keeps its limits.
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
    lo = m_absMin;
    hi = m_absMax;
  }
  const std::int32_t preset = in.SensorPreset();
  if (style == IO_STYLE_THERMISTOR)
    m_graph->SetYAxis(orv::SafeName(in.Name()), units, format, format, lo, hi, true, true, true, 1);
  else
    m_graph->SetYAxis(orv::SafeName(in.Name()), units, format, format, lo, hi, true, true, false,
                      preset == 1016 || preset == 1020 ? 10 : 1);
  // The values are set again after the axis because they have to be placed on the new scale.
  const std::array<float, 16> y = Points(1);
  m_graph->SetYValues(y.data(), true, false);
  m_graph->Rebuild();
  ShowValues(Points(1));
}

// ---- edits ----

void CCfgInputConfig::OnLimitChanged(int index, double value) {
  InputRecord in = Record();
  // The index is used on kChainOf, so anything outside 0 to 7 is turned away first.
  if (!in.IsValid() || index < 0 || index > 7 || !std::isfinite(value)) return;
  Limits chain{};
  for (int i = 0; i < 8; ++i)
    chain[static_cast<std::size_t>(kChainOf[i])] =
        in.Bytes().F32(input_record::kSensorMin + 4 * static_cast<std::size_t>(i));
  // Index 4 is the edit at +72 + 16 = +88, Normal Min, which stands fourth in the gauge's order.
  // Mixing the two orders would change the wrong limit.
  const Limit edited = kChainOf[index];
  chain[static_cast<std::size_t>(edited)] = static_cast<float>(value);
  chain = CascadeLimits(chain, edited);
  for (int i = 0; i < 8; ++i) {
    const float v = chain[static_cast<std::size_t>(kChainOf[i])];
    // A value that isn't finite is not written, so the record keeps what it had there.
    if (std::isfinite(v)) in.Bytes().SetF32(input_record::kSensorMin + 4 * static_cast<std::size_t>(i), v);
  }
  UpdateRangeLimits();
  // Reloads the eight edits, because the cascade can have moved limits the user didn't touch.
  ShowLimits();
  OnChanged(m_nViewId);
}

// Copies a drag on the gauge into the record. It covers the six inner marks; the sensor limits
// can't be moved this way.
void CCfgInputConfig::OnGaugeChanged() {
  InputRecord in = Record();
  if (!in.IsValid()) return;
  double v[6] = {};
  m_gauge->GetValues(v[0], v[1], v[2], v[3], v[4], v[5]);
  // All six are tested before the first write, so a bad value can't leave the record half changed.
  for (double x : v)
    if (!std::isfinite(x)) return;
  in.SetDisplayMin(static_cast<float>(v[0]));
  in.SetCautionMin(static_cast<float>(v[1]));
  in.SetNormalMin(static_cast<float>(v[2]));
  in.SetNormalMax(static_cast<float>(v[3]));
  in.SetCautionMax(static_cast<float>(v[4]));
  in.SetDisplayMax(static_cast<float>(v[5]));
  // The edits follow the marks without a range prompt in the middle of a drag.
  SetLimitRanges();
  // Skips the first two edits, the sensor limits, which a drag doesn't change.
  LoadDeclaredFields(std::span(kLimitEditIds).subspan(2));
  OnChanged(m_nViewId);
}

// Sorts edits of declared fields: checkboxes by kind, limits by their place in kLimitEditIds, the
// rest by id. Limits need their own path because one can push the others.
void CCfgInputConfig::OnFieldEdited(const PageField& field, double value) {
  if (field.kind == PageField::Kind::Check) {
    OnCheckClicked(field.id);
    return;
  }
  const auto* limit = std::find(kLimitEditIds.begin(), kLimitEditIds.end(), field.id);
  if (limit != kLimitEditIds.end())
    OnLimitChanged(static_cast<int>(limit - kLimitEditIds.begin()), value);
  else
    OnNumericChanged(field.id, value);
}

// Handles choices made in lists. The speed list is kept apart from the other preset lists because
// it also decides which speed fields show.
void CCfgInputConfig::OnControlCommand(int id) {
  switch (id) {
    case kSpeedListId: OnSpeedUnitChanged(); break;
    case kFiveVoltListId:
    case kTwentyVoltListId:
    case kThermistorListId:
    case kInternalListId: OnPresetChanged(Control<QComboBox>(id)); break;
    case kUnitsId:
      // Index -1 means that no item was chosen; typed text arrives through the line edit's signal
      // instead.
      if (m_units->currentIndex() >= 0) OnUnitsChosen(m_units->itemText(m_units->currentIndex()));
      break;
    case kFormatId: OnFormatChanged(); break;
    case kGearCountId: OnGearCountChanged(); break;
    default: break;
  }
}

// Stores a number that isn't a limit. Most go straight to their declared field; the frequency, the
// offset and the two CAN values need extra work.
void CCfgInputConfig::OnNumericChanged(int controlId, double value) {
  InputRecord in = Record();
  if (!in.IsValid() || !std::isfinite(value)) return;
  switch (controlId) {
    // Rounded before storing, so 59.6 becomes 60 Hz.
    case kFrequencyId: StoreDeclaredField(controlId, static_cast<double>(RoundToWord(value))); break;
    case kOffsetId: {
      // The ECU takes the offset with its complement beside it.
      float f = 0.0f;
      // The complement is built from f, the float that was actually stored, and not from the typed
      // double, whose bits could differ. For 1.0 the bits are 0x3F800000 and the complement is
      // 0xC07FFFFF.
      if (StoreDeclaredField(controlId, value, false, &f))
        in.Bytes().SetU32(field::kOffsetCheck, ~std::bit_cast<std::uint32_t>(f));
      break;
    }
    case kCanIdId:
    case kCanChannelId: {
      // Both numbers share one word, so it is rebuilt from the new value and whatever the other
      // edit holds.
      const double id = controlId == kCanIdId ? value : m_canId->GetValue();
      const double channel = controlId == kCanChannelId ? value : m_canChannel->GetValue();
      // Clamped before the cast, because a negative double has no defined unsigned value and a
      // larger one would spill into the neighbouring bits.
      in.SetPinWord(pin_word::MakeCan(static_cast<std::uint32_t>(std::clamp(id, 0.0, 65535.0)),
                                      static_cast<std::uint32_t>(std::clamp(channel, 0.0, 4095.0))));
      break;
    }
    default:
      // A field that wasn't stored isn't reported as a change.
      if (!StoreDeclaredField(controlId, value)) return;
  }
  OnChanged(m_nViewId);
}

void CCfgInputConfig::OnCheckClicked(int controlId) {
  CConfigDoc* doc = GetDocument();
  InputRecord in = Record();
  // The id becomes an index into m_checks, so ids outside the five checkboxes must stop here.
  if (!doc || !in.IsValid() || controlId < kCautionShownId || controlId > kTimingOffsetEnableId) return;
  CGDIPCheckbox& box = *m_checks[static_cast<std::size_t>(controlId - kCautionShownId)];
  const std::int32_t state = box.GetCheck() ? 1 : 0;
  orv::cfg::ImageRef sys = doc->Image(IcfType::System);
  switch (controlId) {
    case kCautionShownId:
    case kWarningShownId: StoreDeclaredField(controlId, state); break;
    case kSwitchedCautionId: {
      std::int32_t flag = in.SwitchedCaution();
      // The switched caution output is one item in the System image that inputs share, so ticking
      // the box involves more than this record. If the helper returns false, the flag isn't stored
      // and no change is reported.
      const IoItemHeader shared(sys.Sub(system_icf::kCautionOutputItem, io_item::kSize));
      if (!ApplySharedIoEnableB(box, &flag, shared)) return;
      in.SetSwitchedCaution(flag);
      break;
    }
    case kSwitchedWarningId: {
      std::int32_t flag = in.SwitchedWarning();
      // The same pattern for the warning output, with its own shared item and helper.
      const IoItemHeader shared(sys.Sub(system_icf::kWarningOutputItem, io_item::kSize));
      if (!ApplySharedIoEnableA(box, &flag, shared)) return;
      in.SetSwitchedWarning(flag);
      break;
    }
    case kTimingOffsetEnableId:
      StoreDeclaredField(controlId, state);
      // The edit is unlocked along with the box, without waiting for the next load.
      m_timingOffset->Enable(state != 0);
      break;
    default: return;
  }
  OnChanged(m_nViewId);
}

// Tells whether the Boost setup depends on this input, by comparing the source id stored at
// sourceAt with the input's own. If they match, the user is told and true is returned, and the
// caller must stop.
bool CCfgInputConfig::RefusedForBoost(std::size_t sourceAt, const char* message, QComboBox* list) {
  CConfigDoc* doc = GetDocument();
  const ConstInputRecord in = Record();
  if (!doc || !doc->IsIcfPresent(IcfType::Boost) || doc->Image(IcfType::Boost).I32(sourceAt) != in.SourceId())
    return false;
  orv::AfxMessageBox(message);
  // The list already shows the new choice, so it is put back to the preset still in the record.
  if (SelectComboItemByData(list, in.SensorPreset()) < 0) list->setCurrentIndex(-1);
  return true;
}

void CCfgInputConfig::OnPresetChanged(QComboBox* list) {
  CConfigDoc* doc = GetDocument();
  InputRecord in = Record();
  if (!doc || !in.IsValid() || !list || list->currentIndex() < 0) return;
  // Tested before anything is written, so a refusal leaves the record untouched. It covers each
  // choice in the 5 V list while Boost reads its gear from this input.
  if (list == m_fiveVolt && RefusedForBoost(boost_icf::kGearSensor, kGearIndicatorRefusal, list)) return;
  // The preset has to be in the record first, since ApplyPreset, UpdateValueFormats and
  // ShowCalibrationTable read it from there.
  in.SetSensorPreset(GetComboSelectedData(list));
  ApplyPreset(true);
  UpdateValueFormats();
  // Needed here because a switch to or from a custom preset swaps the table and the offset.
  ShowCalibrationTable();
  OnChanged(m_nViewId);
}

// The counterpart of OnPresetChanged for speed inputs, whose unit is stored as the preset. It
// refreshes the speed fields instead of the calibration table, which these styles don't use.
void CCfgInputConfig::OnSpeedUnitChanged() {
  CConfigDoc* doc = GetDocument();
  InputRecord in = Record();
  if (!doc || !in.IsValid() || m_speed->currentIndex() < 0) return;
  // Refused while Boost takes its speed from this input.
  if (RefusedForBoost(boost_icf::kSpeedSensor, kSpeedRefusal, m_speed)) return;
  in.SetSensorPreset(GetComboSelectedData(m_speed));
  ShowSpeedBlock();
  ApplyPreset(true);
  UpdateValueFormats();
  OnChanged(m_nViewId);
}

// Serves both picked and typed units; when typing, it runs on each keystroke, so graph and limits
// follow at once.
void CCfgInputConfig::OnUnitsChosen(const QString& text) {
  InputRecord in = Record();
  if (!in.IsValid()) return;
  // Cut to one less than the field's size, which leaves a byte for the terminating zero.
  in.SetUnits(orv::ToAnsi(text.left(static_cast<int>(input_record::kUnitsSize) - 1)));
  m_gauge->SetScaleLabel(in.Units());
  UpdateValueFormats();
  OnChanged(m_nViewId);
}

void CCfgInputConfig::OnFormatChanged() {
  InputRecord in = Record();
  const int index = m_format->currentIndex();
  if (!in.IsValid() || index < 0) return;
  // The index is the number of decimals, so index 2 stores a format with two.
  in.SetFormat(FormatOfDigit(index));
  // Changes how numbers look and the step of the edits; the stored limits and points keep their
  // full precision.
  UpdateValueFormats();
  OnChanged(m_nViewId);
}

void CCfgInputConfig::OnGearCountChanged() {
  InputRecord in = Record();
  const int index = m_gearCount->currentIndex();
  if (!in.IsValid() || index < 0) return;
  // The list starts at one gear, so index 5 stores 6.
  in.Bytes().SetU32(field::kGearCount, static_cast<std::uint32_t>(ClampGearCount(index + 1)));
  // Reads the count back from the record, so it must follow the write. Voltages of gears that are
  // now hidden stay stored and return if the count is raised again.
  ShowGearRows();
  OnChanged(m_nViewId);
}
