#include "pages/system_io/cfgsystemsensorscaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/io_records.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "controls/widgets/gdip_needle.h"
#include "controls/widgets/numeric_edit.h"
#include "controls/widgets/small_controls.h"
#include "app/workspace/place.h"
#include "pages/system_io/system_page_helpers.h"
#include "pages/system_io/table_undo.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using page::Place;
using S = CCfgSystemSensorScaling;
using namespace system_icf;
using namespace system_icf::scale_record;

namespace {

constexpr S::View kViews[] = {
    {S::kTpsView, "TPS", "TPS SCALE", kTpsScale, kPlain, 0, 100, "%.0f", false, "", ""},
    {S::kMapView, "MAP", "MAP SCALE", kMapScale, kPlain, 0, 0, "%.0f", false, "", ""},
    {S::kCtsView, "CTS", "CTS SCALE", kCtsScale, kWithWarnings, -40, 260, "%.0f", true, "CTS", "\xB0" "F"},
    {S::kMatView, "MAT", "MAT SCALE", kMatScale, kWithWarnings, -40, 275, "%.0f", true, "MAT", "\xB0" "F"},
    {S::kSpeedView, "Speed", "SPEED SCALE", kSpeedScale, kPlain, 0, 300, "%.0f", false, "", ""},
    {S::kRpmView, "RPM", "RPM SCALE", kRpmScale, kPlain, 0, 15000, "%.0f", false, "", ""},
    {S::kBatteryView, "Battery", "BATTERY SCALE", kBatteryScale, kWithWarnings, 0, 20, "%.1f", true, "Battery",
     "Volts"},
    {S::kOilView, "Oil", "OIL PRESSURE SCALE", kOilScale, kWithWarnings, 0, 250, "%.0f", true, "Oil Pressure", "psi"},
    {S::kFuelView, "Fuel", "FUEL PRESSURE SCALE", kFuelScale, kWithWarnings, 0, 250, "%.0f", true, "Fuel Pressure",
     "psi"},
};

constexpr int kLabelIds[S::kLimitCount] = {2055, 2058, 2066, 2062, 2064, 2068, 2060, 2056};
constexpr const char* kLabelTexts[S::kLimitCount] = {"Sensor\nMin", "Display\nMin", "Caution\nMin", "Normal\nMin",
                                                     "Normal\nMax", "Caution\nMax", "Display\nMax", "Sensor\nMax"};

// Which way a limit edit walks the chain of limits to put it back in order.
enum Walk { kUp = 1, kDown = 2 };
constexpr int kWalks[S::kLimitCount] = {kUp, kUp, kUp, kDown | kUp, kUp | kDown, kDown, kDown, kDown};

constexpr system_io::AnchorRange kRanges[] = {
    {900, 900, "#Scale"},
    {2390, 2390, "#Scale"},
    {2054, 2055, "#WarningsSensorMin"},
    {2056, 2057, "#WarningsSensorMax"},
    {2058, 2059, "#WarningsDisplayMin"},
    {2060, 2061, "#WarningsDisplayMax"},
    {2062, 2063, "#WarningsNormalMin"},
    {2064, 2065, "#WarningsNormalMax"},
    {2066, 2067, "#WarningsWarningMin"},
    {2068, 2069, "#WarningsWarningMax"},
    {2070, 2070, "#WarningsPCCaution"},
    {2071, 2071, "#WarningsSwitchCaution"},
    {2072, 2072, "#WarningsPCWarning"},
    {2073, 2073, "#WarningsSwitchWarning"},
    {2074, 2075, "#WarningsTimingOffset"},
    {2077, 2077, "#WarningsGauge"},
    {2391, 2391, "#Warnings"},
    {2392, 2392, "#MAP"},
    {2393, 2393, "#CTS"},
    {2394, 2394, "#MAT"},
    {2395, 2395, "#Speed"},
    {2396, 2396, "#RPM"},
    {2397, 2397, "#TPS"},
    {2398, 2398, "#OilPressure"},
    {2399, 2399, "#FuelPressure"},
    {2400, 2400, "#Battery"},
};
constexpr auto kAnchors = system_io::ExpandAnchors<system_io::CountAnchors(kRanges)>(kRanges);

// The warning controls besides the limit edits and their labels.
constexpr int kWarningIds[] = {S::kWarningGroupId, S::kGaugeId,  S::kPcCautionId,    S::kSwitchedCautionId,
                               S::kPcWarningId,    S::kSwitchedWarningId, S::kOffsetEnableId, S::kOffsetId};

// The warning fields of a sensor's record, in the order of the limits.
// The limits' ranges follow their neighbours (set as they change); an edit
// of one pushes the others back into order.
constexpr auto kScaleFields = [] {
  std::array<PageField, S::kLimitCount + 1> fields{};
  for (int k = 0; k < S::kLimitCount; ++k)
    fields[static_cast<std::size_t>(k)] = {S::kLimitEditIds[k], kLimits[k], 0, 100, 0.1f, "%.1f"};
  fields[S::kLimitCount] = {S::kOffsetId, kOffset, -30, 20, 1, "%.0f"};
  return fields;
}();

// Where a snapshot keeps the breakpoints: the place of an X axis.
constexpr std::size_t kUndoPlace = 124;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A breakpoint for the working row of an edit: inside [lo, hi], a stored
// value that is no number taking lo.
float Working(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

}  // namespace

const S::View* S::FindView(int viewId) {
  for (const View& v : kViews)
    if (v.id == viewId) return &v;
  return nullptr;
}

S::CCfgSystemSensorScaling(QWidget* parent) : CConfigDlg(kDialogId, kPageId, IcfType::System, {}, parent) {
  m_strHelpTopic = "tuning/system/system_sensor_scale.htm";
  SetDefinitionsHelp("definitions/system/system_sensor_scale.htm", kAnchors);
  DeclareUndoStack(0, {kGridId});
  DeclareFields(kScaleFields);
  m_nViewId = kTpsView;
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 440));

  for (std::size_t v = 0; v < std::size(kViews); ++v) {
    auto* button = Place(new CGDIPCfgButton(this, QString::fromLatin1(kViews[v].button)), kViews[v].id,
                         QRect(10 + 111 * static_cast<int>(v), 8, 105, 26));
    button->SetControlId(kViews[v].id);
    connect(button, &CGDIPCfgButton::command, this, [this](int id) { OnViewButton(id); });
    m_viewButtons[v] = button;
  }
  m_scaleGroup = Place(new CGDIPFrame(this, QStringLiteral("TPS SCALE")), kScaleGroupId, QRect(10, 42, 1000, 66));
  SetPlaceholderRect(kGridPlace, QRect(20, 70, 980, 28));

  m_warningGroup =
      Place(new CGDIPFrame(this, QStringLiteral("SENSOR WARNINGS")), kWarningGroupId, QRect(10, 116, 800, 300));
  m_gauge = Place(new CGDIPNeedleRange(this), kGaugeId, QRect(24, 142, 240, 240));
  connect(m_gauge, &CGDIPNeedleRange::needleRangeChanged, this, [this] { OnGaugeChanged(); });
  // Sensor, display, normal and caution limits in rows of min and max.
  constexpr int kRowOf[kLimitCount] = {0, 1, 3, 2, 2, 3, 1, 0};
  constexpr int kColumnOf[kLimitCount] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int k = 0; k < kLimitCount; ++k) {
    const int x = 290 + 260 * kColumnOf[k];
    const int y = 146 + 38 * kRowOf[k];
    m_limitLabels[static_cast<std::size_t>(k)] = Place(new CGDIPGlowLabel(this), kLabelIds[k], QRect(x, y - 3, 80, 30));
    auto* edit = Place(new CNumericEdit(this, kLimitEditIds[k]), kLimitEditIds[k], QRect(x + 86, y, 150, 24));
    connect(edit, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnLimitChanged(id, v); });
    m_limits[static_cast<std::size_t>(k)] = edit;
  }
  auto check = [this](int id, const char* text, const QRect& r) {
    auto* box = Place(new CGDIPCheckbox(this, QString::fromLatin1(text)), id, r);
    box->SetControlId(id);
    connect(box, &CGDIPCheckbox::command, this, [this](int cid) { OnCheck(cid); });
  };
  check(kPcCautionId, "Enable PC/LCD Caution Output", QRect(300, 304, 240, 22));
  check(kSwitchedCautionId, "Enable Switched Caution Output", QRect(300, 330, 240, 22));
  check(kPcWarningId, "Enable PC/LCD Warning Output", QRect(560, 304, 240, 22));
  check(kSwitchedWarningId, "Enable Switched Warning Output", QRect(560, 330, 240, 22));
  check(kOffsetEnableId, "Warning Enabled Timing Offset", QRect(300, 366, 240, 22));
  m_offset = Place(new CNumericEdit(this, kOffsetId), kOffsetId, QRect(560, 364, 150, 24));
  connect(m_offset, &CNumericEdit::nenChanged, this, [this](int, double v) { OnOffsetChanged(v); });
  m_warningGroup->lower();
  m_scaleGroup->lower();
  m_frame->lower();
}

S::~CCfgSystemSensorScaling() = default;

bool S::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  DropGrids(m_grid);
  m_grid = new CGridCtrl3D(this);
  m_grid->CreateRow(this, PlaceholderRect(kGridPlace), 16, kGridId, 14);
  m_gauge->resize(260, 254);
  m_gauge->CreateTip();
  m_gauge->SetRanges(0, 0, 0, 0, 100, 100, 100, 100);
  m_gauge->SetCaption(std::string());
  m_gauge->SetScaleLabel(std::string());
  for (int k = 0; k < kLimitCount; ++k)
    SetupTextLabel(*m_limitLabels[static_cast<std::size_t>(k)], QString::fromLatin1(kLabelTexts[k]),
                   orv::StringAlignmentFar);
  SetupDeclaredFields();
  // The sensor's own limits come with the sensor: never typed.
  m_limits[kSensorMin]->Enable(false);
  m_limits[kSensorMax]->Enable(false);
  OnViewButton(kTpsView);
  return true;
}

const S::View& S::Current() const {
  const View* v = FindView(m_nViewId);
  return v ? *v : kViews[0];
}

orv::cfg::ImageRef S::Record() const {
  const View& v = Current();
  return Image().Sub(v.offset, v.length);
}

bool S::ShowsPsi() const { return m_nViewId == kMapView && Preferences().PressureIsPSI; }

void S::ShownRange(float& lo, float& hi) const {
  lo = Current().min;
  hi = Current().max;
  if (m_nViewId == kMapView) {
    CConfigDoc* doc = GetDocument();
    lo = doc ? doc->GetMapSensorMin() : 0.0f;
    hi = doc ? doc->GetMapSensorMax() : 0.0f;
    if (ShowsPsi()) {
      lo = KpaToPsig(lo);
      hi = KpaToPsig(hi);
    }
  }
  // A calibration that is no range reads as an empty one at 0; a reversed
  // one is taken the right way round.
  if (!std::isfinite(lo)) lo = 0.0f;
  if (!std::isfinite(hi)) hi = lo;
  if (lo > hi) std::swap(lo, hi);
}

// ---- views ----

void S::OnViewButton(int viewId) {
  const View* view = FindView(viewId);
  if (!view) return;
  m_nViewId = viewId;
  SetFieldRecord(view->offset, view->length);
  LoadPage();
  ShowWarningControls(view->warnings);
  FitFrameToControl(m_frame, view->warnings ? m_warningGroup : m_scaleGroup);
  // Snapshots belong to the record they were taken from.
  ClearUndo(0);
  m_scaleGroup->SetText(QString::fromLatin1(view->groupCaption));
  update();
}

void S::ShowWarningControls(bool show) {
  for (int id : kWarningIds)
    if (auto* w = orv::FindControl<QWidget>(this, id)) w->setVisible(show);
  for (int k = 0; k < kLimitCount; ++k) {
    m_limits[static_cast<std::size_t>(k)]->setVisible(show);
    m_limitLabels[static_cast<std::size_t>(k)]->setVisible(show);
  }
}

// ---- the page contract ----

int S::LoadPage() {
  if (!GetDocument()) return 1;
  const View& view = Current();
  if (view.warnings) LoadWarnings();
  if (m_grid) {
    const orv::cfg::ImageView rec = Record();
    const bool psi = ShowsPsi();
    const char* format = psi ? "%.1f" : view.format;
    for (int i = 0; i < 16; ++i) {
      const float v = rec.F32(4 * static_cast<std::size_t>(i));
      m_grid->FormatCellText(0, i, format, static_cast<double>(psi ? KpaToPsig(v) : v));
    }
    m_grid->InvalidateGrid();
  }
  for (CGDIPCfgButton* b : m_viewButtons) b->update();
  return 1;
}

void S::LoadWarnings() {
  const View& view = Current();
  const orv::cfg::ImageView rec = Record();
  m_gauge->SetRanges(LimitValue(kSensorMin), LimitValue(kDisplayMin), LimitValue(kCautionMin),
                     LimitValue(kNormalMin), LimitValue(kNormalMax), LimitValue(kCautionMax),
                     LimitValue(kDisplayMax), LimitValue(kSensorMax));
  m_gauge->SetCaption(view.gaugeCaption);
  m_gauge->SetScaleLabel(view.unit);
  // Each limit between its neighbours, the sensor's own between the
  // sensor's absolute limits and the display range.
  auto range = [this](int k, double lo, double hi) { m_limits[static_cast<std::size_t>(k)]->SetRange(lo, hi); };
  auto v = [this](int k) { return static_cast<double>(LimitValue(k)); };
  range(kSensorMin, view.min, v(kDisplayMax) - 1);
  range(kSensorMax, v(kDisplayMin) + 1, view.max);
  range(kDisplayMin, v(kSensorMin), v(kDisplayMax) - 1);
  range(kDisplayMax, v(kDisplayMin) + 1, v(kSensorMax));
  range(kNormalMin, v(kCautionMin), v(kNormalMax));
  range(kNormalMax, v(kNormalMin), v(kCautionMax));
  range(kCautionMin, v(kSensorMin), v(kNormalMax));
  range(kCautionMax, v(kNormalMax), v(kSensorMax));
  for (int id : {kPcCautionId, kSwitchedCautionId, kPcWarningId, kSwitchedWarningId, kOffsetEnableId}) {
    const std::size_t at = id == kPcCautionId         ? kPcCaution
                           : id == kSwitchedCautionId ? kSwitchedCaution
                           : id == kPcWarningId       ? kPcWarning
                           : id == kSwitchedWarningId ? kSwitchedWarning
                                                      : kOffsetEnable;
    orv::FindControl<CGDIPCheckbox>(this, id)->SetCheck(rec.I32(at) != 0);
  }
  m_offset->Enable(rec.I32(kOffsetEnable) != 0);
  LoadDeclaredFields();
}

void S::ShowLimits() {
  // An edit whose range no longer holds its limit keeps the value its range
  // pulled it to: nothing is asked in the middle of an edit or a drag.
  for (int k = 0; k < kLimitCount; ++k) {
    CNumericEdit* edit = m_limits[static_cast<std::size_t>(k)];
    const double v = LimitValue(k);
    if (v >= edit->GetMinimum() && v <= edit->GetMaximum()) edit->SetValue(v, false);
  }
}

int S::OnConfigNotify(int hint) {
  if (IsRetrieveHint(hint)) return LoadPage();
  return 0;
}

int S::TransferPage(int retrieve) {
  const View* view = FindView(m_nViewId);
  QueueIcfRange(IcfType::System, retrieve, view ? view->offset : 0, view ? view->length : 0);
  return 1;
}

// ---- limits ----

void S::UpdateWarningRanges() {
  const View& view = Current();
  auto range = [this](int k, double lo, double hi) { m_limits[static_cast<std::size_t>(k)]->SetRange(lo, hi); };
  const double sensorMin = LimitValue(kSensorMin), sensorMax = LimitValue(kSensorMax);
  const double displayMin = LimitValue(kDisplayMin), displayMax = LimitValue(kDisplayMax);
  range(kSensorMin, view.min, displayMax - 1);
  range(kDisplayMin, sensorMin, displayMax - 1);
  for (int k : {kCautionMin, kNormalMin, kNormalMax, kCautionMax}) range(k, displayMin, displayMax);
  range(kDisplayMax, displayMin + 1, sensorMax);
  range(kSensorMax, displayMin + 1, view.max);
  m_gauge->SetRanges(sensorMin, displayMin, LimitValue(kCautionMin), LimitValue(kNormalMin), LimitValue(kNormalMax),
                     LimitValue(kCautionMax), displayMax, sensorMax);
}

void S::OnLimitChanged(int controlId, double value) {
  const auto* it = std::find(std::begin(kLimitEditIds), std::end(kLimitEditIds), controlId);
  orv::cfg::ImageRef rec = Record();
  if (it == std::end(kLimitEditIds) || !Current().warnings || !rec.Fits(0, 120) || !std::isfinite(value)) return;
  const int edited = static_cast<int>(it - std::begin(kLimitEditIds));
  StoreDeclaredField(controlId, value);
  // A limit now on the wrong side of its neighbour takes the neighbour's
  // value; each walk stops at the first limit already in order.
  auto set = [&](int k, int from) { rec.SetF32(kLimits[k], LimitValue(from)); };
  auto walkUp = [&] {
    for (int k = edited + 1; k < kLimitCount && LimitValue(k) < LimitValue(k - 1); ++k) set(k, k - 1);
  };
  auto walkDown = [&] {
    for (int k = edited - 1; k >= 0 && LimitValue(k) > LimitValue(k + 1); --k) set(k, k + 1);
  };
  if (edited == kNormalMax) {
    walkUp();
    walkDown();
  } else {
    if (kWalks[edited] & kDown) walkDown();
    if (kWalks[edited] & kUp) walkUp();
  }
  UpdateWarningRanges();
  ShowLimits();
  Commit();
}

void S::OnOffsetChanged(double value) {
  if (!Current().warnings || !std::isfinite(value)) return;
  StoreDeclaredField(kOffsetId, value, true);
  Commit();
}

void S::OnGaugeChanged() {
  orv::cfg::ImageRef rec = Record();
  if (!Current().warnings || !rec.Fits(0, 120)) return;
  double values[6];
  m_gauge->GetValues(values[0], values[1], values[2], values[3], values[4], values[5]);
  const int limits[6] = {kDisplayMin, kCautionMin, kNormalMin, kNormalMax, kCautionMax, kDisplayMax};
  for (int i = 0; i < 6; ++i)
    if (std::isfinite(values[i])) rec.SetF32(kLimits[limits[i]], static_cast<float>(values[i]));
  ShowLimits();
  Commit();
}

void S::OnCheck(int controlId) {
  CConfigDoc* doc = GetDocument();
  orv::cfg::ImageRef rec = Record();
  if (!doc || !Current().warnings || !rec.Fits(0, 120)) return;
  auto* box = orv::FindControl<CGDIPCheckbox>(this, controlId);
  const std::int32_t checked = box->GetCheck() ? 1 : 0;
  switch (controlId) {
    case kPcCautionId: rec.SetI32(kPcCaution, checked); break;
    case kPcWarningId: rec.SetI32(kPcWarning, checked); break;
    case kOffsetEnableId:
      rec.SetI32(kOffsetEnable, checked);
      m_offset->Enable(checked != 0);
      break;
    case kSwitchedWarningId:
    case kSwitchedCautionId: {
      const bool warning = controlId == kSwitchedWarningId;
      const std::size_t at = warning ? kSwitchedWarning : kSwitchedCaution;
      std::int32_t flag = rec.I32(at);
      IoItemHeader shared = IoItemAt(doc->Image(IcfType::System), warning ? kWarningOutputItem : kCautionOutputItem);
      const bool stored = warning ? ApplySharedIoEnableA(*box, &flag, shared) : ApplySharedIoEnableB(*box, &flag, shared);
      if (!stored) return;
      rec.SetI32(at, flag);
      break;
    }
    default: return;
  }
  Commit();
}

// ---- the breakpoint row ----

long S::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId) return 0;
  if (info.code == GVN_CELLEDITED) OnCellEdited(info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void S::OnCellEdited(int row, int column) {
  orv::cfg::ImageRef rec = Record();
  if (!m_grid || row != 0 || column < 0 || column > 15 || !rec.Fits(0, 64)) return;
  if (IsCaptureOf(kGridId)) SaveUndoState(kGridId);
  const bool psi = ShowsPsi();
  const std::string format = psi ? "%.1f" : Current().format;
  float lo, hi;
  ShownRange(lo, hi);
  // The edit works on the row as shown; only the breakpoints it set go back
  // to the record (MAP in kPa), the others keep their stored bytes.
  std::array<float, 16> stored{}, before{}, row16{};
  for (std::size_t i = 0; i < 16; ++i) {
    stored[i] = rec.F32(4 * i);
    before[i] = Working(psi ? KpaToPsig(stored[i]) : stored[i], lo, hi);
  }
  row16 = before;
  const float typed = system_io::ClampField(orv::ParseDouble(m_grid->GetCellText(row, column)), lo, hi);
  const float value = m_grid->EditColumnAxisValue(column, typed, lo, hi, row16.data(), format, 16);
  row16[static_cast<std::size_t>(column)] = value;
  for (std::size_t i = 0; i < 16; ++i) {
    if (static_cast<int>(i) != column && SameBits(row16[i], before[i])) continue;
    const float v = psi ? PsigToKpa(row16[i]) : row16[i];
    if (std::isfinite(v) && !SameBits(v, stored[i])) rec.SetF32(4 * i, v);
  }
  m_grid->FormatCellText(row, column, format.c_str(), static_cast<double>(value));
}

// ---- undo: the current record's breakpoints at bytes 124 to 187 ----

void S::SaveUndoState(int) { system_io::PushTableUndo(*this, 0, Record(), 0, kUndoPlace); }

void S::UndoLast(int) {
  if (!system_io::PopTableUndo(*this, 0, Record(), 0, kUndoPlace)) return;
  LoadPage();
  Commit();
}

