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
#include "app/workspace/place.h"
#include "pages/system_io/core/systemicf.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/table_undo.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using page::Place;
using system_io::SelectStoredIndex;
using namespace system_icf;

namespace {

// The two W/M solenoid items (136 bytes from 1432 of the W/M image), which
// the driver assignment binds when they are of injector style.
constexpr std::int32_t kWmSolenoid1Id = 30;
constexpr std::size_t kWmSolenoidsSize = 2 * io_item::kSize;
// The three injector sets' flow and rated pressure.
constexpr std::size_t kSetFlows[3] = {kSetFlow, kSetFlow + 4, kSetFlow + 8};
constexpr std::size_t kSetPressures[3] = {kSetRatedPressure, kSetRatedPressure + 4, kSetRatedPressure + 8};
constexpr float kOffTimeMax = 9.99f;

constexpr system_io::AnchorRange kRanges[] = {
    {900, 902, "#FuelInjSetOffTime"},
    {3308, 3310, "#FuelInjSetOffTime"},
    {1227, 1227, "#EngineNumCyl"},
    {1229, 1229, "#EngineNumCyl"},
    {1231, 1231, "#EngineDisplacement"},
    {1236, 1236, "#EngineDisplacement"},
    {1237, 1238, "#FuelSystemFuelPump"},
    {1252, 1253, "#TPSClearFlood"},
    {1259, 1260, "#FuelInjTBI24Switch"},
    {1261, 1262, "#FuelInjTBI42Switch"},
    {1267, 1268, "#FuelInjRatedFlowInj"},
    {1304, 1304, "#FuelInjRatedPressure"},
    {1309, 1309, "#FuelInjRatedPressure"},
    {1305, 1305, "#FuelSystemActualSystemPressure"},
    {1310, 1310, "#FuelSystemActualSystemPressure"},
    {1316, 1316, "#FuelSystem"},
    {1317, 1317, "#LoadSensing"},
    {4180, 4180, "#LoadSensing"},
    {1318, 1318, "#TPS"},
    {1751, 1751, "#Engine"},
    {2172, 2173, "#FuelSystemInjectionType"},
    {2174, 2175, "#FuelSystemTBIType"},
    {2176, 2177, "#FuelInjNumInjTBI"},
    {2180, 2181, "#FuelSystemType"},
    {2182, 2183, "#FuelInjNumInj"},
    {2197, 2197, "#FuelInjSet"},
    {2212, 2212, "#FuelInjSet"},
    {2227, 2227, "#FuelInjSet"},
    {2198, 2199, "#FuelInjSetType"},
    {2213, 2214, "#FuelInjSetType"},
    {2228, 2229, "#FuelInjSetType"},
    {2200, 2200, "#FuelInjSetRatedFlowInj"},
    {2207, 2207, "#FuelInjSetRatedFlowInj"},
    {2215, 2216, "#FuelInjSetRatedFlowInj"},
    {2230, 2231, "#FuelInjSetRatedFlowInj"},
    {2201, 2201, "#FuelInjSetRatedInjPressure"},
    {2208, 2208, "#FuelInjSetRatedInjPressure"},
    {2219, 2220, "#FuelInjSetRatedInjPressure"},
    {2234, 2235, "#FuelInjSetRatedInjPressure"},
    {2205, 2205, "#FuelInjEndAngle"},
    {2211, 2211, "#FuelInjEndAngle"},
    {2242, 2245, "#FuelInjSetDutyCycle"},
    {2265, 2265, "#WBO2"},
    {2267, 2267, "#WBO2SensorType"},
    {2269, 2269, "#WBO2SensorType"},
    {2268, 2268, "#WBO2NumSensors"},
    {2270, 2270, "#WBO2NumSensors"},
    {2271, 2272, "#FuelInjType"},
    {2273, 2273, "#FuelInjDualTBI"},
    {2274, 2274, "#FuelInj"},
    {2275, 2280, "#FuelInjSetInjWiring"},
    {2755, 2756, "#FuelInjStrategy"},
    {2757, 2757, "#FuelInjProgThrottleLink"},
    {2803, 2804, "#FuelSystemInjVoltComp"},
    {2975, 2977, "#FuelType"},
    {3000, 3001, "#FuelSystemTotalSystemFlow"},
    {3002, 3007, "#FuelInjSetInjectorFlow"},
    {3354, 3355, "#WBO2Averaging"},
    {4487, 4487, "#EnableFuelPrime"},
    {4488, 4489, "#FuelPrimePercent"},
};
constexpr auto kAnchors = system_io::ExpandAnchors<system_io::CountAnchors(kRanges)>(kRanges);

constexpr PageField kFields[] = {
    {1236, kDisplacement, 10, 900, 1, "%.0f CI"},
    {1253, kClearFlood, 20, 100, 0.1f, "%.1f%%"},
    {1238, kPumpPrime, 0, 999, 0.1f, "%.1f sec"},
    {1310, kFuelPressure, 0, 150, 0.1f, "%.1f psi"},
    {2803, kMinimumOpening, 0, 5, 0.01f, "%.2f msec"},
    {1268, kTbiFlow, 0, 700, 0.1f, "%.1f lb/hr"},
    {1309, kTbiRatedPressure, 0, 150, 0.1f, "%.1f psi"},
    {1260, kTbiSwitch, 0.1f, 90, 0.1f, "%.1f%%"},
    {2205, kEndAngle, -180, 180, 0.1f, "%.1f \xB0"},
    {2200, kSetFlows[0], 0, 700, 0.1f, "%.1f lb/hr"},
    {2216, kSetFlows[1], 0, 700, 0.1f, "%.1f lb/hr"},
    {2231, kSetFlows[2], 0, 700, 0.1f, "%.1f lb/hr"},
    {2201, kSetPressures[0], 0, 150, 0.1f, "%.1f psi"},
    {2220, kSetPressures[1], 0, 150, 0.1f, "%.1f psi"},
    {2235, kSetPressures[2], 0, 150, 0.1f, "%.1f psi"},
    {2242, kSet2Duty, 0, 100, 0.1f, "%.1f %%"},
    {2243, kSet3Duty, 0, 100, 0.1f, "%.1f %%"},
    {4488, kPrimePercent, 0, 1000, 1, "%.0f%%"},
};

// Geometry: two columns of label + control inside each group.
constexpr int kRowH = 28;
constexpr int kLeftX = 10, kLeftW = 256;
constexpr int kRightX = 276, kRightW = 738;
constexpr int kColA = 286, kColB = 650;
constexpr int kLabelW = 140, kCtrlW = 170;
// Left column: label and control.
constexpr int kLeftLabelX = 16, kLeftLabelW = 110, kLeftCtrlX = 130, kLeftCtrlW = 126;
constexpr int kSetTop[3] = {222, 396, 570};
constexpr int kSetH = 168;

QRect LabelAt(int x, int y) { return QRect(x, y - 3, kLabelW, kRowH); }
QRect ControlAt(int x, int y, int w = kCtrlW) { return QRect(x + kLabelW + 4, y, w, 22); }

// Ignition types with cam sync offer sequential injection only.
bool IsNoCamType(std::int32_t t) { return t == 0 || t == 1 || t == 2 || t == 8; }
bool IsCamType(std::int32_t t) { return (t >= 3 && t <= 7) || (t >= 10 && t <= 14); }

// The engine block and the System I/O items it switches.
constexpr ImageRange kEngineBlockRanges[] = {kEngineBlock, kIoBlock};

}  // namespace

CCfgSystemEngine::CCfgSystemEngine(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, kEngineBlockRanges, parent) {
  m_strHelpTopic = "tuning/system/system_engine.htm";
  SetDefinitionsHelp("definitions/system/system_engine.htm", kAnchors);
  DeclareFields(kFields);
  for (int k = 0; k < 3; ++k) DeclareUndoStack(k, {kGridIds[k]});
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 760));

  auto frame = [this](int id, const char* caption, const QRect& r) {
    return Place(new CGDIPFrame(this, QString::fromLatin1(caption)), id, r);
  };
  auto label = [this](int id, const char* text, const QRect& r) {
    Place(new CGDIPGlowLabel(this, QString::fromLatin1(text)), id, r);
  };
  auto edit = [this](int id, const QRect& r) {
    auto* e = Place(new CNumericEdit(this, id), id, r);
    connect(e, &CNumericEdit::nenChanged, this, [this](int cid, double v) { OnNumericChanged(cid, v); });
  };
  auto combo = [this](int id, const QRect& r, std::initializer_list<const char*> items) {
    auto* c = Place(new CComboBoxNoScroll(this), id, r);
    for (const char* item : items) c->addItem(QString::fromLatin1(item));
    c->setCurrentIndex(-1);
    return c;
  };
  auto check = [this](int id, const char* text, const QRect& r) {
    auto* b = Place(new CGDIPCheckbox(this, QString::fromLatin1(text)), id, r);
    b->SetControlId(id);
    return b;
  };
  const char* impedance[] = {"High Impedance", "Low Impedance"};
  auto impedanceCombo = [&](int id, const QRect& r) { return combo(id, r, {impedance[0], impedance[1]}); };

  // Left column.
  frame(1751, "ENGINE", QRect(kLeftX, 10, kLeftW, 92));
  label(1229, "Number of\nCylinders", QRect(kLeftLabelX, 34, kLeftLabelW, kRowH));
  auto* cylinders = combo(kCylindersId, QRect(kLeftCtrlX, 36, kLeftCtrlW, 22), {"4", "6", "8", "10"});
  label(1231, "Engine\nDisplacement", QRect(kLeftLabelX, 66, kLeftLabelW, kRowH));
  edit(kDisplacementId, QRect(kLeftCtrlX, 68, kLeftCtrlW, 22));
  frame(1317, "LOAD SENSING", QRect(kLeftX, 108, kLeftW, 58));
  auto* sensing = combo(kLoadSensingId, QRect(20, 134, kLeftW - 20, 22), {"Speed Density", "Alpha-N", "Combo", "VE Based"});
  frame(2975, "FUEL TYPE", QRect(kLeftX, 172, kLeftW, 58));
  label(2977, "Fuel", QRect(kLeftLabelX, 195, kLeftLabelW, kRowH));
  auto* fuel = combo(kFuelTypeId, QRect(kLeftCtrlX, 198, kLeftCtrlW, 22), {"Gasoline", "E85", "Methanol"});
  frame(2265, "WIDEBAND O2 SENSOR", QRect(kLeftX, 236, kLeftW, 122));
  label(2269, "Sensor Type", QRect(kLeftLabelX, 259, kLeftLabelW, kRowH));
  auto* sensorType = combo(kSensorTypeId, QRect(kLeftCtrlX, 262, kLeftCtrlW, 22), {"NTK", "Bosch"});
  label(2270, "Number of Sensors", QRect(kLeftLabelX, 291, kLeftLabelW, kRowH));
  auto* sensors = combo(kSensorCountId, QRect(kLeftCtrlX, 294, kLeftCtrlW, 22), {"1", "2"});
  label(kAveragingLabelId, "Sensor Averaging", QRect(kLeftLabelX, 323, kLeftLabelW, kRowH));
  auto* averaging = combo(kAveragingId, QRect(kLeftCtrlX, 326, kLeftCtrlW, 22),
                          {"Average", "Left Only", "Right Only", "Leanest", "Richest"});
  m_startupBox = frame(1318, "STARTUP SETTINGS", QRect(kLeftX, 364, kLeftW, 122));
  label(1252, "Clear Flood TPS", QRect(kLeftLabelX, 387, kLeftLabelW, kRowH));
  edit(kClearFloodId, QRect(kLeftCtrlX, 390, kLeftCtrlW, 22));
  auto* prime = check(kPrimeEnableId, "Enable Fuel Prime", QRect(22, 422, kLeftW - 30, 20));
  label(kPrimePercentLabelId, "Fuel Prime\nPercent", QRect(kLeftLabelX, 447, kLeftLabelW, kRowH));
  edit(kPrimePercentId, QRect(kLeftCtrlX, 450, kLeftCtrlW, 22));

  // Fuel system.
  frame(1316, "FUEL SYSTEM", QRect(kRightX, 10, kRightW, 122));
  label(2173, "Injection Type", LabelAt(kColA, 36));
  auto* injection = combo(kInjectionTypeId, ControlAt(kColA, 36), {"TBI", "Multiport"});
  label(2175, "System\nType", LabelAt(kColA, 66));
  auto* kits = combo(kTbiKitId, ControlAt(kColA, 66), {});
  label(2181, "System\nType", LabelAt(kColA, 66));
  auto* presets = combo(kInjectorPresetId, ControlAt(kColA, 66), {});
  label(1237, "Fuel Pump Prime", LabelAt(kColA, 96));
  edit(kPumpPrimeId, ControlAt(kColA, 96));
  label(1305, "Actual System\nPressure", LabelAt(kColB, 36));
  edit(kSystemPressureId, ControlAt(kColB, 36));
  label(2804, "Minimum Injector\nOpening Time", LabelAt(kColB, 66));
  edit(kMinimumOpeningId, ControlAt(kColB, 66));
  label(3001, "Total System\nFuel Flow", LabelAt(kColB, 96));
  Place(new CGDIPLabel(this), kTotalFlowId, ControlAt(kColB, 96));

  // Injector information: the TBI form.
  m_injectorBox = frame(kInjectorBoxId, "FUEL INJECTOR INFORMATION", QRect(kRightX, 138, kRightW, 600));
  label(2272, "Injector Type", LabelAt(kColA, 164));
  auto* tbiType = impedanceCombo(kTbiTypeId, ControlAt(kColA, 164));
  label(2177, "Number of Injectors\nper TBI Unit", LabelAt(kColB, 164));
  auto* perUnit = combo(kPerUnitId, ControlAt(kColB, 164), {"1", "2", "3", "4", "5", "6", "7", "8"});
  label(1267, "Rated Flow\nper Injector", LabelAt(kColA, 194));
  edit(kTbiFlowId, ControlAt(kColA, 194));
  label(1304, "Rated Injector\nPressure", LabelAt(kColB, 194));
  edit(kTbiPressureId, ControlAt(kColB, 194));
  auto* dual = check(kDualId, "Check For Dual TBI Setup", QRect(kColA + 8, 226, 300, 20));
  auto* progressive = check(kProgressiveId, "Check for Progressive Throttle Linkage", QRect(kColB + 8, 226, 320, 20));
  label(kSwitchLabelId, "TBI 2-4 Switch", LabelAt(kColA, 254));
  edit(kSwitchId, ControlAt(kColA, 254));

  // The multiport form.
  label(2183, "Number of\nInjector Sets", LabelAt(kColA, 164));
  auto* sets = combo(kSetsId, ControlAt(kColA, 164), {"1", "2", "3"});
  label(2211, "Injector\nEnd Angle", LabelAt(kColB, 164));
  edit(kEndAngleId, ControlAt(kColB, 164));
  label(2756, "Injection\nStrategy", LabelAt(kColA, 192));
  auto* strategy = combo(kStrategyId, ControlAt(kColA, 192), {});
  const char* setNames[3] = {"INJECTOR SET 1", "INJECTOR SET 2", "INJECTOR SET 3"};
  const int wiringLabels[3] = {2275, 2276, 2277};
  const int typeLabels[3] = {2199, 2213, 2228};
  const int flowLabels[3] = {2207, 2215, 2230};
  const int pressureLabels[3] = {2208, 2219, 2234};
  const int totalLabels[3] = {3003, 3006, 3007};
  std::array<QComboBox*, 3> setTypes{};
  for (int s = 0; s < 3; ++s) {
    const int top = kSetTop[s];
    m_setBoxes[static_cast<std::size_t>(s)] =
        frame(kSetBoxIds[s], setNames[s], QRect(kRightX + 8, top, kRightW - 16, kSetH));
    label(wiringLabels[s], "Injector\nWiring", LabelAt(kColA, top + 22));
    auto* wiring = Place(new CGDIPGlowLabel(this), kWiringIds[s], ControlAt(kColA, top + 22));
    wiring->m_nAlign = orv::StringAlignmentNear;
    label(typeLabels[s], "Injector Type", LabelAt(kColB, top + 22));
    setTypes[static_cast<std::size_t>(s)] = impedanceCombo(kSetTypeIds[s], ControlAt(kColB, top + 22));
    label(flowLabels[s], "Rated Flow\nper Injector", LabelAt(kColA, top + 50));
    edit(kSetFlowIds[s], ControlAt(kColA, top + 50));
    label(pressureLabels[s], "Rated Injector\nPressure", LabelAt(kColB, top + 50));
    edit(kSetPressureIds[s], ControlAt(kColB, top + 50));
    label(totalLabels[s], "Total Injector\nFlow", LabelAt(kColA, top + 78));
    Place(new CGDIPLabel(this), kSetTotalIds[s], ControlAt(kColA, top + 78));
    if (s > 0) {
      label(kDutyLabelIds[s - 1], "Duty Cycle\nActivation", LabelAt(kColB, top + 78));
      edit(kDutyIds[s - 1], ControlAt(kColB, top + 78));
    }
    label(kOffTimeLabelIds[s], "Injector Off Time", QRect(kColA + 8, top + 104, 200, 18));
    SetPlaceholderRect(kPlaceholders[s], QRect(kRightX + 12, top + 122, kRightW - 24, 44));
  }
  m_frame->lower();

  connect(cylinders, &QComboBox::activated, this, [this] { OnCylinders(); });
  connect(sensing, &QComboBox::activated, this, [this] { OnLoadSensing(); });
  for (QComboBox* c : {fuel, sensorType, averaging, tbiType}) {
    const int id = orv::ControlId(c);
    connect(c, &QComboBox::activated, this, [this, id] { OnIndexCombo(id); });
  }
  connect(sensors, &QComboBox::activated, this, [this] { OnSensorCount(); });
  connect(prime, &CGDIPCheckbox::command, this, [this] { OnPrimeEnable(); });
  connect(progressive, &CGDIPCheckbox::command, this, [this] { OnProgressive(); });
  connect(dual, &CGDIPCheckbox::command, this, [this] { OnDual(); });
  connect(perUnit, &QComboBox::activated, this, [this] { OnPerUnit(); });
  connect(injection, &QComboBox::activated, this, [this] { OnInjectionType(); });
  connect(sets, &QComboBox::activated, this, [this] { OnSets(); });
  connect(strategy, &QComboBox::activated, this, [this] { OnStrategy(); });
  for (int s = 0; s < 3; ++s)
    connect(setTypes[static_cast<std::size_t>(s)], &QComboBox::activated, this, [this, s] { OnSetType(s); });
  connect(kits, &QComboBox::activated, this, [this] { OnPreset(true); });
  connect(presets, &QComboBox::activated, this, [this] { OnPreset(false); });
}

CCfgSystemEngine::~CCfgSystemEngine() = default;

void CCfgSystemEngine::SetLabel(int id, const QString& text) {
  if (auto* l = orv::FindControl<CGDIPGlowLabel>(this, id)) l->SetText(text);
}

bool CCfgSystemEngine::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_bLoading = true;
  SetupDeclaredFields();
  for (CGDIPGlowLabel* l : findChildren<CGDIPGlowLabel*>()) {
    const int id = orv::ControlId(l);
    const bool left = id == 3308 || id == 3309 || id == 3310 || (id >= 2278 && id <= 2280);
    SetupTextLabel(*l, l->GetText(), left ? orv::StringAlignmentNear : orv::StringAlignmentFar);
  }
  for (int id : {kTotalFlowId, 3002, 3004, 3005}) {
    auto* v = orv::FindControl<CGDIPLabel>(this, id);
    v->m_nFontSize = 8;
    v->m_nAlign = orv::StringAlignmentNear;
    v->ResetBuffers();
  }
  auto* cylinders = orv::FindControl<QComboBox>(this, kCylindersId);
  for (int i = 0; i < 4; ++i) cylinders->setItemData(i, 2 * i + 4);
  auto* presets = orv::FindControl<QComboBox>(this, kInjectorPresetId);
  auto* kits = orv::FindControl<QComboBox>(this, kTbiKitId);
  presets->clear();
  kits->clear();
  for (const auto& p : injector_presets::InjectorPresetTable()) presets->addItem(QString::fromLatin1(p.text), p.itemData);
  presets->addItem(QStringLiteral("Custom"), injector_presets::kCustom);
  for (const auto& k : injector_presets::TbiKitPresetTable()) kits->addItem(QString::fromLatin1(k.text), k.itemData);
  kits->addItem(QStringLiteral("Custom"), injector_presets::kCustom);
  presets->setCurrentIndex(-1);
  kits->setCurrentIndex(-1);
  m_bLoading = false;
  CreateVoltageOffsetGrids();
  LoadPage();
  return true;
}

// ---- corrections ----

void CCfgSystemEngine::Correct(std::size_t at, std::int32_t value) {
  orv::cfg::ImageRef sys = Image();
  if (!sys.Fits(at, 4) || sys.I32(at) == value) return;
  sys.SetI32(at, value);
  if (m_bLoading) m_bAutoChanged = true;
}

// ---- grids ----

void CCfgSystemEngine::CreateVoltageOffsetGrids() {
  for (int k = 0; k < 3; ++k) {
    auto& g = m_grids[static_cast<std::size_t>(k)];
    DropGrids(g);
    g = new CGridCtrlFixedAxis(this);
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
  const std::size_t shown[3] = {kOffTime[0], cylinders == 8 && sets == 3 ? kOffTime[0] : kOffTime[1],
                                cylinders == 6 && sets == 3 ? kOffTime[1] : kOffTime[2]};
  for (int k = 0; k < 3; ++k) {
    CGridCtrlFixedAxis* g = Grid(k);
    if (!g) continue;
    for (int i = 0; i < 16; ++i) {
      g->FormatCellText(1, i, "%.1f V", 8.0 + 12.0 * i / 15.0);
      g->FormatCellText(0, i, "%.2f", static_cast<double>(sys.F32(shown[k] + 4 * static_cast<std::size_t>(i))));
    }
    g->InvalidateGrid();
  }
}

// ---- the page contract ----

void CCfgSystemEngine::SelectCylinders(std::int32_t count) {
  auto* combo = orv::FindControl<QComboBox>(this, kCylindersId);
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
  if (cylinders != 4 && cylinders != 6 && cylinders != 8 && cylinders != 10) Correct(kCylinders, 4);
  LoadDeclaredFields({kDisplacementId, kClearFloodId, kPumpPrimeId, kSystemPressureId, kMinimumOpeningId, kPrimePercentId});
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kFuelTypeId), I32(kFuelType));
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kLoadSensingId), I32(kLoadType));
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kSensorTypeId), I32(kWbo2Type));
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kSensorCountId),
                    static_cast<std::int64_t>(I32(kO2SensorCount)) - 1);
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kAveragingId), I32(kWbo2Averaging));
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kInjectionTypeId), I32(kInjectionType));
  const bool two = I32(kO2SensorCount) == 2;
  orv::FindControl<QWidget>(this, kAveragingId)->setVisible(two);
  orv::FindControl<QWidget>(this, kAveragingLabelId)->setVisible(two);
  const bool prime = I32(kPrimeEnable) != 0;
  orv::FindControl<CGDIPCheckbox>(this, kPrimeEnableId)->SetCheck(prime);
  orv::FindControl<QWidget>(this, kPrimePercentId)->setVisible(prime);
  orv::FindControl<QWidget>(this, kPrimePercentLabelId)->setVisible(prime);
  RefreshFuelSystem();
  m_bLoading = false;
  if (m_bAutoChanged || m_bDriversChanged || m_bSolenoidsChanged) {
    // A load that had to correct the block or reassign the drivers: an
    // automatic change, sent for the ranges whose bytes changed.
    doc->SetModifiedFlag(true);
    if (IsEcuOnline()) {
      if (m_bAutoChanged) QueueIcfRange(IcfType::System, 0, 0, kEngineBlock.length);
      if (m_bDriversChanged) QueueIcfRange(IcfType::System, 0, kIoBlock.offset, kIoBlock.length);
      if (m_bSolenoidsChanged)
        QueueIcfRange(IcfType::WaterMethanol, 0, FindFixedIoItem(kWmSolenoid1Id)->offset, kWmSolenoidsSize);
    }
    m_bAutoChanged = false;
    m_bDriversChanged = false;
    m_bSolenoidsChanged = false;
  }
  return 1;
}

int CCfgSystemEngine::OnConfigNotify(int hint) {
  if (IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

// ---- the fuel system ----

void CCfgSystemEngine::RefreshFuelSystem() {
  if (!GetDocument()) return;
  const std::int32_t type = I32(kInjectionType);
  if (type == 0) LoadTbiControls();
  else if (type == 1) UpdateInjectorSetWiring();
  AssignDrivers();
  ShowTbiControls(type == 0);
  ShowMultiportControls(type == 1);
  UpdateFlowLabels();
  FillVoltageOffsetGrids();
  QWidget* lowest = Grid(0);
  if (type == 1) lowest = m_setBoxes[static_cast<std::size_t>(std::clamp(I32(kInjectorSets), 1, 3) - 1)];
  if (lowest) FitFrameToControl(m_injectorBox, lowest);
  m_injectorBox->update();
  FitFrameToControl(m_frame, m_injectorBox->geometry().bottom() > m_startupBox->geometry().bottom()
                                 ? static_cast<QWidget*>(m_injectorBox)
                                 : static_cast<QWidget*>(m_startupBox));
}

void CCfgSystemEngine::AssignDrivers() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const orv::cfg::ImageView sys = doc->Image(IcfType::System);
  const orv::cfg::ImageView wm = doc->Image(IcfType::WaterMethanol);
  const std::size_t solenoids = FindFixedIoItem(kWmSolenoid1Id)->offset;
  if (!m_bLoading || !sys.Fits(kIoBlock.offset, kIoBlock.length) || !wm.Fits(solenoids, kWmSolenoidsSize)) {
    doc->IoMgr().AssignInjectorDrivers();
    return;
  }
  // At load, only a rewrite that changes bytes counts.
  const std::vector<std::uint8_t> ioBefore(sys.data() + kIoBlock.offset, sys.data() + kIoBlock.offset + kIoBlock.length);
  const std::vector<std::uint8_t> wmBefore(wm.data() + solenoids, wm.data() + solenoids + kWmSolenoidsSize);
  doc->IoMgr().AssignInjectorDrivers();
  if (!std::equal(ioBefore.begin(), ioBefore.end(), sys.data() + kIoBlock.offset)) m_bDriversChanged = true;
  if (!std::equal(wmBefore.begin(), wmBefore.end(), wm.data() + solenoids)) m_bSolenoidsChanged = true;
}

void CCfgSystemEngine::LoadTbiControls() {
  auto* kits = orv::FindControl<QComboBox>(this, kTbiKitId);
  if (SelectComboItemByData(kits, I32(kInjectorPreset)) < 0) kits->setCurrentIndex(-1);
  orv::FindControl<CNumericEdit>(this, kSystemPressureId)->SetValue(F32(kFuelPressure), false);
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kTbiTypeId), I32(kTbiType));
  const std::int32_t perUnit = I32(kInjectorsPerUnit);
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kPerUnitId), static_cast<std::int64_t>(perUnit) - 1);
  auto* dual = orv::FindControl<CGDIPCheckbox>(this, kDualId);
  if (perUnit <= 6) {
    dual->setEnabled(true);
  } else {
    Correct(kDualUnits, 0);
    dual->setEnabled(false);
  }
  dual->SetCheck(I32(kDualUnits) != 0);
  LoadDeclaredFields({kTbiFlowId, kTbiPressureId, kSwitchId});
  const bool progressive = I32(kProgressive) != 0;
  orv::FindControl<CGDIPCheckbox>(this, kProgressiveId)->SetCheck(progressive);
  ShowSwitchPoint(progressive);
}

void CCfgSystemEngine::ShowSwitchPoint(bool enabled) {
  auto* label = orv::FindControl<CGDIPGlowLabel>(this, kSwitchLabelId);
  label->m_bEnabledLook = enabled;
  label->SetText(label->GetText());
  orv::FindControl<CNumericEdit>(this, kSwitchId)->Enable(enabled);
}

void CCfgSystemEngine::FillInjectionStrategyList() {
  auto* combo = orv::FindControl<QComboBox>(this, kStrategyId);
  combo->clear();
  const std::int32_t t = I32(kIgnitionType);
  const bool threeItems = IsNoCamType(t) || (t == 9 && I32(kCamType) == 2);
  if (threeItems) {
    combo->addItem(QStringLiteral("Untimed Sequential"), 1);
    combo->addItem(QStringLiteral("Paired"), 2);
    combo->addItem(QStringLiteral("Bank to Bank"), 3);
  } else if (IsCamType(t) || t == 9) {
    combo->addItem(QStringLiteral("Sequential"), 0);
  }
  combo->setCurrentIndex(-1);
}

void CCfgSystemEngine::UpdateInjectorSetWiring() {
  auto* presets = orv::FindControl<QComboBox>(this, kInjectorPresetId);
  if (SelectComboItemByData(presets, I32(kInjectorPreset)) < 0) presets->setCurrentIndex(-1);
  orv::FindControl<CNumericEdit>(this, kSystemPressureId)->SetValue(F32(kFuelPressure), false);
  std::int32_t sets = I32(kInjectorSets);
  const std::int32_t cylinders = I32(kCylinders);
  SelectStoredIndex(orv::FindControl<QComboBox>(this, kSetsId), static_cast<std::int64_t>(sets) - 1);
  orv::FindControl<CNumericEdit>(this, kEndAngleId)->SetValue(F32(kEndAngle), false);
  FillInjectionStrategyList();
  SelectComboItemByData(orv::FindControl<QComboBox>(this, kStrategyId), I32(kStrategy));
  for (int s = 0; s < 3; ++s) {
    auto* type = orv::FindControl<QComboBox>(this, kSetTypeIds[s]);
    SelectStoredIndex(type, I32(kSetType[s]));
    type->setEnabled(true);
    if (Grid(s)) Grid(s)->setEnabled(true);
    orv::FindControl<CNumericEdit>(this, kSetFlowIds[s])->SetValue(F32(kSetFlows[s]), false);
    orv::FindControl<CNumericEdit>(this, kSetPressureIds[s])->SetValue(F32(kSetPressures[s]), false);
  }
  orv::FindControl<CNumericEdit>(this, kDutyIds[0])->SetValue(F32(kSet2Duty), false);
  orv::FindControl<CNumericEdit>(this, kDutyIds[1])
      ->SetValue(F32(cylinders == 6 && sets == 3 ? kSet2Duty : kSet3Duty), false);

  // Wiring of each set.
  const char* wiring[3] = {nullptr, nullptr, nullptr};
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
    Correct(kSetType[2], I32(kSetType[1]));
    auto* type = orv::FindControl<QComboBox>(this, kSetTypeIds[2]);
    SelectStoredIndex(type, I32(kSetType[2]));
    type->setEnabled(false);
    if (Grid(2)) Grid(2)->setEnabled(false);
  } else if (sets == 3 && cylinders == 8) {
    Correct(kSetType[1], I32(kSetType[0]));
    auto* type = orv::FindControl<QComboBox>(this, kSetTypeIds[1]);
    SelectStoredIndex(type, I32(kSetType[1]));
    type->setEnabled(false);
    if (Grid(1)) Grid(1)->setEnabled(false);
  }
  if (sets == 3 && cylinders == 10) {
    orv::MessageBox(kTwoSetsText, kTwoSetsCaption, orv::MB_OK | orv::MB_ICONEXCLAMATION);
    Correct(kInjectorSets, 2);
    orv::FindControl<QComboBox>(this, kSetsId)->setCurrentIndex(1);
  }
}

void CCfgSystemEngine::ShowTbiControls(bool show) {
  for (int id : {2175, kTbiKitId, 2272, kTbiTypeId, 2177, kPerUnitId, 1267, kTbiFlowId, 1304, kTbiPressureId,
                 kSwitchLabelId, kSwitchId, kDualId, kProgressiveId})
    if (auto* w = orv::FindControl<QWidget>(this, id)) w->setVisible(show);
}

void CCfgSystemEngine::ShowMultiportControls(bool show) {
  const std::int32_t sets = I32(kInjectorSets);
  const std::int32_t cylinders = I32(kCylinders);
  auto setVisible = [this](std::initializer_list<int> ids, bool visible) {
    for (int id : ids)
      if (auto* w = orv::FindControl<QWidget>(this, id)) w->setVisible(visible);
  };
  setVisible({2181, kInjectorPresetId, 2183, kSetsId, 2211, kEndAngleId, 2756, kStrategyId}, show);
  setVisible({2197, 2275, 2278, 2199, 2198, 2207, 2200, 2208, 2201, 3003, 3002}, show);
  const bool set2 = show && sets > 1;
  setVisible({2212, 2276, 2279, 2213, 2214, 2215, 2216, 2219, 2220, 3006, 3004, 3309}, set2);
  if (Grid(1)) Grid(1)->setVisible(set2);
  setVisible({2245, 2242}, set2 && !(sets == 3 && (cylinders == 8 || cylinders == 10)));
  const bool set3 = show && sets > 2;
  setVisible({2227, 2277, 2280, 2228, 2229, 2230, 2231, 2234, 2235, 3007, 3005, 2244, 2243, 3310}, set3);
  if (Grid(2)) Grid(2)->setVisible(set3);
  orv::FindControl<CNumericEdit>(this, kDutyIds[1])->Enable(!(set3 && cylinders == 6));
  setVisible({3308}, true);
  if (Grid(0)) Grid(0)->setVisible(true);
}

void CCfgSystemEngine::UpdateFlowLabels() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  auto text = [](float v) {
    return QString::fromStdString(orv::FormatC("%.1f lb/hr", std::isfinite(v) ? static_cast<double>(v) : 0.0));
  };
  orv::FindControl<CGDIPLabel>(this, kTotalFlowId)->SetText(text(doc->GetTotalInjectorFlow()));
  if (I32(kInjectionType) != 1) return;
  for (int s = 0; s < 3; ++s) orv::FindControl<CGDIPLabel>(this, kSetTotalIds[s])->SetText(text(doc->GetInjectorSetFlow(s)));
}

// ---- handlers ----

bool CCfgSystemEngine::InjectorCountAllowed(int type, int cylinders, int count, bool dual) const {
  CConfigDoc* doc = GetDocument();
  return doc && doc->IoMgr().CanChangeInjectorCount(type, cylinders, count, dual);
}

std::optional<int> CCfgSystemEngine::ChosenCount(int comboId, std::size_t stored,
                                                  const std::function<bool(int)>& allowed) {
  auto* combo = orv::FindControl<QComboBox>(this, comboId);
  const int index = combo->currentIndex();
  if (index < 0) return std::nullopt;
  if (!allowed(index + 1)) {
    SelectStoredIndex(combo, static_cast<std::int64_t>(I32(stored)) - 1);
    return std::nullopt;
  }
  return index + 1;
}

void CCfgSystemEngine::OnNumericChanged(int controlId, double value) {
  float v = 0.0f;
  if (!StoreDeclaredField(controlId, value, true, &v)) return;
  orv::cfg::ImageRef sys = Image();
  if (controlId == kDutyIds[0] && I32(kCylinders) == 6 && I32(kInjectorSets) == 3) {
    sys.SetF32(kSet3Duty, v);
    orv::FindControl<CNumericEdit>(this, kDutyIds[1])->SetValue(v, true);
  }
  switch (controlId) {
    case kTbiFlowId: case kTbiPressureId: case kSystemPressureId:
    case 2200: case 2216: case 2231: case 2201: case 2220: case 2235:
      UpdateFlowLabels();
      break;
    default: break;
  }
  Commit();
}

void CCfgSystemEngine::OnCylinders() {
  auto* combo = orv::FindControl<QComboBox>(this, kCylindersId);
  const std::int32_t stored = I32(kCylinders);
  const int n = GetComboSelectedData(combo);
  const std::int32_t type = I32(kInjectionType);
  const std::int32_t perUnit = type == 1 ? I32(kInjectorSets) : I32(kInjectorsPerUnit);
  if (n < 4 || !InjectorCountAllowed(type, n, perUnit, I32(kDualUnits) != 0)) {
    SelectCylinders(stored);
    return;
  }
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kCylinders, n);
  for (int k = 0; k < n && k < 10; ++k) sys.SetI32(kFiringOrder + 4 * static_cast<std::size_t>(k), k + 1);
  orv::MessageBox(kFiringOrderText, kFiringOrderCaption, orv::MB_OK);
  RefreshFuelSystem();
  Commit();
}

void CCfgSystemEngine::OnLoadSensing() {
  CConfigDoc* doc = GetDocument();
  const int index = orv::FindControl<QComboBox>(this, kLoadSensingId)->currentIndex();
  if (!doc || index < 0) return;
  Image().SetI32(kLoadType, index);
  doc->CheckLoadAxesRange(true);
  orv::MessageBox(kLoadSensingText, kLoadSensingCaption, orv::MB_OK);
  Commit();
}

void CCfgSystemEngine::OnIndexCombo(int controlId) {
  const int index = orv::FindControl<QComboBox>(this, controlId)->currentIndex();
  const std::size_t at = controlId == kFuelTypeId     ? kFuelType
                         : controlId == kSensorTypeId ? kWbo2Type
                         : controlId == kAveragingId  ? kWbo2Averaging
                                                      : kTbiType;
  if (index < 0) return;
  Image().SetI32(at, index);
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
  orv::FindControl<QWidget>(this, kAveragingId)->setVisible(*count == 2);
  orv::FindControl<QWidget>(this, kAveragingLabelId)->setVisible(*count == 2);
  Commit();
}

void CCfgSystemEngine::OnPrimeEnable() {
  const bool on = orv::FindControl<CGDIPCheckbox>(this, kPrimeEnableId)->GetCheck() != 0;
  Image().SetI32(kPrimeEnable, on ? 1 : 0);
  orv::FindControl<QWidget>(this, kPrimePercentId)->setVisible(on);
  orv::FindControl<QWidget>(this, kPrimePercentLabelId)->setVisible(on);
  Commit();
}

void CCfgSystemEngine::OnProgressive() {
  const bool on = orv::FindControl<CGDIPCheckbox>(this, kProgressiveId)->GetCheck() != 0;
  Image().SetI32(kProgressive, on ? 1 : 0);
  ShowSwitchPoint(on);
  Commit();
}

void CCfgSystemEngine::OnPerUnit() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const std::optional<int> count = ChosenCount(
      kPerUnitId, kInjectorsPerUnit,
      [this](int n) { return InjectorCountAllowed(0, I32(kCylinders), n, I32(kDualUnits) != 0); });
  if (!count) return;
  Image().SetI32(kInjectorsPerUnit, *count);
  auto* dual = orv::FindControl<CGDIPCheckbox>(this, kDualId);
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
  auto* box = orv::FindControl<CGDIPCheckbox>(this, kDualId);
  const bool on = box->GetCheck() != 0;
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
  auto* combo = orv::FindControl<QComboBox>(this, kInjectionTypeId);
  const int index = combo->currentIndex();
  if (index < 0) return;
  if (!InjectorCountAllowed(index, I32(kCylinders), 1, false)) {
    SelectStoredIndex(combo, I32(kInjectionType));
    return;
  }
  orv::cfg::ImageRef sys = Image();
  sys.SetI32(kInjectionType, index);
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
  RefreshFuelSystem();
  Commit();
}

void CCfgSystemEngine::OnStrategy() {
  auto* combo = orv::FindControl<QComboBox>(this, kStrategyId);
  if (combo->currentIndex() < 0) return;
  Image().SetI32(kStrategy, GetComboSelectedData(combo));
  Commit();
}

void CCfgSystemEngine::OnSetType(int set) {
  const int index = orv::FindControl<QComboBox>(this, kSetTypeIds[set])->currentIndex();
  if (index < 0) return;
  Image().SetI32(kSetType[set], index);
  const std::int32_t cylinders = I32(kCylinders);
  const bool three = I32(kInjectorSets) == 3;
  int follower = -1;
  if (set == 0 && cylinders == 8 && three) follower = 1;
  if (set == 1 && cylinders == 6 && three) follower = 2;
  if (follower > 0) {
    Image().SetI32(kSetType[follower], index);
    orv::FindControl<QComboBox>(this, kSetTypeIds[follower])->setCurrentIndex(index);
  }
  Commit();
}

void CCfgSystemEngine::OnPreset(bool tbi) {
  CConfigDoc* doc = GetDocument();
  auto* combo = orv::FindControl<QComboBox>(this, tbi ? kTbiKitId : kInjectorPresetId);
  if (!doc || combo->currentIndex() < 0) return;
  const int data = GetComboSelectedData(combo);
  if (tbi) injector_presets::ApplyTbiKitPreset(*doc, data);
  else injector_presets::ApplyInjectorPreset(*doc, data);
  RefreshFuelSystem();
  if (Grid(0)) Grid(0)->InvalidateGrid();
  Commit();
}

// ---- off-time grids ----

long CCfgSystemEngine::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId < kGridIds[0] || info.controlId > kGridIds[2]) return 0;
  if (info.code == GVN_CELLEDITED) OnCellEdited(info.controlId, info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void CCfgSystemEngine::OnCellEdited(int controlId, int row, int column) {
  const int k = controlId - kGridIds[0];
  CGridCtrlFixedAxis* grid = Grid(k);
  orv::cfg::ImageRef sys = Image();
  if (!grid || row != 0 || column < 0 || column > 15 || !sys.Fits(0, kEngineBlock.length)) return;
  const std::string text = grid->GetCellText(row, column);
  if (IsCaptureOf(controlId)) SaveUndoState(controlId);
  const float v = system_io::ClampField(orv::ParseDouble(text), 0.0f, kOffTimeMax);
  grid->FormatCellText(row, column, "%.2f", static_cast<double>(v));
  sys.SetF32(kOffTime[k] + 4 * static_cast<std::size_t>(column), v);
  const bool three = I32(kInjectorSets) == 3;
  int mirror = -1;
  if (k == 0 && three && I32(kCylinders) == 8) mirror = 1;
  if (k == 1 && three && I32(kCylinders) == 6) mirror = 2;
  if (mirror > 0 && Grid(mirror)) {
    Grid(mirror)->FormatCellText(0, column, "%.2f", static_cast<double>(v));
    Grid(mirror)->InvalidateGrid();
  }
}

// ---- undo: one stack per grid, a snapshot holds its 16 values ----

void CCfgSystemEngine::SaveUndoState(int controlId) {
  const int k = UndoStackOf(controlId);
  if (k >= 0) system_io::PushTableUndo(*this, k, Image(), kOffTime[k]);
}

void CCfgSystemEngine::UndoLast(int controlId) {
  const int k = UndoStackOf(controlId);
  if (k < 0 || !system_io::PopTableUndo(*this, k, Image(), kOffTime[k])) return;
  FillVoltageOffsetGrids();
  Commit();
}
