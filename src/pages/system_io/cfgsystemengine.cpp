/*
 * Edits the engine, sensor and injector settings of the System image and keeps the values that
 * depend on one another in step. Constant tables declare the controls with their words and limits;
 * OnFieldEdited sends each edit to a handler that checks, stores and commits it, or puts the old
 * choice back. Edits that change the shape of the injector form pass through RefreshFuelSystem,
 * which reloads the form, reassigns drivers and redraws. LoadPage takes the same route with
 * m_bLoading set, so that corrections are gathered in flags and sent once at the end.
 */
#include "pages/system_io/cfgsystemengine.h"

#include <QComboBox>
#include <algorithm>
#include <cstring>
#include <vector>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/fixed_io_items.h"
#include "configdoc/iomgr.h"
#include "controls/grid/gridctrlfixedaxis.h"
#include "controls/grid/gridtableparts.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "pages/system_io/injector_presets.h"
#include "pages/system_io_core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using system_io::SelectStoredIndex;
using namespace system_icf;

namespace cfgsystemengine {

using Page = CCfgSystemEngine;

// The two W/M solenoid items (136 bytes from 1432 of the W/M image), which
// the driver assignment binds when they are of injector style.
constexpr std::int32_t kWmSolenoid1Id = 30;
constexpr std::size_t kWmSolenoidsSize = 2 * io_item::kSize;
// The three injector sets' flow and rated pressure.
constexpr std::size_t kSetFlows[3] = {kSetFlow, kSetFlow + 4, kSetFlow + 8};
constexpr std::size_t kSetPressures[3] = {kSetRatedPressure, kSetRatedPressure + 4, kSetRatedPressure + 8};
// The highest off time a cell keeps: 12 typed into a grid becomes 9.99.
constexpr float kOffTimeMax = 9.99f;

// Geometry: the left column of groups, each a label and a control a row;
// the fuel system and injector groups on the right in two columns of label
// and control.
constexpr int kRowH = 28;
constexpr int kLeftX = 10, kLeftW = 256;
constexpr int kRightX = 276, kRightW = 738;
constexpr int kColA = 286, kColB = 650;
constexpr int kLabelW = 140, kCtrlW = 170;
constexpr int kLeftLabelX = 16, kLeftLabelW = 110, kLeftCtrlX = 130, kLeftCtrlW = 126;
// Each group is 168 high with 6 pixels to the next: 222 + 168 + 6 = 396. The third ends at 738,
// which is also the bottom of the injector information group (138 + 600).
constexpr int kSetTop[3] = {222, 396, 570};
constexpr int kSetH = 168;

constexpr QRect LeftLabelAt(int y) { return QRect(kLeftLabelX, y, kLeftLabelW, kRowH); }
constexpr QRect LeftControlAt(int y) { return QRect(kLeftCtrlX, y, kLeftCtrlW, 22); }
// The label is 28 high and starts 3 pixels above the 22-high control, so both share a centre line.
// In the column at 286 the control runs from 430 to 600, 50 short of the column at 650.
constexpr QRect LabelAt(int x, int y) { return QRect(x, y - 3, kLabelW, kRowH); }
constexpr QRect ControlAt(int x, int y) { return QRect(x + kLabelW + 4, y, kCtrlW, 22); }
// A field after its label, on the row at `y` of the column at `x`.
constexpr PageField Beside(const PageField& f, int labelId, const char* label, int x, int y) {
  return f.At(ControlAt(x, y)).Labelled(labelId, label, LabelAt(x, y));
}

// The data is the count itself, not the list position. SelectCylinders maps counts to positions by
// hand, so the order here and there must agree.
constexpr ChoiceItem kCylinderCounts[] = {{"4", 4}, {"6", 6}, {"8", 8}, {"10", 10}};
constexpr ChoiceItem kLoadSensings[] = {{"Speed Density", 0}, {"Alpha-N", 1}, {"Combo", 2}, {"VE Based", 3}};
constexpr ChoiceItem kFuels[] = {{"Gasoline", 0}, {"E85", 1}, {"Methanol", 2}};
constexpr ChoiceItem kSensorTypes[] = {{"NTK", 0}, {"Bosch", 1}};
// Lists of counts: entry i is the count i + 1 (the page shows and stores
// them, refusing a count the injector drivers cannot serve).
constexpr ChoiceItem kCounts[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
constexpr ChoiceItem kAveragings[] = {
    {"Average", 0}, {"Left Only", 1}, {"Right Only", 2}, {"Leanest", 3}, {"Richest", 4}};
constexpr ChoiceItem kInjectionTypes[] = {{"TBI", 0}, {"Multiport", 1}};
constexpr ChoiceItem kImpedances[] = {{"High Impedance", 0}, {"Low Impedance", 1}};

// The word holds the list position, so the order of the items is part of the stored format: moving
// an entry would change what existing configurations mean.
constexpr PageField Index(int id, std::size_t word, std::span<const ChoiceItem> items) {
  return PageField::Choice(id, word, items).ByIndex();
}
// Offers the first `most` entries of the shared list. Positions run one below the count, so
// loading subtracts 1 and ChosenCount adds 1; for that reason these lists are left out of the
// LoadDeclaredFields calls and selected by hand.
constexpr PageField Count(int id, std::size_t word, int most) {
  return Index(id, word, std::span<const ChoiceItem>(kCounts, static_cast<std::size_t>(most)));
}
// A list the page fills (presets, strategies) and stores itself.
constexpr PageField Filled(int id, std::size_t word) { return PageField::Choice(id, word, {}); }
// A figure the page works out, in 8 points from the left.
constexpr PageField Figure(int id, const QRect& rect) {
  return PageField::PlainLabel(id, nullptr, rect).Aligned(orv::StringAlignmentNear).FontSize(8);
}
constexpr PageField Text(int id, const char* text, const QRect& rect, int align = orv::StringAlignmentFar) {
  return PageField::Label(id, text, rect, LabelStyle::Text, align);
}

// One injector set's group: wiring, type, flow, pressure, total flow, the
// duty cycle that brings it in (sets 2 and 3), and the off-time grid's
// title and place.
constexpr int kSetEntries = 11;
// Set 1 has no activation duty cycle and fills 10 of the 11 entries, leaving the last one of its
// array empty.
constexpr std::size_t SetEntries(int s) { return s == 0 ? kSetEntries - 1 : kSetEntries; }
// The entries are appended through n, so kSetEntries must match the number appended for sets 2 and
// 3. One too many fails at compile time, because the array is indexed in a constant expression;
// one too few would leave an empty entry among the controls.
constexpr std::array<PageField, kSetEntries> InjectorSet(int s) {
  constexpr const char* kNames[3] = {"INJECTOR SET 1", "INJECTOR SET 2", "INJECTOR SET 3"};
  constexpr int kWiringLabels[3] = {2275, 2276, 2277};
  constexpr int kTypeLabels[3] = {2199, 2213, 2228};
  constexpr int kFlowLabels[3] = {2207, 2215, 2230};
  constexpr int kPressureLabels[3] = {2208, 2219, 2234};
  constexpr int kTotalLabels[3] = {3003, 3006, 3007};
  const int top = kSetTop[s];
  std::array<PageField, kSetEntries> f{};
  std::size_t n = 0;
  f[n++] = PageField::Group(Page::kSetBoxIds[s], kNames[s], QRect(kRightX + 8, top, kRightW - 16, kSetH))
               .Help("#FuelInjSet");
  f[n++] = Text(kWiringLabels[s], "Injector\nWiring", LabelAt(kColA, top + 22)).Help("#FuelInjSetInjWiring");
  f[n++] = Text(Page::kWiringIds[s], nullptr, ControlAt(kColA, top + 22), orv::StringAlignmentNear)
               .Help("#FuelInjSetInjWiring");
  f[n++] =
      Beside(Index(Page::kSetTypeIds[s], kSetType[s], kImpedances), kTypeLabels[s], "Injector Type", kColB, top + 22)
          .Help("#FuelInjSetType");
  f[n++] = Beside(PageField::Number(Page::kSetFlowIds[s], kSetFlows[s], 0, 700, 0.1f, "%.1f lb/hr"), kFlowLabels[s],
                  "Rated Flow\nper Injector", kColA, top + 50)
               .Help("#FuelInjSetRatedFlowInj");
  f[n++] = Beside(PageField::Number(Page::kSetPressureIds[s], kSetPressures[s], 0, 150, 0.1f, "%.1f psi"),
                  kPressureLabels[s], "Rated Injector\nPressure", kColB, top + 50)
               .Help("#FuelInjSetRatedInjPressure");
  f[n++] = Text(kTotalLabels[s], "Total Injector\nFlow", LabelAt(kColA, top + 78)).Help("#FuelInjSetInjectorFlow");
  f[n++] = Figure(Page::kSetTotalIds[s], ControlAt(kColA, top + 78)).Help("#FuelInjSetInjectorFlow");
  // The duty arrays start at the second set, hence s - 1: set 2 (s = 1) uses kDutyIds[0] with
  // kSet2Duty, set 3 uses kDutyIds[1] with kSet3Duty.
  if (s > 0)
    f[n++] = Beside(PageField::Number(Page::kDutyIds[s - 1], s == 1 ? kSet2Duty : kSet3Duty, 0, 100, 0.1f, "%.1f %%"),
                    Page::kDutyLabelIds[s - 1], "Duty Cycle\nActivation", kColB, top + 78)
                 .Help("#FuelInjSetDutyCycle");
  f[n++] = Text(Page::kOffTimeLabelIds[s], "Injector Off Time", QRect(kColA + 8, top + 104, 200, 18),
                orv::StringAlignmentNear)
               .Help("#FuelInjSetOffTime");
  // Room for two grid rows; it ends at top + 166, just inside the group's 168.
  f[n++] = PageField::Place(Page::kPlaceholders[s], QRect(kRightX + 12, top + 122, kRightW - 24, 44));
  return f;
}

// The throttle-body and multiport forms lie over each other in the same space, and their two
// "System Type" lists even share a rectangle and the kInjectorPreset word. RefreshFuelSystem shows
// at most one form, so a new control in that area must also be added to the matching show method.
constexpr PageField kForm[] = {
    PageField::Background(QRect(2, 2, 1018, 760)),
    // The left column.
    PageField::Group(1751, "ENGINE", QRect(kLeftX, 10, kLeftW, 92)).Help("#Engine"),
    PageField::Choice(Page::kCylindersId, kCylinders, kCylinderCounts)
        .At(LeftControlAt(36))
        .Labelled(1229, "Number of\nCylinders", LeftLabelAt(34))
        .Help("#EngineNumCyl"),
    PageField::Number(Page::kDisplacementId, kDisplacement, 10, 900, 1, "%.0f CI")
        .At(LeftControlAt(68))
        .Labelled(1231, "Engine\nDisplacement", LeftLabelAt(66))
        .Help("#EngineDisplacement"),
    PageField::Group(1317, "LOAD SENSING", QRect(kLeftX, 108, kLeftW, 58)).Help("#LoadSensing"),
    Index(Page::kLoadSensingId, kLoadType, kLoadSensings).At(QRect(20, 134, kLeftW - 20, 22)).Help("#LoadSensing"),
    PageField::Group(2975, "FUEL TYPE", QRect(kLeftX, 172, kLeftW, 58)).Help("#FuelType"),
    Index(Page::kFuelTypeId, kFuelType, kFuels)
        .At(LeftControlAt(198))
        .Labelled(2977, "Fuel", LeftLabelAt(195))
        .Help("#FuelType"),
    PageField::Group(2265, "WIDEBAND O2 SENSOR", QRect(kLeftX, 236, kLeftW, 122)).Help("#WBO2"),
    Index(Page::kSensorTypeId, kWbo2Type, kSensorTypes)
        .At(LeftControlAt(262))
        .Labelled(2269, "Sensor Type", LeftLabelAt(259))
        .Help("#WBO2SensorType"),
    Count(Page::kSensorCountId, kO2SensorCount, 2)
        .At(LeftControlAt(294))
        .Labelled(2270, "Number of Sensors", LeftLabelAt(291))
        .Help("#WBO2NumSensors"),
    Index(Page::kAveragingId, kWbo2Averaging, kAveragings)
        .At(LeftControlAt(326))
        .Labelled(Page::kAveragingLabelId, "Sensor Averaging", LeftLabelAt(323))
        .Help("#WBO2Averaging")
        .When(FieldRule::ShownWhile(kO2SensorCount, FieldRule::Test::Equals, 2)),
    PageField::Group(Page::kStartupBoxId, "STARTUP SETTINGS", QRect(kLeftX, 364, kLeftW, 122)).Help("#TPS"),
    PageField::Number(Page::kClearFloodId, kClearFlood, 20, 100, 0.1f, "%.1f%%")
        .At(LeftControlAt(390))
        .Labelled(1252, "Clear Flood TPS", LeftLabelAt(387))
        .Help("#TPSClearFlood"),
    PageField::Check(Page::kPrimeEnableId, kPrimeEnable, "Enable Fuel Prime")
        .At(QRect(22, 422, kLeftW - 30, 20))
        .Help("#EnableFuelPrime"),
    PageField::Number(Page::kPrimePercentId, kPrimePercent, 0, 1000, 1, "%.0f%%")
        .At(LeftControlAt(450))
        .Labelled(Page::kPrimePercentLabelId, "Fuel Prime\nPercent", LeftLabelAt(447))
        .Help("#FuelPrimePercent")
        .When(FieldRule::ShownWhile(kPrimeEnable)),
    // The fuel system.
    PageField::Group(1316, "FUEL SYSTEM", QRect(kRightX, 10, kRightW, 122)).Help("#FuelSystem"),
    Beside(Index(Page::kInjectionTypeId, kInjectionType, kInjectionTypes), 2173, "Injection Type", kColA, 36)
        .Help("#FuelSystemInjectionType"),
    Beside(Filled(Page::kTbiKitId, kInjectorPreset), 2175, "System\nType", kColA, 66).Help("#FuelSystemTBIType"),
    Beside(Filled(Page::kInjectorPresetId, kInjectorPreset), 2181, "System\nType", kColA, 66).Help("#FuelSystemType"),
    Beside(PageField::Number(Page::kPumpPrimeId, kPumpPrime, 0, 999, 0.1f, "%.1f sec"), 1237, "Fuel Pump Prime", kColA,
           96)
        .Help("#FuelSystemFuelPump"),
    Beside(PageField::Number(Page::kSystemPressureId, kFuelPressure, 0, 150, 0.1f, "%.1f psi"), 1305,
           "Actual System\nPressure", kColB, 36)
        .Help("#FuelSystemActualSystemPressure"),
    Beside(PageField::Number(Page::kMinimumOpeningId, kMinimumOpening, 0, 5, 0.01f, "%.2f msec"), 2804,
           "Minimum Injector\nOpening Time", kColB, 66)
        .Help("#FuelSystemInjVoltComp"),
    Text(3001, "Total System\nFuel Flow", LabelAt(kColB, 96)).Help("#FuelSystemTotalSystemFlow"),
    Figure(Page::kTotalFlowId, ControlAt(kColB, 96)).Help("#FuelSystemTotalSystemFlow"),
    // Injector information: the throttle-body form.
    PageField::Group(Page::kInjectorBoxId, "FUEL INJECTOR INFORMATION", QRect(kRightX, 138, kRightW, 600))
        .Help("#FuelInj"),
    Beside(Index(Page::kTbiTypeId, kTbiType, kImpedances), 2272, "Injector Type", kColA, 164).Help("#FuelInjType"),
    Beside(Count(Page::kPerUnitId, kInjectorsPerUnit, 8), 2177, "Number of Injectors\nper TBI Unit", kColB, 164)
        .Help("#FuelInjNumInjTBI"),
    Beside(PageField::Number(Page::kTbiFlowId, kTbiFlow, 0, 700, 0.1f, "%.1f lb/hr"), 1267, "Rated Flow\nper Injector",
           kColA, 194)
        .Help("#FuelInjRatedFlowInj"),
    Beside(PageField::Number(Page::kTbiPressureId, kTbiRatedPressure, 0, 150, 0.1f, "%.1f psi"), 1304,
           "Rated Injector\nPressure", kColB, 194)
        .Help("#FuelInjRatedPressure"),
    PageField::Check(Page::kDualId, kDualUnits, "Check For Dual TBI Setup")
        .At(QRect(kColA + 8, 226, 300, 20))
        .Help("#FuelInjDualTBI"),
    PageField::Check(Page::kProgressiveId, kProgressive, "Check for Progressive Throttle Linkage")
        .At(QRect(kColB + 8, 226, 320, 20))
        .Help("#FuelInjProgThrottleLink"),
    Beside(PageField::Number(Page::kSwitchId, kTbiSwitch, 0.1f, 90, 0.1f, "%.1f%%"), Page::kSwitchLabelId,
           "TBI 2-4 Switch", kColA, 254)
        .Help("#FuelInjTBI24Switch"),
    // The multiport form (its sets follow).
    Beside(Count(Page::kSetsId, kInjectorSets, 3), 2183, "Number of\nInjector Sets", kColA, 164).Help("#FuelInjNumInj"),
    Beside(PageField::Number(Page::kEndAngleId, kEndAngle, -180, 180, 0.1f, "%.1f \xB0"), 2211, "Injector\nEnd Angle",
           kColB, 164)
        .Help("#FuelInjEndAngle"),
    Beside(Filled(Page::kStrategyId, kStrategy), 2756, "Injection\nStrategy", kColA, 192).Help("#FuelInjStrategy"),
};

// Joins the form and the three sets at compile time into one array, which is what DeclareFields
// takes.
constexpr auto kControls = [] {
  std::array<PageField, std::size(kForm) + SetEntries(0) + SetEntries(1) + SetEntries(2)> f{};
  std::size_t n = 0;
  for (const PageField& e : kForm) f[n++] = e;
  for (int s = 0; s < 3; ++s) {
    const auto set = InjectorSet(s);
    // Copies only the entries in use, so that the empty last one of set 1 never becomes a control.
    for (std::size_t k = 0; k < SetEntries(s); ++k) f[n++] = set[k];
  }
  return f;
}();

// The off-time grids, and the second TBI switch the ECU's help names.
constexpr HelpAnchor kAnchors[] = {
    {Page::kGridIds[0], "#FuelInjSetOffTime", 0, Page::kGridIds[2]},
    {1261, "#FuelInjTBI42Switch", 0, 1262},
};

// Each grid's stack holds its set's 16 off times.
constexpr UndoRange kUndo[] = {
    {0, kOffTime[0], 64, 0},
    {1, kOffTime[1], 64, 0},
    {2, kOffTime[2], 64, 0},
};

// Ignition types with cam sync offer sequential injection only.
bool IsNoCamType(std::int32_t t) { return t == 0 || t == 1 || t == 2 || t == 8; }
// Type 9 is in neither group; callers settle it by kCamType, where 2 counts as having no cam sync.
// Types above 14 are in neither group as well and get no strategy at all.
bool IsCamType(std::int32_t t) { return (t >= 3 && t <= 7) || (t >= 10 && t <= 14); }

// The engine block and the System I/O items it switches.
constexpr ImageRange kEngineBlockRanges[] = {kEngineBlock, kIoBlock};

}  // namespace cfgsystemengine

using namespace cfgsystemengine;

CCfgSystemEngine::CCfgSystemEngine(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, kEngineBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_engine.htm";
  SetDefinitionsHelp("definitions/system/system_engine.htm", kAnchors);
  DeclareFields(kControls);
  // Stack k belongs to grid k and to entry k of kUndo, so undoing in one set's grid restores only
  // that set's 64 bytes.
  for (int k = 0; k < 3; ++k) DeclareUndoStack(k, {kGridIds[k]});
  DeclareUndoRanges(kUndo);
  BuildDeclaredControls();
}

CCfgSystemEngine::~CCfgSystemEngine() = default;

void CCfgSystemEngine::SetLabel(int id, const QString& text) {
  if (auto* l = Control<CGDIPGlowLabel>(id)) l->SetText(text);
}

bool CCfgSystemEngine::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_bLoading = true;
  SetupDeclaredFields();
  for (int id : {kTotalFlowId, kSetTotalIds[0], kSetTotalIds[1], kSetTotalIds[2]})
    Control<CGDIPLabel>(id)->ResetBuffers();
  auto* presets = Control<QComboBox>(kInjectorPresetId);
  auto* kits = Control<QComboBox>(kTbiKitId);
  // The item data is the number kept in kInjectorPreset, which is how LoadTbiControls and
  // UpdateInjectorSetWiring find the entry again. "Custom" goes in last with its own number.
  for (const auto& p : injector_presets::InjectorPresetTable())
    presets->addItem(QString::fromLatin1(p.text), p.itemData);
  presets->addItem(QStringLiteral("Custom"), injector_presets::kCustom);
  for (const auto& k : injector_presets::TbiKitPresetTable()) kits->addItem(QString::fromLatin1(k.text), k.itemData);
  kits->addItem(QStringLiteral("Custom"), injector_presets::kCustom);
  // Qt selects the first item added to an empty list. Clearing that keeps a preset from being
  // shown before LoadPage has read the stored one.
  presets->setCurrentIndex(-1);
  kits->setCurrentIndex(-1);
  m_bLoading = false;
  // The grids come before the load, which fills them and sizes the injector group around them; a
  // grid that does not exist is skipped.
  CreateVoltageOffsetGrids();
  LoadPage();
  return true;
}

// ---- corrections ----

void CCfgSystemEngine::Correct(std::size_t at, std::int32_t value) {
  orv::cfg::ImageRef sys = Image();
  // An equal value is not written, so a block that was already right never counts as changed.
  if (!sys.Fits(at, 4) || sys.I32(at) == value) return;
  sys.SetI32(at, value);
  // Only a load needs the flag, since LoadPage marks and sends the change itself. After an edit,
  // the handler that led here ends with Commit.
  if (m_bLoading) m_bAutoChanged = true;
}

// ---- grids ----

void CCfgSystemEngine::CreateVoltageOffsetGrids() {
  for (int k = 0; k < 3; ++k) {
    auto& g = m_grids[static_cast<std::size_t>(k)];
    DropGrids(g);
    g = new CGridCtrlFixedAxis(this);
    // Row 0 holds the off times and row 1 the voltages. There is no label column, so grid column
    // and table index are the same.
    g->CreateTable(this, PlaceholderRect(kPlaceholders[k]), 2, 16, kGridIds[k]);
    g->m_fClearValue = 0.0f;
    // The voltage row in a smaller type, so that "12.8 V" fits a column.
    const QFont axisFont = TableGridFont(11);
    g->GetDefaultCell(true, false)->SetFont(&axisFont);
  }
}

void CCfgSystemEngine::FillVoltageOffsetGrids() {
  const orv::cfg::ImageRef sys = Image();
  const std::int32_t cylinders = sys.I32(kCylinders);
  const std::int32_t sets = sys.I32(kInjectorSets);
  // A set that shares a driver shows the off times of the set it follows. With three sets, grid 2
  // shows set 1's table on eight cylinders, and grid 3 shows set 2's on six. The follower's own
  // table stays in the image unchanged and appears again when the sharing ends.
  const std::size_t shown[3] = {kOffTime[0], cylinders == 8 && sets == 3 ? kOffTime[0] : kOffTime[1],
                                cylinders == 6 && sets == 3 ? kOffTime[1] : kOffTime[2]};
  for (int k = 0; k < 3; ++k) {
    CGridCtrlFixedAxis* g = Grid(k);
    if (!g) continue;
    for (int i = 0; i < 16; ++i) {
      // Sixteen voltages from 8 to 20 in steps of 0.8: column 0 is 8.0 V, column 6 is 12.8 V and
      // column 15 is 20.0 V.
      g->FormatCellText(1, i, "%.1f V", 8.0 + 12.0 * i / 15.0);
      g->FormatCellText(0, i, "%.2f", static_cast<double>(sys.F32(shown[k] + 4 * static_cast<std::size_t>(i))));
    }
    g->InvalidateGrid();
  }
}

// ---- the page contract ----

void CCfgSystemEngine::SelectCylinders(std::int32_t count) {
  auto* combo = Control<QComboBox>(kCylindersId);
  // A count outside the list selects "4", the same value LoadPage then writes to the image.
  combo->setCurrentIndex(count == 6 ? 1 : count == 8 ? 2 : count == 10 ? 3 : 0);
}

int CCfgSystemEngine::LoadPage() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return 1;
  m_bLoading = true;
  m_bAutoChanged = false;
  m_bDriversChanged = false;
  m_bSolenoidsChanged = false;
  const std::int32_t cylinders = I32(kCylinders);
  SelectCylinders(cylinders);
  // Has to come before RefreshFuelSystem, whose wiring, driver sharing and visibility depend on
  // the count. A stored 5, for example, is shown and saved as 4 first.
  if (cylinders != 4 && cylinders != 6 && cylinders != 8 && cylinders != 10) Correct(kCylinders, 4);
  LoadDeclaredFields({kDisplacementId, kClearFloodId, kPumpPrimeId, kSystemPressureId, kMinimumOpeningId,
                      kPrimePercentId, kFuelTypeId, kLoadSensingId, kSensorTypeId, kAveragingId, kInjectionTypeId,
                      kPrimeEnableId});
  // A count of 2 is position 1. The count is widened to 64 bits before the subtraction, so that
  // even the lowest 32-bit value cannot overflow.
  SelectStoredIndex(Control<QComboBox>(kSensorCountId), static_cast<std::int64_t>(I32(kO2SensorCount)) - 1);
  ApplyFieldRules();
  RefreshFuelSystem();
  // Stays set through RefreshFuelSystem, because Correct and AssignDrivers note their changes only
  // while it is on.
  m_bLoading = false;
  if (m_bAutoChanged || m_bDriversChanged || m_bSolenoidsChanged) {
    // A load that had to correct the block or reassign the drivers: an
    // automatic change, sent for the ranges whose bytes changed.
    doc->SetModifiedFlag(true);
    if (IsEcuOnline()) {
      if (m_bAutoChanged) QueueIcfRange(IcfType::System, 0, 0, kEngineBlock.length);
      if (m_bDriversChanged) QueueIcfRange(IcfType::System, 0, kIoBlock.offset, kIoBlock.length);
      // The solenoids live in the W/M image, not in this page's System ranges, so they are queued
      // on their own.
      if (m_bSolenoidsChanged)
        QueueIcfRange(IcfType::WaterMethanol, 0, FindFixedIoItem(kWmSolenoid1Id)->offset, kWmSolenoidsSize);
    }
    m_bAutoChanged = false;
    m_bDriversChanged = false;
    m_bSolenoidsChanged = false;
  }
  return 1;
}

// ---- the fuel system ----

void CCfgSystemEngine::RefreshFuelSystem() {
  if (!GetDocument()) return;
  // The order matters. Loading the controls may correct the stored set count or the dual flag, and
  // the driver assignment, the visibility and the flow figures below must all work from the
  // corrected values. A type other than 0 or 1 hides both forms.
  const std::int32_t type = I32(kInjectionType);
  if (type == 0) LoadTbiControls();
  else if (type == 1) UpdateInjectorSetWiring();
  AssignDrivers();
  ShowTbiControls(type == 0);
  ShowMultiportControls(type == 1);
  UpdateFlowLabels();
  FillVoltageOffsetGrids();
  QWidget* lowest = Grid(0);
  // The multiport form ends with the box of its last set, the throttle-body form with the first
  // grid. The clamp keeps the index valid for any stored count: 0 gives the first box, 7 the
  // third.
  if (type == 1) lowest = Control(kSetBoxIds[std::clamp(I32(kInjectorSets), 1, 3) - 1]);
  QWidget* injectors = Control(kInjectorBoxId);
  QWidget* startup = Control(kStartupBoxId);
  if (lowest) FitFrameToControl(injectors, lowest);
  injectors->update();
  // The page frame must enclose whichever group reaches lower, so it is fitted after the injector
  // group has its new size. With one injector set that group ends near 390, and the startup group,
  // ending at 486, decides.
  FitFrameToControl(Control(kFrameId),
                    injectors->geometry().bottom() > startup->geometry().bottom() ? injectors : startup);
}

void CCfgSystemEngine::AssignDrivers() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const orv::cfg::ImageView sys = doc->Image(IcfType::System);
  const orv::cfg::ImageView wm = doc->Image(IcfType::WaterMethanol);
  const std::size_t solenoids = FindFixedIoItem(kWmSolenoid1Id)->offset;
  // Outside a load the handler commits anyway, and images too short to compare cannot be copied;
  // in both cases the drivers are assigned without looking for changes.
  if (!m_bLoading || !sys.Fits(kIoBlock.offset, kIoBlock.length) || !wm.Fits(solenoids, kWmSolenoidsSize)) {
    doc->IoMgr().AssignInjectorDrivers();
    return;
  }
  // At load, only a rewrite that changes bytes counts.
  const std::vector<std::uint8_t> ioBefore(sys.data() + kIoBlock.offset,
                                           sys.data() + kIoBlock.offset + kIoBlock.length);
  const std::vector<std::uint8_t> wmBefore(wm.data() + solenoids, wm.data() + solenoids + kWmSolenoidsSize);
  doc->IoMgr().AssignInjectorDrivers();
  // The views were taken before the assignment and are read again here, so the comparison relies
  // on the images being rewritten in place. Each image has its own flag, so that only the range
  // that changed is sent.
  if (!std::equal(ioBefore.begin(), ioBefore.end(), sys.data() + kIoBlock.offset)) m_bDriversChanged = true;
  if (!std::equal(wmBefore.begin(), wmBefore.end(), wm.data() + solenoids)) m_bSolenoidsChanged = true;
}

void CCfgSystemEngine::LoadTbiControls() {
  auto* kits = Control<QComboBox>(kTbiKitId);
  // A stored number that is no kit leaves the list blank instead of showing a wrong kit.
  if (SelectComboItemByData(kits, I32(kInjectorPreset)) < 0) kits->setCurrentIndex(-1);
  const std::int32_t perUnit = I32(kInjectorsPerUnit);
  SelectStoredIndex(Control<QComboBox>(kPerUnitId), static_cast<std::int64_t>(perUnit) - 1);
  // More than six injectors a unit leave no room for a second unit.
  if (perUnit > 6) Correct(kDualUnits, 0);
  Control(kDualId)->setEnabled(perUnit <= 6);
  // Loads after the correction above, so the box shows the corrected flag: with seven injectors a
  // unit and the dual flag at 1, the word becomes 0 and the box is unchecked and disabled.
  LoadDeclaredFields({kSystemPressureId, kTbiTypeId, kDualId, kTbiFlowId, kTbiPressureId, kSwitchId, kProgressiveId});
  ShowSwitchPoint(I32(kProgressive) != 0);
}

// The switch point is only greyed while the linkage is not progressive; its stored value is kept.
void CCfgSystemEngine::ShowSwitchPoint(bool enabled) {
  auto* label = Control<CGDIPGlowLabel>(kSwitchLabelId);
  label->m_bEnabledLook = enabled;
  label->SetText(label->GetText());
  Control<CNumericEdit>(kSwitchId)->Enable(enabled);
}

void CCfgSystemEngine::FillInjectionStrategyList() {
  auto* combo = Control<QComboBox>(kStrategyId);
  combo->clear();
  const std::int32_t t = I32(kIgnitionType);
  // Type 9 gets the three untimed choices only with cam type 2, and "Sequential" otherwise. The
  // item data is the stored strategy number, 0 to 3, so selection must go by data: "Untimed
  // Sequential" is position 0 but is stored as 1.
  const bool threeItems = IsNoCamType(t) || (t == 9 && I32(kCamType) == 2);
  if (threeItems) {
    combo->addItem(QStringLiteral("Untimed Sequential"), 1);
    combo->addItem(QStringLiteral("Paired"), 2);
    combo->addItem(QStringLiteral("Bank to Bank"), 3);
  } else if (IsCamType(t) || t == 9) {
    combo->addItem(QStringLiteral("Sequential"), 0);
  }
  // Undoes Qt's selection of the first item, so that only the caller's search by stored strategy
  // makes a choice.
  combo->setCurrentIndex(-1);
}

void CCfgSystemEngine::UpdateInjectorSetWiring() {
  auto* presets = Control<QComboBox>(kInjectorPresetId);
  if (SelectComboItemByData(presets, I32(kInjectorPreset)) < 0) presets->setCurrentIndex(-1);
  std::int32_t sets = I32(kInjectorSets);
  const std::int32_t cylinders = I32(kCylinders);
  SelectStoredIndex(Control<QComboBox>(kSetsId), static_cast<std::int64_t>(sets) - 1);
  FillInjectionStrategyList();
  SelectComboItemByData(Control<QComboBox>(kStrategyId), I32(kStrategy));
  // The second duty field is left out on purpose: its value may come from set 2's word and is set
  // separately below.
  LoadDeclaredFields({kSystemPressureId, kEndAngleId, kSetTypeIds[0], kSetTypeIds[1], kSetTypeIds[2], kSetFlowIds[0],
                      kSetFlowIds[1], kSetFlowIds[2], kSetPressureIds[0], kSetPressureIds[1], kSetPressureIds[2],
                      kDutyIds[0]});
  // Starts with everything enabled, because an earlier pass may have locked set 2 or set 3 for a
  // cylinder or set count that no longer applies.
  for (int s = 0; s < 3; ++s) {
    Control(kSetTypeIds[s])->setEnabled(true);
    if (Grid(s)) Grid(s)->setEnabled(true);
  }
  // Six cylinders in three sets: the third set comes in with the second.
  Control<CNumericEdit>(kDutyIds[1])->SetValue(F32(cylinders == 6 && sets == 3 ? kSet2Duty : kSet3Duty), false);

  // Wiring of each set.
  const char* wiring[3] = {nullptr, nullptr, nullptr};
  // Text only; nothing is stored. Eight cylinders in three sets read "Dual Individual", "Dual
  // Individual", "Paired"; in two sets, "Individual" and "Paired". A null entry, such as the third
  // set of ten cylinders, leaves the label as it was.
  switch (cylinders) {
    case 4: wiring[0] = wiring[1] = wiring[2] = "Individual"; break;
    case 6:
      wiring[0] = "Individual";
      wiring[1] = sets == 2 ? "Individual" : "Dual Individual";
      wiring[2] = "Dual Individual";
      break;
    case 8:
      wiring[0] = sets == 3 ? "Dual Individual" : "Individual";
      wiring[1] = sets == 2 ? "Paired" : "Dual Individual";
      wiring[2] = "Paired";
      break;
    case 10:
      wiring[0] = sets == 1 ? "Individual" : "Paired";
      wiring[1] = "Paired";
      break;
    default: break;
  }
  for (int s = 0; s < 3; ++s)
    if (wiring[s]) SetLabel(kWiringIds[s], QString::fromLatin1(wiring[s]));

  // Sets that share a driver follow the set they share it with.
  if (sets == 3 && cylinders == 6) {
    // On six cylinders, set 3 takes the type of set 2. Its list and grid are locked, so that the
    // pair can only be edited through set 2; OnSetType and OnCellEdited carry those edits over.
    Correct(kSetType[2], I32(kSetType[1]));
    auto* type = Control<QComboBox>(kSetTypeIds[2]);
    SelectStoredIndex(type, I32(kSetType[2]));
    type->setEnabled(false);
    if (Grid(2)) Grid(2)->setEnabled(false);
  } else if (sets == 3 && cylinders == 8) {
    // The same on eight cylinders, where set 2 follows set 1 and set 3 stays independent.
    Correct(kSetType[1], I32(kSetType[0]));
    auto* type = Control<QComboBox>(kSetTypeIds[1]);
    SelectStoredIndex(type, I32(kSetType[1]));
    type->setEnabled(false);
    if (Grid(1)) Grid(1)->setEnabled(false);
  }
  // Ten cylinders take at most two sets, so a stored 3 becomes 2 before drivers are assigned and
  // sets are shown. The wiring texts need no second pass: set 1 reads "Paired" for two sets as for
  // three.
  if (sets == 3 && cylinders == 10) {
    orv::MessageBox(kTwoSetsText, kTwoSetsCaption, orv::MB_OK | orv::MB_ICONEXCLAMATION);
    Correct(kInjectorSets, 2);
    Control<QComboBox>(kSetsId)->setCurrentIndex(1);
  }
}

void CCfgSystemEngine::ShowTbiControls(bool show) {
  // The bare numbers are the captions declared beside these controls in kForm. Captions and fields
  // are shown and hidden separately, so both must be listed.
  for (int id : {2175, kTbiKitId, 2272, kTbiTypeId, 2177, kPerUnitId, 1267, kTbiFlowId, 1304, kTbiPressureId,
                 kSwitchLabelId, kSwitchId, kDualId, kProgressiveId})
    if (auto* w = Control(id)) w->setVisible(show);
}

void CCfgSystemEngine::ShowMultiportControls(bool show) {
  const std::int32_t sets = I32(kInjectorSets);
  const std::int32_t cylinders = I32(kCylinders);
  auto setVisible = [this](std::initializer_list<int> ids, bool visible) {
    for (int id : ids)
      if (auto* w = Control(id)) w->setVisible(visible);
  };
  setVisible({2181, kInjectorPresetId, 2183, kSetsId, 2211, kEndAngleId, 2756, kStrategyId}, show);
  setVisible({2197, 2275, 2278, 2199, 2198, 2207, 2200, 2208, 2201, 3003, 3002}, show);
  const bool set2 = show && sets > 1;
  setVisible({2212, 2276, 2279, 2213, 2214, 2215, 2216, 2219, 2220, 3006, 3004, 3309}, set2);
  if (Grid(1)) Grid(1)->setVisible(set2);
  // The duty cycle pair of set 2. On eight cylinders with three sets, set 2 runs with set 1 and
  // has no activation point of its own, so the pair is hidden.
  setVisible({2245, 2242}, set2 && !(sets == 3 && (cylinders == 8 || cylinders == 10)));
  const bool set3 = show && sets > 2;
  setVisible({2227, 2277, 2280, 2228, 2229, 2230, 2231, 2234, 2235, 3007, 3005, 2244, 2243, 3310}, set3);
  if (Grid(2)) Grid(2)->setVisible(set3);
  // Set 3's duty cycle repeats set 2's on six cylinders, so it can be read but not typed into.
  Control<CNumericEdit>(kDutyIds[1])->Enable(!(set3 && cylinders == 6));
  // The title and grid of the first off-time table stay visible for both injection types, because
  // the throttle-body form uses that table too.
  setVisible({3308}, true);
  if (Grid(0)) Grid(0)->setVisible(true);
}

void CCfgSystemEngine::UpdateFlowLabels() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  auto text = [](float v) {
    // A flow that is not finite, as a division by a zero pressure could give, is shown as 0.0
    // lb/hr.
    return QString::fromStdString(orv::FormatC("%.1f lb/hr", std::isfinite(v) ? static_cast<double>(v) : 0.0));
  };
  Control<CGDIPLabel>(kTotalFlowId)->SetText(text(doc->GetTotalInjectorFlow()));
  // The set totals are visible only in the multiport form, so they are not worked out for the
  // other.
  if (I32(kInjectionType) != 1) return;
  for (int s = 0; s < 3; ++s) Control<CGDIPLabel>(kSetTotalIds[s])->SetText(text(doc->GetInjectorSetFlow(s)));
}

// ---- handlers ----

bool CCfgSystemEngine::InjectorCountAllowed(int type, int cylinders, int count, bool dual) const {
  CConfigDoc* doc = GetDocument();
  // The count means injectors per unit for type 0 and injector sets for type 1. Without a document
  // the answer is no, which makes the handlers restore the stored choice.
  return doc && doc->IoMgr().CanChangeInjectorCount(type, cylinders, count, dual);
}

std::optional<int> CCfgSystemEngine::ChosenCount(int comboId, std::size_t stored,
                                                  const std::function<bool(int)>& allowed) {
  auto* combo = Control<QComboBox>(comboId);
  const int index = combo->currentIndex();
  if (index < 0) return std::nullopt;
  // Position 2 asks for a count of 3. If that is refused while 2 is stored, the list goes back to
  // position 1. The caller gets no value either then or when nothing is selected, and must store
  // nothing in both cases.
  if (!allowed(index + 1)) {
    SelectStoredIndex(combo, static_cast<std::int64_t>(I32(stored)) - 1);
    return std::nullopt;
  }
  return index + 1;
}

void CCfgSystemEngine::OnNumericChanged(int controlId, double value) {
  float v = 0.0f;
  // v receives the value as stored, which can differ from the one typed when that was out of
  // range; the code below must use v. When nothing could be stored, there is nothing to commit.
  if (!StoreDeclaredField(controlId, value, true, &v)) return;
  orv::cfg::ImageRef sys = Image();
  // On six cylinders with three sets, the third set comes in with the second, so one entry writes
  // both words: 60 typed for set 2 also becomes set 3's duty cycle.
  if (controlId == kDutyIds[0] && I32(kCylinders) == 6 && I32(kInjectorSets) == 3) {
    sys.SetF32(kSet3Duty, v);
    Control<CNumericEdit>(kDutyIds[1])->SetValue(v, true);
  }
  switch (controlId) {
    case kTbiFlowId: case kTbiPressureId: case kSystemPressureId:
    // 2200, 2216 and 2231 are the rated flows of the three sets, and 2201, 2220 and 2235 their
    // rated pressures. Like the throttle-body figures and the system pressure, they feed the flow
    // totals.
    case 2200: case 2216: case 2231: case 2201: case 2220: case 2235:
      UpdateFlowLabels();
      break;
    default: break;
  }
  Commit();
}

void CCfgSystemEngine::OnCylinders() {
  auto* combo = Control<QComboBox>(kCylindersId);
  const std::int32_t stored = I32(kCylinders);
  const int n = GetComboSelectedData(combo);
  const std::int32_t type = I32(kInjectionType);
  // The driver check needs the count that goes with the current type, so the sets or the injectors
  // per unit are passed on.
  const std::int32_t perUnit = type == 1 ? I32(kInjectorSets) : I32(kInjectorsPerUnit);
  if (n < 4 || !InjectorCountAllowed(type, n, perUnit, I32(kDualUnits) != 0)) {
    SelectCylinders(stored);
    return;
  }
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kCylinders, n);
  // The old firing order means nothing for another cylinder count, so the first n places become 1
  // to n: four cylinders give 1, 2, 3, 4. Places beyond n keep their values, and the message below
  // tells the user.
  for (int k = 0; k < n && k < 10; ++k) sys.SetI32(kFiringOrder + 4 * static_cast<std::size_t>(k), k + 1);
  orv::MessageBox(kFiringOrderText, kFiringOrderCaption, orv::MB_OK);
  // Wiring texts, driver sharing and the sets allowed all depend on the cylinder count, so the
  // whole fuel system is worked out again before the commit.
  RefreshFuelSystem();
  Commit();
}

void CCfgSystemEngine::OnLoadSensing() {
  CConfigDoc* doc = GetDocument();
  const int index = Control<QComboBox>(kLoadSensingId)->currentIndex();
  if (!doc || index < 0) return;
  Image().SetI32(kLoadType, index);
  // Runs after the new type is stored, so that the axes are checked against the new load sensing
  // and not the old one.
  doc->CheckLoadAxesRange(true);
  orv::MessageBox(kLoadSensingText, kLoadSensingCaption, orv::MB_OK);
  Commit();
}

void CCfgSystemEngine::OnSensorCount() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  // One sensor leaves no right or average AFR for a source to use.
  const std::optional<int> count = ChosenCount(kSensorCountId, kO2SensorCount, [doc](int n) {
    return n != 1 || !(doc->IoMgr().IsSourceInUse(221, "Right AFR") || doc->IoMgr().IsSourceInUse(222, "Average AFR"));
  });
  if (!count) return;
  Image().SetI32(kO2SensorCount, *count);
  // The averaging list depends on this count: it appears with two sensors and disappears with one.
  ApplyFieldRules();
  Commit();
}

void CCfgSystemEngine::OnFieldEdited(const PageField& field, double value) {
  // Fields with side effects or a check of their own return from this switch, since their handlers
  // do the storing and committing. Falling through would store the word a second time, and for the
  // count lists a position is not the count.
  switch (field.id) {
    case kCylindersId: OnCylinders(); return;
    case kLoadSensingId: OnLoadSensing(); return;
    case kSensorCountId: OnSensorCount(); return;
    case kPerUnitId: OnPerUnit(); return;
    case kDualId: OnDual(); return;
    case kInjectionTypeId: OnInjectionType(); return;
    case kSetsId: OnSets(); return;
    case kStrategyId: OnStrategy(); return;
    case kTbiKitId: OnPreset(true); return;
    case kInjectorPresetId: OnPreset(false); return;
    case kSetTypeIds[0]: OnSetType(0); return;
    case kSetTypeIds[1]: OnSetType(1); return;
    case kSetTypeIds[2]: OnSetType(2); return;
    default: break;
  }
  if (field.kind == PageField::Kind::Number) {
    OnNumericChanged(field.id, value);
    return;
  }
  // The fuel, sensor type, averaging and injector type lists and the
  // prime and linkage boxes store their word.
  CConfigDlg::OnFieldEdited(field, value);
  // The word has been stored by now, so the switch point follows the new setting of the box.
  if (field.id == kProgressiveId) ShowSwitchPoint(I32(kProgressive) != 0);
}

void CCfgSystemEngine::OnPerUnit() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const std::optional<int> count = ChosenCount(
      kPerUnitId, kInjectorsPerUnit,
      [this](int n) { return InjectorCountAllowed(0, I32(kCylinders), n, I32(kDualUnits) != 0); });
  if (!count) return;
  Image().SetI32(kInjectorsPerUnit, *count);
  auto* dual = Control<CGDIPCheckbox>(kDualId);
  // The same limit that LoadTbiControls applies: seven or eight injectors clear the dual flag and
  // lock its box. It is repeated here because this handler does not go through RefreshFuelSystem,
  // and for the same reason it updates the flow and the drivers itself.
  if (*count > 6) {
    Image().SetI32(kDualUnits, 0);
    dual->SetCheck(false);
    dual->setEnabled(false);
  } else {
    dual->setEnabled(true);
  }
  UpdateFlowLabels();
  doc->IoMgr().AssignInjectorDrivers();
  Commit();
}

void CCfgSystemEngine::OnDual() {
  CConfigDoc* doc = GetDocument();
  auto* box = Control<CGDIPCheckbox>(kDualId);
  const bool on = box->GetCheck() != 0;
  // The box already shows the new state while the image holds the old one, so a refusal only has
  // to copy the stored flag back.
  if (!doc || !InjectorCountAllowed(0, I32(kCylinders), I32(kInjectorsPerUnit), on)) {
    box->SetCheck(I32(kDualUnits) != 0);
    return;
  }
  Image().SetI32(kDualUnits, on ? 1 : 0);
  doc->IoMgr().AssignInjectorDrivers();
  UpdateFlowLabels();
  Commit();
}

void CCfgSystemEngine::OnInjectionType() {
  auto* combo = Control<QComboBox>(kInjectionTypeId);
  const int index = combo->currentIndex();
  if (index < 0) return;
  // Tested with one injector or set and no second unit, because those are the values the change
  // resets to below.
  if (!InjectorCountAllowed(index, I32(kCylinders), 1, false)) {
    SelectStoredIndex(combo, I32(kInjectionType));
    return;
  }
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kInjectionType, index);
  // Either type starts from neutral values, so nothing entered for the other form carries over
  // into shared words such as the preset. The switch point starts at 90, the top of its range. The
  // off-time tables are left alone.
  if (index == 0) {
    sys.SetI32(kInjectorPreset, injector_presets::kCustom);
    sys.SetI32(kTbiType, 0);
    sys.SetI32(kInjectorsPerUnit, 1);
    sys.SetF32(kTbiFlow, 0.0f);
    sys.SetF32(kTbiRatedPressure, 0.0f);
    sys.SetF32(kTbiSwitch, 90.0f);
    sys.SetI32(kSetType[2], 0);
    sys.SetI32(kDualUnits, 0);
    sys.SetI32(kProgressive, 0);
  } else {
    sys.SetI32(kInjectorSets, 1);
    sys.SetF32(kEndAngle, 0.0f);
    sys.SetI32(kInjectorPreset, injector_presets::kCustom);
    const std::int32_t t = I32(kIgnitionType);
    // Picks a strategy that FillInjectionStrategyList will offer for this ignition type: 3, "Bank
    // to Bank", without cam sync and 0, "Sequential", with it. The conditions must match those
    // there, or the list would have no entry for the stored number.
    if (IsNoCamType(t)) sys.SetI32(kStrategy, 3);
    else if (t == 9) sys.SetI32(kStrategy, I32(kCamType) == 2 ? 3 : 0);
    else if (IsCamType(t)) sys.SetI32(kStrategy, 0);
    for (int s = 0; s < 3; ++s) {
      sys.SetI32(kSetType[s], 0);
      sys.SetF32(kSetFlows[s], 0.0f);
      sys.SetF32(kSetPressures[s], 0.0f);
    }
    sys.SetF32(kSet2Duty, 0.0f);
    sys.SetF32(kSet3Duty, 0.0f);
  }
  RefreshFuelSystem();
  Commit();
}

void CCfgSystemEngine::OnSets() {
  const std::optional<int> count =
      ChosenCount(kSetsId, kInjectorSets, [this](int n) { return InjectorCountAllowed(1, I32(kCylinders), n, false); });
  if (!count) return;
  Image().SetI32(kInjectorSets, *count);
  // The set count decides the wiring texts, the sharing and the boxes shown. The refresh also
  // turns three sets on ten cylinders back into two.
  RefreshFuelSystem();
  Commit();
}

void CCfgSystemEngine::OnStrategy() {
  auto* combo = Control<QComboBox>(kStrategyId);
  if (combo->currentIndex() < 0) return;
  // Stores the item data, not the position: "Paired" is position 1 but is stored as 2.
  Image().SetI32(kStrategy, GetComboSelectedData(combo));
  Commit();
}

void CCfgSystemEngine::OnSetType(int set) {
  const int index = Control<QComboBox>(kSetTypeIds[set])->currentIndex();
  if (index < 0) return;
  Image().SetI32(kSetType[set], index);
  const std::int32_t cylinders = I32(kCylinders);
  const bool three = I32(kInjectorSets) == 3;
  // The set that shares a driver with the edited one, or -1 for none. With three sets, set 1 leads
  // set 2 on eight cylinders, and set 2 leads set 3 on six. Set 1 never follows, so a test for
  // above zero is enough.
  int follower = -1;
  if (set == 0 && cylinders == 8 && three) follower = 1;
  if (set == 1 && cylinders == 6 && three) follower = 2;
  if (follower > 0) {
    Image().SetI32(kSetType[follower], index);
    Control<QComboBox>(kSetTypeIds[follower])->setCurrentIndex(index);
  }
  Commit();
}

void CCfgSystemEngine::OnPreset(bool tbi) {
  CConfigDoc* doc = GetDocument();
  auto* combo = Control<QComboBox>(tbi ? kTbiKitId : kInjectorPresetId);
  if (!doc || combo->currentIndex() < 0) return;
  const int data = GetComboSelectedData(combo);
  if (tbi) injector_presets::ApplyTbiKitPreset(*doc, data);
  else injector_presets::ApplyInjectorPreset(*doc, data);
  // The preset was written straight into the document, so the form is read back as a whole before
  // the commit.
  RefreshFuelSystem();
  if (Grid(0)) Grid(0)->InvalidateGrid();
  Commit();
}

// ---- off-time grids ----

long CCfgSystemEngine::OnGridEvent(const GridNotifyInfo& info) {
  // Both this range test and the index worked out in OnCellEdited need the three grid ids to be
  // consecutive.
  if (info.controlId < kGridIds[0] || info.controlId > kGridIds[2]) return 0;
  if (info.code == GVN_CELLEDITED) OnCellEdited(info.controlId, info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void CCfgSystemEngine::OnCellEdited(int controlId, int row, int column) {
  const int k = controlId - kGridIds[0];
  CGridCtrlFixedAxis* grid = Grid(k);
  orv::cfg::ImageRef sys = Image();
  // Only row 0 holds off times; an edit in the voltage row stores nothing.
  if (!grid || row != 0 || column < 0 || column > 15 || !sys.Fits(0, kEngineBlock.length)) return;
  const std::string text = grid->GetCellText(row, column);
  // The undo state is taken before the image changes, so that it holds the old off time.
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  const float v = system_io::ClampField(orv::ParseDouble(text), 0.0f, kOffTimeMax);
  // Writes the held value back, so that the cell never shows a number outside the range that was
  // stored.
  grid->FormatCellText(row, column, "%.2f", static_cast<double>(v));
  sys.SetF32(kOffTime[k] + 4 * static_cast<std::size_t>(column), v);
  const bool three = I32(kInjectorSets) == 3;
  // The grid that shows the same table under the rule in FillVoltageOffsetGrids. Only its text is
  // updated: on eight cylinders with three sets, an edit in grid 1 also appears in grid 2, while
  // set 2's own words stay as they are.
  int mirror = -1;
  if (k == 0 && three && I32(kCylinders) == 8) mirror = 1;
  if (k == 1 && three && I32(kCylinders) == 6) mirror = 2;
  if (mirror > 0 && Grid(mirror)) {
    Grid(mirror)->FormatCellText(0, column, "%.2f", static_cast<double>(v));
    Grid(mirror)->InvalidateGrid();
  }
}

// Refills all three grids whichever stack was undone, because a grid may be showing the table of
// the set it follows.
void CCfgSystemEngine::OnUndone(int) { FillVoltageOffsetGrids(); }
