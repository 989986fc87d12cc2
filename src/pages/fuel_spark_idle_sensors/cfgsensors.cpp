/*
 * Edits one sensor's record in the Sensor image, with the same class serving five sensors.
 * OnInitDialog picks the sensor from the view id, points the declared fields at its record, builds
 * the controls and calls LoadPage. The stored preset then decides the layout: a custom preset
 * shows the calibration curve as two grid rows and a graph, any other preset shows just an offset.
 * Curve edits are limited, stored in the image and mirrored in the other controls. MAP values are
 * stored in kPa and converted only for display when the user prefers PSI, so code must keep shown
 * and stored values apart.
 */
#include "pages/fuel_spark_idle_sensors/cfgsensors.h"

#include <QComboBox>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pages/fuel_spark_idle_sensors/model/sensoricf.h"
#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/grid/gridctrl3d.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/graph/gdip_graph.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"

using namespace sensorpage;
using namespace sensor_icf;

namespace sensorpage {

namespace {

// Each row holds what differs between the sensors: record offset, texts, the limit and format of
// the raw points, the value range and the help topic. The MAP maximum of 520 is not its edit
// limit, which ValueMax takes from the preset. The degree texts are split after \xB0 because the F
// would otherwise be read as another hex digit.
constexpr SensorInfo kSensors[] = {
    {1093, Sensor::Map, "MAP Sensor", kMapRecord, "MAP Sensor", 5, false, 0, 520, "tuning/sensors/sensors_MAP.htm"},
    {1094, Sensor::Coolant, "CTS Sensor", kCoolantRecord, "Coolant Temperature (\xB0" "F)", 999999, true, -40, 260,
     "tuning/sensors/sensors_CTS.htm"},
    {1095, Sensor::AirTemp, "MAT Sensor", kAirTempRecord, "MAT Sensor (\xB0" "F)", 999999, true, -40, 275,
     "tuning/sensors/sensors_MAT.htm"},
    {1096, Sensor::FuelPressure, "Fuel Pressure Sensor", kFuelPressureRecord, "Fuel Pressure(psi)", 5, false, 0, 250,
     "tuning/sensors/sensors_FuelPressure.htm"},
    {1097, Sensor::OilPressure, "Oil Pressure Sensor", kOilRecord, "Oil Pressure(psi)", 5, false, 0, 250,
     "tuning/sensors/sensors_OilPressure.htm"},
};

// The id is what the record stores. A new MAP preset also has to be considered in MapPresetMax,
// IsOneBarMapPreset and IsCustomPreset: left out of all three it gets a 105 kPa limit, stays on
// offer beside a Boost ICF and shows no curve.
constexpr Preset kMapPresets[] = {
    {"Orvane 1bar", 1001},          {"Orvane 2bar", 1002},          {"Orvane 3bar", 1003},
    {"Orvane 3.5bar SS", 1004},     {"Orvane 5bar SS", 1005},       {"GM LSx MAP", 1006},
    {"Custom 1bar", 1007},          {"Custom 2bar", 1008},          {"Custom 3bar", 1009},
    {"Custom 4bar", 1010},          {"Custom 5bar", 1011},          {"GM PN 12591290 1 Bar", 1023},
    {"GM PN 12594942 1 Bar", 1028}, {"GM PN 12592525 3 bar", 1024}, {"Chrysler 56041018", 1025},
    {"Chrysler 05033224", 1027},
};
constexpr Preset kCoolantPresets[] = {
    {"Orvane CTS", 2004}, {"GM LSx CTS", 2005}, {"Chrysler 05149077", 2011}, {"Ford Modular CTS", 2013},
    {"Custom CTS", 2006},
};
constexpr Preset kAirTempPresets[] = {
    {"Orvane MAT", 2001}, {"GM LSx MAT", 2002}, {"Chrysler 56028364", 2010}, {"Ford Modular MAT", 2012},
    {"Custom MAT", 2003},
};
// Fuel and oil pressure share the ids 1013 and 1016, so an id identifies a preset only together
// with its sensor.
constexpr Preset kFuelPresets[] = {{"Orvane 100psig SS", 1013}, {"Custom Pressure", 1016}};
constexpr Preset kOilPresets[] = {{"Orvane 100psig SS", 1013}, {"Chrysler 05149062", 1026}, {"Custom Pressure", 1016}};

std::span<const Preset> PresetsOf(Sensor sensor) {
  switch (sensor) {
    case Sensor::Map: return kMapPresets;
    case Sensor::Coolant: return kCoolantPresets;
    case Sensor::AirTemp: return kAirTempPresets;
    case Sensor::FuelPressure: return kFuelPresets;
    case Sensor::OilPressure: return kOilPresets;
  }
  // Reached only for a value outside the enumeration; the empty span then gives an empty list.
  return {};
}

}  // namespace

const SensorInfo* FindSensor(int pageId) {
  for (const SensorInfo& s : kSensors)
    if (s.pageId == pageId) return &s;
  // An unknown page id gives null, which OnInitDialog replaces with the MAP sensor.
  return nullptr;
}

// The upper limit in kPa of the values a preset's curve may hold, e.g. 210 for the 2 bar presets
// and 315 for the 3 bar ones. An id not listed, including an unknown one from the image, falls to
// the 1 bar limit of 105.
float MapPresetMax(std::int32_t preset) {
  switch (preset) {
    case 1002: case 1008: case 1027: return 210;
    case 1003: case 1009: case 1024: return 315;
    case 1004: return 350;
    case 1005: case 1011: return 520;
    case 1010: return 420;
    default: return 105;
  }
}

// Names do not always show the range: 1006 and 1025 count as 1 bar too. Every id listed here must
// also get the 105 kPa default of MapPresetMax.
bool IsOneBarMapPreset(std::int32_t preset) {
  switch (preset) {
    case 1001: case 1006: case 1007: case 1023: case 1025: case 1028: return true;
    default: return false;
  }
}

bool IsCustomPreset(Sensor sensor, std::int32_t preset) {
  switch (sensor) {
    // The custom MAP ids are consecutive, 1007 for 1 bar up to 1011 for 5 bar. An id outside this
    // run needs a test of its own.
    case Sensor::Map: return preset >= 1007 && preset <= 1011;
    case Sensor::Coolant: return preset == 2006;
    case Sensor::AirTemp: return preset == 2003;
    case Sensor::FuelPressure:
    case Sensor::OilPressure: return preset == 1016;
  }
  return false;
}

}  // namespace sensorpage

namespace cfgsensors {

constexpr const char* kOneBarRefusal =
    "A 1 Bar MAP sensor is not compatible with the Boost ICF. Please remove the Boost ICF before selecting this "
    "sensor.";
constexpr const char* kOneBarCaption = "Boost ICF Present";
constexpr const char* kMapRangeText =
    "The MAP sensor type has been changed, MAP scales throughout the software have been updated with the new sensor "
    "limits.\nThe MAP sensor calibration scale has been updated based on the specific Orvane sensor chosen. If you "
    "are using a custom sensor, you must enter correct scale manually.";
constexpr const char* kMapRangeCaption = "MAP Sensor Range";

constexpr HelpAnchor kAnchors[] = {{CCfgSensors::kRawGridId, "#XAxis"}, {CCfgSensors::kValueGridId, "#Table"}};

// The record's floats are printed with whole numbers, one or two decimals.
enum class Digits { Zero, One, Two };

std::string Format(Digits digits, double value) {
  switch (digits) {
    case Digits::Zero: return orv::FormatC("%.0f", value);
    case Digits::One: return orv::FormatC("%.1f", value);
    case Digits::Two: break;
  }
  return orv::FormatC("%.2f", value);
}

// A cell's text as a number: no number (or not a finite one) reads 0.
double CellNumber(const std::string& text) {
  const double v = orv::ParseDouble(text);
  // Infinity and NaN are caught here because the callers go on to std::clamp, which hands a NaN
  // back unchanged.
  return std::isfinite(v) ? v : 0.0;
}

// Geometry of the page (dialog units of this program: pixels).
constexpr QRect kPageArea(2, 2, 856, 556);
constexpr QRect kTypeFrame(12, 12, 836, 92);
constexpr QRect kGroup(12, 114, 836, 432);
constexpr int kInnerLeft = 34;
// Leaves the same 22 pixels on both sides of the group: 34 - 12 on the left and 848 - 826 on the
// right.
constexpr int kInnerWidth = 792;

QWidget* MakeGraph(QWidget* parent) {
  auto* graph = new CGDIPGraph(parent);
  // The id lets OnInitDialog find the graph again through Control, and OnGraphChanged compares it
  // with the id it receives.
  graph->SetControlId(CCfgSensors::kGraphId);
  return graph;
}

// The sensor's preset, and the offset of a sensor whose preset is not a
// curve, in the sensor's record; the offset's shown unit follows the sensor.
constexpr PageField kControls[] = {
    PageField::Background(kPageArea),
    PageField::Group(CCfgSensors::kTypeFrameId, nullptr, kTypeFrame).Help("#SensorType"),
    PageField::Group(CCfgSensors::kCurveGroupId, "CALIBRATION CURVE", kGroup).Help("#Calibration"),
    PageField::Choice(CCfgSensors::kTypeComboId, kPresetAt, {})
        .At(QRect(kInnerLeft + 120, 50, 240, 26))
        .Labelled(CCfgSensors::kTypeLabelId, "Sensor Type", QRect(kInnerLeft, 52, 110, 22))
        .Help("#SensorType"),
    PageField::Number(CCfgSensors::kOffsetEditId, kOffsetAt, -9999.99f, 9999.99f, 0.01f, "%.2f psi")
        .At(QRect(kInnerLeft + 480, 50, 140, 26))
        .Labelled(CCfgSensors::kOffsetLabelId, "Offset", QRect(kInnerLeft + 390, 52, 80, 22)),
    PageField::Label(CCfgSensors::kHeadingId, nullptr, QRect(kInnerLeft, kGroup.top() + 30, kInnerWidth, 24))
        .Help("#Table"),
    PageField::Custom(CCfgSensors::kGraphId, MakeGraph, QRect(kInnerLeft, kGroup.top() + 58, kInnerWidth, 290))
        .Help("#Graph"),
    PageField::Place(1120, QRect(kInnerLeft, kGroup.top() + 354, kInnerWidth, 24)),
    PageField::Place(1121, QRect(kInnerLeft, kGroup.top() + 384, kInnerWidth, 24)),
};
// Where the curve's own controls begin in kControls.
constexpr std::size_t kCurveEntries = 5;

}  // namespace cfgsensors

// The sensor is not known yet, so no image range is given and the controls are only declared;
// OnInitDialog builds them. The value grid and the graph share undo stack 1 because both edit the
// same values, while the raw points have stack 0 to themselves.
CCfgSensors::CCfgSensors(QWidget* parent) : CConfigDlg(kDialogId, kChangeHint, IcfType::Sensor, {}, parent) {
  resize(cfgsensors::kPageArea.right() + 4, cfgsensors::kPageArea.bottom() + 4);
  DeclareUndoStack(0, {kRawGridId});
  DeclareUndoStack(1, {kValueGridId, kGraphId});
  DeclareFields(cfgsensors::kControls);
}

CCfgSensors::~CCfgSensors() = default;

// Offsets such as kPresetAt count from the start of the record, so this is added to each of them.
// Before OnInitDialog has chosen a sensor the result is 0, which is no usable record.
std::size_t CCfgSensors::Record() const { return m_info ? m_info->record : 0; }

bool CCfgSensors::IsPsiMap() const { return m_info && m_info->sensor == Sensor::Map && Preferences().PressureIsPSI; }

// The upper edit limit in stored units. For the MAP sensor it follows the preset in the image, so
// it changes as soon as another preset is stored: 1002 gives 210, 1005 gives 520.
float CCfgSensors::ValueMax() const {
  if (!m_info) return 0;
  if (m_info->sensor != Sensor::Map) return static_cast<float>(m_info->valueMax);
  return MapPresetMax(ConstImage().I32(Record() + kPresetAt));
}

// The way back is PsigToKpa, which the edit handlers apply before storing. Both directions must
// hang on IsPsiMap, or values would be stored in the wrong unit.
float CCfgSensors::ToShown(float stored) const { return IsPsiMap() ? KpaToPsig(stored) : stored; }

std::array<float, kPointCount> CCfgSensors::ReadFloats(std::size_t at) const {
  std::array<float, kPointCount> v{};
  const orv::cfg::ImageView image = ConstImage();
  // Floats lie 4 bytes apart, so point 3 is 12 bytes after the start of the curve. They are
  // returned as found and may be NaN or infinite in a damaged image.
  for (int i = 0; i < kPointCount; ++i) v[static_cast<std::size_t>(i)] = image.F32(Record() + at + 4 * i);
  return v;
}

std::array<float, kPointCount> CCfgSensors::ShownValues() const {
  std::array<float, kPointCount> v = ReadFloats(kValuesAt);
  for (float& x : v) x = ToShown(x);
  return v;
}

void CCfgSensors::StoreFloat(std::size_t at, float value) {
  // A value that is not finite is dropped without a message and the old one stays in the image.
  if (std::isfinite(value)) Image().SetF32(Record() + at, value);
}

// ---------------------------------------------------------------- initialisation

bool CCfgSensors::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  m_info = FindSensor(m_nViewId);
  // With this fallback m_info is never null after initialisation, and m_nViewId is corrected to
  // match the sensor shown.
  if (!m_info) m_info = FindSensor(1093);
  m_nViewId = m_info->pageId;
  // The offsets in kControls are relative to a record, so the record must be set before the fields
  // are set up or loaded.
  SetFieldRecord(m_info->record, kRecordSize);
  m_strHelpTopic = m_info->helpTopic;
  std::string definitions = m_info->helpTopic;
  // Only the first folder changes: "tuning/sensors/sensors_MAP.htm" becomes
  // "definitions/sensors/sensors_MAP.htm". Each help topic in kSensors must therefore begin with
  // "tuning".
  definitions.replace(0, std::string("tuning").size(), "definitions");
  SetDefinitionsHelp(definitions, cfgsensors::kAnchors);
  const Sensor sensor = m_info->sensor;
  // A snapshot holds the raw points (stack 0) or the values (stack 1) of
  // the sensor's curve.
  const UndoRange curves[] = {{0, m_info->record + kRawAt, 4 * kPointCount, UndoRange::kRowsAt},
                              {1, m_info->record + kValuesAt, 4 * kPointCount, UndoRange::kRowsAt}};
  DeclareUndoRanges(curves);

  // The type group and the offset are set up before the curve's controls
  // are made (the offset's parts come first in the focus order).
  BuildDeclaredControls(0, cfgsensors::kCurveEntries);
  TypeFrame()->SetText(QString::fromLatin1(m_info->title));
  CNumericEdit* offset = OffsetEdit();
  SetupDeclaredFields();
  // Replaces the declared "%.2f psi" and so has to follow SetupDeclaredFields. The two pressure
  // sensors keep the declared format.
  if (sensor == Sensor::Map) offset->SetDisplayFormat(Preferences().PressureIsPSI ? "%.2f PSIA" : "%.2f kPa");
  if (sensor == Sensor::Coolant || sensor == Sensor::AirTemp) offset->SetDisplayFormat("%.2f\xB0" "F");
  BuildDeclaredControls(cfgsensors::kCurveEntries);

  SetupHeadingLabel(*Control<CGDIPGlowLabel>(kHeadingId), QString::fromLatin1(m_info->heading),
                    orv::StringAlignmentCenter);
  m_graph = Control<CGDIPGraph>(kGraphId);
  m_graph->EnablePointTips();
  m_graph->SetTitle(std::string());
  m_raw = new CGridCtrl3D(this);
  m_raw->CreateRow(this, PlaceholderRect(1120), kPointCount, kRawGridId, 14);
  m_values = new CGridCtrl3D(this);
  m_values->CreateRow16(this, PlaceholderRect(1121), kValueGridId);
  // A cleared cell takes the bottom of the sensor's scale, which is -40 for the temperatures and 0
  // for the pressures.
  m_values->m_fClearValue = (sensor == Sensor::Coolant || sensor == Sensor::AirTemp) ? -40.0f : 0.0f;

  SetupGraphAxes();
  // The list must be filled before LoadPage, or the stored preset would find no entry to select.
  FillCombo();
  connect(m_graph, &CGDIPGraph::graphChanged, this, [this](int id) { OnGraphChanged(id); });
  LoadPage();
  return true;
}

QComboBox* CCfgSensors::TypeCombo() const { return Control<QComboBox>(kTypeComboId); }
CNumericEdit* CCfgSensors::OffsetEdit() const { return Control<CNumericEdit>(kOffsetEditId); }
CGDIPFrame* CCfgSensors::TypeFrame() const { return Control<CGDIPFrame>(kTypeFrameId); }
CGDIPFrame* CCfgSensors::CurveGroup() const { return Control<CGDIPFrame>(kCurveGroupId); }

// The value axis spans the sensor's full range as given in kSensors, so a range changed there has
// to be changed here too. The raw axis is resistance for the two temperature sensors and voltage
// for the others.
void CCfgSensors::SetupGraphAxes() {
  const Sensor sensor = m_info->sensor;
  const bool ohms = sensor == Sensor::Coolant || sensor == Sensor::AirTemp;
  if (ohms)
    m_graph->SetXAxis("Sensor Resistance", "ohms", "%.0f", "%.0f", 0, 999999, false, true, nullptr);
  else
    m_graph->SetXAxis("Sensor Voltage", "volts", "%.2f", "%.2f", 0, 5, false, true, nullptr);
  switch (sensor) {
    case Sensor::Map:
      if (Preferences().PressureIsPSI)
        m_graph->SetYAxis("MAP", "PSIA", "%.1f", "%.1f", KpaToPsig(0), KpaToPsig(520), true, true, false, 1);
      else
        m_graph->SetYAxis("MAP", "kPa", "%.0f", "%.0f", 0, 520, true, true, false, 1);
      break;
    case Sensor::Coolant:
      m_graph->SetYAxis("Coolant Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 260, true, true, false, 1);
      break;
    case Sensor::AirTemp:
      m_graph->SetYAxis("Manifold Air Temperature", "\xB0" "F", "%.0f", "%.0f", -40, 275, true, true, false, 1);
      break;
    case Sensor::FuelPressure:
      m_graph->SetYAxis("Fuel Pressure", "psi", "%.0f", "%.0f", 0, 250, true, true, false, 1);
      break;
    case Sensor::OilPressure:
      m_graph->SetYAxis("Oil Pressure", "psi", "%.0f", "%.0f", 0, 250, true, true, false, 1);
      break;
  }
}

void CCfgSensors::FillCombo() {
  const CConfigDoc* doc = Doc();
  const bool boost = doc && doc->IsIcfPresent(IcfType::Boost);
  QComboBox* combo = TypeCombo();
  combo->clear();
  for (const Preset& p : PresetsOf(m_info->sensor)) {
    // While a Boost ICF is present the six 1 bar presets are left out, which shortens the MAP list
    // from 16 to 10 entries. List positions therefore vary, and the id travels as item data for
    // OnTypeChanged to read.
    if (m_info->sensor == Sensor::Map && boost && IsOneBarMapPreset(p.id)) continue;
    combo->addItem(QString::fromLatin1(p.text), p.id);
  }
}

// ---------------------------------------------------------------- contract

int CCfgSensors::LoadPage() {
  // Lets a load that comes before OnInitDialog has made the graph pass without effect.
  if (!m_info || !m_graph) return 1;
  const std::int32_t preset = ConstImage().I32(Record() + kPresetAt);
  // A preset the list does not offer selects nothing, never a neighbour.
  LoadDeclaredFields();
  m_custom = IsCustomPreset(m_info->sensor, preset);

  const std::array<float, kPointCount> raw = ReadFloats(kRawAt);
  const std::array<float, kPointCount> shown = ShownValues();
  m_graph->SetXValues(raw.data());
  m_graph->SetYValues(shown.data(), true, true);
  const cfgsensors::Digits rawDigits = m_info->rawWhole ? cfgsensors::Digits::Zero : cfgsensors::Digits::Two;
  for (int j = 0; j < kPointCount; ++j) {
    m_raw->FormatCellText(0, j, "%s", cfgsensors::Format(rawDigits, raw[static_cast<std::size_t>(j)]).c_str());
    WriteValueCell(j, shown[static_cast<std::size_t>(j)]);
  }
  ShowLayout(m_custom);
  // Old snapshots describe the curve as it was before this load, so undoing to them would
  // overwrite the newly loaded data.
  ClearUndo(0);
  ClearUndo(1);
  return 1;
}

void CCfgSensors::WriteValueCell(int column, float shown) {
  // A psi is about 6.9 kPa, so whole numbers would be too coarse for a MAP curve in PSI.
  const cfgsensors::Digits digits = IsPsiMap() ? cfgsensors::Digits::One : cfgsensors::Digits::Zero;
  m_values->FormatCellText(0, column, "%s", cfgsensors::Format(digits, shown).c_str());
}

// Exactly one of the two layouts is visible: the curve controls for a custom preset, the offset
// and its label for any other.
void CCfgSensors::ShowLayout(bool custom) {
  for (QWidget* w : std::initializer_list<QWidget*>{CurveGroup(), Control(kHeadingId), m_graph, m_raw.data(),
                                                    m_values.data()})
    if (w) w->setVisible(custom);
  Control(kOffsetLabelId)->setVisible(!custom);
  OffsetEdit()->setVisible(!custom);
  if (custom) {
    m_raw->InvalidateGrid();
    m_values->InvalidateGrid();
  }
  using cfgsensors::kPageArea;
  const QRect last = custom ? CurveGroup()->geometry() : TypeFrame()->geometry();
  // QRect::bottom() is top + height - 1, hence the final + 1. The frame ends 10 pixels below the
  // last group: 545 + 10 - 2 + 1 = 554 high with the curve, 103 + 10 - 2 + 1 = 112 without.
  Control(kFrameId)->setGeometry(
      QRect(kPageArea.left(), kPageArea.top(), kPageArea.width(), last.bottom() + 10 - kPageArea.top() + 1));
}

int CCfgSensors::TransferPage(int retrieve) {
  // The whole record goes in either direction, preset, offset and curve together; the records of
  // the other sensors are left alone.
  QueueIcfRange(IcfType::Sensor, retrieve, static_cast<std::uint32_t>(Record()), kRecordSize);
  return 1;
}

// ---------------------------------------------------------------- edits

void CCfgSensors::OnFieldEdited(const PageField& field, double value) {
  // Both fields are stored by their own handlers, and the base class is not called.
  if (field.id == kTypeComboId) OnTypeChanged();
  if (field.id == kOffsetEditId) OnOffsetChanged(value);
}

void CCfgSensors::OnTypeChanged() {
  CConfigDoc* doc = Doc();
  QComboBox* combo = TypeCombo();
  // An empty selection, as after loading a preset the list does not offer, must not be stored.
  if (!doc || !m_info || combo->currentIndex() < 0) return;
  const std::int32_t id = combo->currentData().toInt();
  orv::cfg::ImageRef image = doc->Image(IcfType::Sensor);
  if (m_info->sensor == Sensor::Map) {
    // FillCombo already hides these presets, but it ran when the page opened and a Boost ICF may
    // have been added since.
    if (doc->IsIcfPresent(IcfType::Boost) && IsOneBarMapPreset(id)) {
      orv::MessageBox(cfgsensors::kOneBarRefusal, cfgsensors::kOneBarCaption, orv::MB_OK);
      // The image still holds the previous preset at this point, so reloading this one field puts
      // the list back.
      LoadDeclaredFields({kTypeComboId});
      return;
    }
    // Stored before the range check and before LoadPage, which reads the preset back to choose the
    // layout.
    image.SetI32(Record() + kPresetAt, id);
    doc->CheckMapCalibrationRange(true);
    orv::MessageBox(cfgsensors::kMapRangeText, cfgsensors::kMapRangeCaption, orv::MB_OK);
    ClearUndo(0);
    ClearUndo(1);
  } else {
    image.SetI32(Record() + kPresetAt, id);
  }
  LoadPage();
  Commit();
}

void CCfgSensors::OnOffsetChanged(double value) {
  // The ECU takes the offset with its complement beside it.
  float offset = 0.0f;
  // The complement is formed from the float handed back, not from the double passed in, so its
  // bits match the stored offset. For 1.0 the words are 0x3F800000 and 0xC07FFFFF. When nothing is
  // stored the check word stays as it was, since changing one without the other would break the
  // pair.
  if (StoreDeclaredField(kOffsetEditId, value, false, &offset))
    Doc()->Image(IcfType::Sensor).SetU32(Record() + kCheckAt, ~std::bit_cast<std::uint32_t>(offset));
  Commit();
}

// An edited cell only updates the image and the graph; the commit comes with the table-changed
// notification. Events from other grids, rows or columns are ignored.
long CCfgSensors::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kRawGridId && info.controlId != kValueGridId) return 0;
  if (info.code == GVN_TABLECHANGED) {
    Commit();
  } else if (info.code == GVN_CELLEDITED && info.row == 0 && info.column >= 0 && info.column < kPointCount) {
    if (info.controlId == kRawGridId)
      OnRawEdited(info.column);
    else
      OnValueEdited(info.column);
  }
  return 0;
}

void CCfgSensors::OnRawEdited(int column) {
  if (!Doc() || !m_raw) return;
  double v = cfgsensors::CellNumber(m_raw->GetCellText(0, column));
  // The snapshot must be taken before the first store, otherwise undo would return to the edited
  // curve.
  if (IsCaptureOf(kRawGridId)) SaveUndoState(kRawGridId);
  const float max = static_cast<float>(m_info->rawMax);
  // Limits the entry to the sensor's raw range: 7.2 typed for a voltage becomes 5, and a negative
  // resistance becomes 0.
  v = std::clamp(v, 0.0, m_info->rawMax);
  std::array<float, kPointCount> raw = ReadFloats(kRawAt);
  // A hostile image may hold points that are not numbers: they take the
  // bottom of the range before the respacing compares them.
  for (float& x : raw)
    if (!std::isfinite(x)) x = 0;
  const std::string format = m_info->rawWhole ? "%.0f" : "%.2f";
  const float stored =
      m_raw->EditColumnAxisValue(column, static_cast<float>(v), 0.0f, max, raw.data(), format, kPointCount);
  // The grid may settle on another value than the one typed, so the array, the cell and the image
  // all take the one it returned.
  raw[static_cast<std::size_t>(column)] = stored;
  m_raw->FormatCellText(0, column, "%s", cfgsensors::Format(m_info->rawWhole ? cfgsensors::Digits::Zero : cfgsensors::Digits::Two, stored).c_str());
  // All points are written back, not just the edited one, because the respacing works on the whole
  // array and may have moved its neighbours.
  for (int i = 0; i < kPointCount; ++i) StoreFloat(kRawAt + 4 * i, raw[static_cast<std::size_t>(i)]);
  m_graph->SetXValues(raw.data());
}

void CCfgSensors::OnValueEdited(int column) {
  if (!Doc() || !m_values) return;
  double v = cfgsensors::CellNumber(m_values->GetCellText(0, column));
  if (IsCaptureOf(kValueGridId)) SaveUndoState(kValueGridId);
  const bool map = m_info->sensor == Sensor::Map;
  if (IsPsiMap()) {
    const float max = ValueMax();
    // The limits are converted to the shown unit so that the typed number is compared like with
    // like; only the limited result is turned back into kPa for storing.
    v = std::clamp(v, static_cast<double>(KpaToPsig(0)), static_cast<double>(KpaToPsig(max)));
    WriteValueCell(column, static_cast<float>(v));
    StoreFloat(kValuesAt + 4 * column, PsigToKpa(static_cast<float>(v)));
  } else {
    const double min = map ? 0.0 : m_info->valueMin;
    // For example, 300 typed for the coolant sensor becomes 260, and 150 kPa on a 1 bar MAP preset
    // becomes 105.
    v = std::clamp(v, min, static_cast<double>(ValueMax()));
    WriteValueCell(column, static_cast<float>(v));
    StoreFloat(kValuesAt + 4 * column, static_cast<float>(v));
  }
  // Read back from the image, so the graph shows what was really stored.
  const std::array<float, kPointCount> shown = ShownValues();
  m_graph->SetYValues(shown.data(), false, false);
  // Only the MAP curve has dependents in the document; the other sensors' values end here.
  if (map) Doc()->RescaleMapDependents(false);
}

void CCfgSensors::OnGraphChanged(int controlId) {
  if (controlId != kGraphId || !Doc() || !m_values) return;
  if (IsCaptureOf(kGraphId)) SaveUndoState(kGraphId);
  std::array<float, kPointCount> dragged{};
  m_graph->GetYValues(dragged.data());
  // Taken before the loop stores anything, as the comparison below needs the values from before
  // the drag.
  const std::array<float, kPointCount> before = ShownValues();
  const bool psi = IsPsiMap();
  for (int i = 0; i < kPointCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // With PSI only the points the drag moved are converted back; the
    // others keep their stored kPa exactly.
    if (psi && dragged[k] == before[k]) continue;
    StoreFloat(kValuesAt + 4 * i, psi ? PsigToKpa(dragged[k]) : dragged[k]);
  }
  // The cells are rewritten from the image, so a point that StoreFloat refused shows its old value
  // again.
  const std::array<float, kPointCount> shown = ShownValues();
  for (int j = 0; j < kPointCount; ++j) WriteValueCell(j, shown[static_cast<std::size_t>(j)]);
  m_values->InvalidateGrid();
  // A drag sends no grid notification, so it commits here and not through OnGridEvent.
  Commit();
}
