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
#include "pages/system_io/system_page_helpers.h"
#include "platform/core/numbers.h"
#include "platform/qt/controlid.h"

using namespace system_icf;
using namespace system_icf::scale_record;

namespace cfgsystemsensorscaling {

using Page = CCfgSystemSensorScaling;

constexpr Page::View kViews[] = {
    {Page::kTpsView, "TPS", "TPS SCALE", kTpsScale, kPlain, 0, 100, "%.0f", false, "", ""},
    {Page::kMapView, "MAP", "MAP SCALE", kMapScale, kPlain, 0, 0, "%.0f", false, "", ""},
    {Page::kCtsView, "CTS", "CTS SCALE", kCtsScale, kWithWarnings, -40, 260, "%.0f", true, "CTS", "\xB0" "F"},
    {Page::kMatView, "MAT", "MAT SCALE", kMatScale, kWithWarnings, -40, 275, "%.0f", true, "MAT", "\xB0" "F"},
    {Page::kSpeedView, "Speed", "SPEED SCALE", kSpeedScale, kPlain, 0, 300, "%.0f", false, "", ""},
    {Page::kRpmView, "RPM", "RPM SCALE", kRpmScale, kPlain, 0, 15000, "%.0f", false, "", ""},
    {Page::kBatteryView, "Battery", "BATTERY SCALE", kBatteryScale, kWithWarnings, 0, 20, "%.1f", true, "Battery",
     "Volts"},
    {Page::kOilView, "Oil", "OIL PRESSURE SCALE", kOilScale, kWithWarnings, 0, 250, "%.0f", true, "Oil Pressure",
     "psi"},
    {Page::kFuelView, "Fuel", "FUEL PRESSURE SCALE", kFuelScale, kWithWarnings, 0, 250, "%.0f", true,
     "Fuel Pressure", "psi"},
};
constexpr const char* kViewAnchors[std::size(kViews)] = {"#TPS",     "#MAP", "#CTS",          "#MAT",         "#Speed",
                                                        "#RPM",     "#Battery", "#OilPressure", "#FuelPressure"};

// The limits in limit order: the label on the left of each edit, sensor,
// display, normal and caution limits in rows of min and max. The limits'
// ranges follow their neighbours (set as they change); an edit of one
// pushes the others back into order.
constexpr int kLabelIds[Page::kLimitCount] = {2055, 2058, 2066, 2062, 2064, 2068, 2060, 2056};
constexpr const char* kLabelTexts[Page::kLimitCount] = {"Sensor\nMin", "Display\nMin", "Caution\nMin",
                                                        "Normal\nMin", "Normal\nMax",  "Caution\nMax",
                                                        "Display\nMax", "Sensor\nMax"};
constexpr const char* kLimitAnchors[Page::kLimitCount] = {
    "#WarningsSensorMin", "#WarningsDisplayMin", "#WarningsWarningMin", "#WarningsNormalMin",
    "#WarningsNormalMax", "#WarningsWarningMax", "#WarningsDisplayMax", "#WarningsSensorMax"};
constexpr int kRowOf[Page::kLimitCount] = {0, 1, 3, 2, 2, 3, 1, 0};
constexpr int kColumnOf[Page::kLimitCount] = {0, 0, 0, 0, 1, 1, 1, 1};

// Which way a limit edit walks the chain of limits to put it back in order.
enum Walk { kUp = 1, kDown = 2 };
constexpr int kWalks[Page::kLimitCount] = {kUp, kUp, kUp, kDown | kUp, kUp | kDown, kDown, kDown, kDown};

QWidget* MakeGauge(QWidget* parent) { return new CGDIPNeedleRange(parent); }

// The view buttons, the scale group with the breakpoint row, and the
// warning group of the sensors that warn: the range gauge, the limits,
// the outputs and the timing offset of the sensor's record.
constexpr auto kControls = [] {
  std::array<PageField, 3 + std::size(kViews) + 1 + Page::kLimitCount + 6 + 1> f{};
  std::size_t n = 0;
  f[n++] = PageField::Background(QRect(2, 2, 1018, 440));
  f[n++] = PageField::Group(Page::kScaleGroupId, "TPS SCALE", QRect(10, 42, 1000, 66)).Help("#Scale");
  f[n++] = PageField::Group(Page::kWarningGroupId, "SENSOR WARNINGS", QRect(10, 116, 800, 300)).Help("#Warnings");
  for (std::size_t v = 0; v < std::size(kViews); ++v)
    f[n++] = PageField::ViewButton(kViews[v].id, kViews[v].button, QRect(10 + 111 * static_cast<int>(v), 8, 105, 26))
                 .Help(kViewAnchors[v]);
  f[n++] = PageField::Custom(Page::kGaugeId, MakeGauge, QRect(24, 142, 240, 240)).Help("#WarningsGauge");
  for (int k = 0; k < Page::kLimitCount; ++k) {
    const int x = 290 + 260 * kColumnOf[k];
    const int y = 146 + 38 * kRowOf[k];
    f[n++] = PageField::Number(Page::kLimitEditIds[k], kLimits[k], 0, 100, 0.1f, "%.1f")
                 .At(QRect(x + 86, y, 150, 24))
                 .Labelled(kLabelIds[k], kLabelTexts[k], QRect(x, y - 3, 80, 30))
                 .Help(kLimitAnchors[k]);
  }
  f[n++] = PageField::Check(Page::kPcCautionId, kPcCaution, "Enable PC/LCD Caution Output")
               .At(QRect(300, 304, 240, 22))
               .Help("#WarningsPCCaution");
  f[n++] = PageField::Check(Page::kSwitchedCautionId, kSwitchedCaution, "Enable Switched Caution Output")
               .At(QRect(300, 330, 240, 22))
               .Help("#WarningsSwitchCaution");
  f[n++] = PageField::Check(Page::kPcWarningId, kPcWarning, "Enable PC/LCD Warning Output")
               .At(QRect(560, 304, 240, 22))
               .Help("#WarningsPCWarning");
  f[n++] = PageField::Check(Page::kSwitchedWarningId, kSwitchedWarning, "Enable Switched Warning Output")
               .At(QRect(560, 330, 240, 22))
               .Help("#WarningsSwitchWarning");
  f[n++] = PageField::Check(Page::kOffsetEnableId, kOffsetEnable, "Warning Enabled Timing Offset")
               .At(QRect(300, 366, 240, 22))
               .Help("#WarningsTimingOffset");
  f[n++] = PageField::Number(Page::kOffsetId, kOffset, -30, 20, 1, "%.0f")
               .At(QRect(560, 364, 150, 24))
               .Help("#WarningsTimingOffset");
  f[n++] = PageField::Place(Page::kGridPlace, QRect(20, 70, 980, 28));
  return f;
}();

// The breakpoint row and what names it.
constexpr HelpAnchor kAnchors[] = {{Page::kGridId, "#Scale"}};

// A snapshot keeps the current sensor's breakpoints where an X axis goes.
constexpr auto kUndo = [] {
  std::array<UndoRange, std::size(kViews)> ranges{};
  for (std::size_t v = 0; v < std::size(kViews); ++v)
    ranges[v] = {0, kViews[v].offset, 64, UndoRange::kXAxisAt, kViews[v].id};
  return ranges;
}();

// The warning controls besides the fields of the record.
constexpr int kWarningIds[] = {Page::kWarningGroupId, Page::kGaugeId};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A breakpoint for the working row of an edit: inside [lo, hi], a stored
// value that is no number taking lo.
float Working(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

}  // namespace cfgsystemsensorscaling

const CCfgSystemSensorScaling::View* CCfgSystemSensorScaling::FindView(int viewId) {
  for (const View& v : cfgsystemsensorscaling::kViews)
    if (v.id == viewId) return &v;
  return nullptr;
}

CCfgSystemSensorScaling::CCfgSystemSensorScaling(QWidget* parent)
    : CConfigDlg(kDialogId, kPageId, IcfType::System, {}, parent) {
  m_strHelpTopic = "tuning/system/system_sensor_scale.htm";
  SetDefinitionsHelp("definitions/system/system_sensor_scale.htm", cfgsystemsensorscaling::kAnchors);
  DeclareUndoStack(0, {kGridId});
  DeclareUndoRanges(cfgsystemsensorscaling::kUndo);
  DeclareFields(cfgsystemsensorscaling::kControls);
  m_nViewId = kTpsView;
  BuildDeclaredControls();
  m_gauge = Control<CGDIPNeedleRange>(kGaugeId);
  connect(m_gauge, &CGDIPNeedleRange::needleRangeChanged, this, [this] { OnGaugeChanged(); });
}

CCfgSystemSensorScaling::~CCfgSystemSensorScaling() = default;

bool CCfgSystemSensorScaling::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  DropGrids(m_grid);
  m_grid = new CGridCtrl3D(this);
  m_grid->CreateRow(this, PlaceholderRect(kGridPlace), 16, kGridId, 14);
  m_gauge->resize(260, 254);
  m_gauge->CreateTip();
  m_gauge->SetRanges(0, 0, 0, 0, 100, 100, 100, 100);
  m_gauge->SetCaption(std::string());
  m_gauge->SetScaleLabel(std::string());
  SetupDeclaredFields();
  // The sensor's own limits come with the sensor: never typed.
  LimitEdit(kSensorMin)->Enable(false);
  LimitEdit(kSensorMax)->Enable(false);
  OnViewButton(kTpsView);
  return true;
}

CNumericEdit* CCfgSystemSensorScaling::LimitEdit(int limit) const {
  return Control<CNumericEdit>(kLimitEditIds[limit]);
}

const CCfgSystemSensorScaling::View& CCfgSystemSensorScaling::Current() const {
  const View* v = FindView(m_nViewId);
  return v ? *v : cfgsystemsensorscaling::kViews[0];
}

orv::cfg::ImageRef CCfgSystemSensorScaling::Record() const {
  const View& v = Current();
  return Image().Sub(v.offset, v.length);
}

bool CCfgSystemSensorScaling::ShowsPsi() const { return m_nViewId == kMapView && Preferences().PressureIsPSI; }

void CCfgSystemSensorScaling::ShownRange(float& lo, float& hi) const {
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

void CCfgSystemSensorScaling::OnViewButton(int viewId) {
  const View* view = FindView(viewId);
  if (!view) return;
  m_nViewId = viewId;
  SetFieldRecord(view->offset, view->length);
  LoadPage();
  ShowWarningControls(view->warnings);
  FitFrameToControl(Control(kFrameId), Control(view->warnings ? kWarningGroupId : kScaleGroupId));
  // Snapshots belong to the record they were taken from.
  ClearUndo(0);
  Control<CGDIPFrame>(kScaleGroupId)->SetText(QString::fromLatin1(view->groupCaption));
  update();
}

void CCfgSystemSensorScaling::ShowWarningControls(bool show) {
  for (int id : cfgsystemsensorscaling::kWarningIds) Control(id)->setVisible(show);
  for (const PageField& f : DeclaredFields())
    if (f.IsField()) {
      Control(f.id)->setVisible(show);
      if (f.labelId) Control(f.labelId)->setVisible(show);
    }
}

// ---- the page contract ----

int CCfgSystemSensorScaling::LoadPage() {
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
  for (const View& v : cfgsystemsensorscaling::kViews) Control(v.id)->update();
  return 1;
}

void CCfgSystemSensorScaling::LoadWarnings() {
  const View& view = Current();
  m_gauge->SetRanges(LimitValue(kSensorMin), LimitValue(kDisplayMin), LimitValue(kCautionMin),
                     LimitValue(kNormalMin), LimitValue(kNormalMax), LimitValue(kCautionMax),
                     LimitValue(kDisplayMax), LimitValue(kSensorMax));
  m_gauge->SetCaption(view.gaugeCaption);
  m_gauge->SetScaleLabel(view.unit);
  // Each limit between its neighbours, the sensor's own between the
  // sensor's absolute limits and the display range.
  auto range = [this](int k, double lo, double hi) { LimitEdit(k)->SetRange(lo, hi); };
  auto v = [this](int k) { return static_cast<double>(LimitValue(k)); };
  range(kSensorMin, view.min, v(kDisplayMax) - 1);
  range(kSensorMax, v(kDisplayMin) + 1, view.max);
  range(kDisplayMin, v(kSensorMin), v(kDisplayMax) - 1);
  range(kDisplayMax, v(kDisplayMin) + 1, v(kSensorMax));
  range(kNormalMin, v(kCautionMin), v(kNormalMax));
  range(kNormalMax, v(kNormalMin), v(kCautionMax));
  range(kCautionMin, v(kSensorMin), v(kNormalMax));
  range(kCautionMax, v(kNormalMax), v(kSensorMax));
  LoadDeclaredFields();
  ShowOffsetUsable();
}

void CCfgSystemSensorScaling::ShowOffsetUsable() {
  // The offset is usable while its box is ticked (the other views' records
  // have no offset: the edit keeps its state there).
  Control<CNumericEdit>(kOffsetId)->Enable(Record().I32(kOffsetEnable) != 0);
}

void CCfgSystemSensorScaling::ShowLimits() {
  // An edit whose range no longer holds its limit keeps the value its range
  // pulled it to: nothing is asked in the middle of an edit or a drag.
  for (int k = 0; k < kLimitCount; ++k) {
    CNumericEdit* edit = LimitEdit(k);
    const double v = LimitValue(k);
    if (v >= edit->GetMinimum() && v <= edit->GetMaximum()) edit->SetValue(v, false);
  }
}

int CCfgSystemSensorScaling::TransferPage(int retrieve) {
  const View* view = FindView(m_nViewId);
  QueueIcfRange(IcfType::System, retrieve, view ? view->offset : 0, view ? view->length : 0);
  return 1;
}

// ---- limits ----

void CCfgSystemSensorScaling::UpdateWarningRanges() {
  const View& view = Current();
  auto range = [this](int k, double lo, double hi) { LimitEdit(k)->SetRange(lo, hi); };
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

void CCfgSystemSensorScaling::OnFieldEdited(const PageField& field, double value) {
  if (field.id == kOffsetId) OnOffsetChanged(value);
  else if (field.kind == PageField::Kind::Check) OnCheck(field.id);
  else OnLimitChanged(field.id, value);
}

void CCfgSystemSensorScaling::OnLimitChanged(int controlId, double value) {
  using cfgsystemsensorscaling::kWalks;
  using cfgsystemsensorscaling::kUp;
  using cfgsystemsensorscaling::kDown;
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

void CCfgSystemSensorScaling::OnOffsetChanged(double value) {
  if (!Current().warnings || !std::isfinite(value)) return;
  StoreDeclaredField(kOffsetId, value, true);
  Commit();
}

void CCfgSystemSensorScaling::OnGaugeChanged() {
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

void CCfgSystemSensorScaling::OnCheck(int controlId) {
  CConfigDoc* doc = GetDocument();
  orv::cfg::ImageRef rec = Record();
  if (!doc || !Current().warnings || !rec.Fits(0, 120)) return;
  auto* box = Control<CGDIPCheckbox>(controlId);
  if (controlId == kSwitchedWarningId || controlId == kSwitchedCautionId) {
    // The switched outputs are shared by every sensor and input that asks
    // for them: the output goes off with the last one.
    const bool warning = controlId == kSwitchedWarningId;
    const std::size_t at = warning ? kSwitchedWarning : kSwitchedCaution;
    std::int32_t flag = rec.I32(at);
    IoItemHeader shared = IoItemAt(doc->Image(IcfType::System), warning ? kWarningOutputItem : kCautionOutputItem);
    const bool stored = warning ? ApplySharedIoEnableA(*box, &flag, shared) : ApplySharedIoEnableB(*box, &flag, shared);
    if (!stored) return;
    rec.SetI32(at, flag);
    Commit();
    return;
  }
  CConfigDlg::OnFieldEdited(*DeclaredField(controlId), box->GetCheck());
  if (controlId == kOffsetEnableId) ShowOffsetUsable();
}

// ---- the breakpoint row ----

long CCfgSystemSensorScaling::OnGridEvent(const GridNotifyInfo& info) {
  if (info.controlId != kGridId) return 0;
  if (info.code == GVN_CELLEDITED) OnCellEdited(info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) Commit();
  return 0;
}

void CCfgSystemSensorScaling::OnCellEdited(int row, int column) {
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
    before[i] = cfgsystemsensorscaling::Working(psi ? KpaToPsig(stored[i]) : stored[i], lo, hi);
  }
  row16 = before;
  const float typed = system_io::ClampField(orv::ParseDouble(m_grid->GetCellText(row, column)), lo, hi);
  const float value = m_grid->EditColumnAxisValue(column, typed, lo, hi, row16.data(), format, 16);
  row16[static_cast<std::size_t>(column)] = value;
  for (std::size_t i = 0; i < 16; ++i) {
    if (static_cast<int>(i) != column && cfgsystemsensorscaling::SameBits(row16[i], before[i])) continue;
    const float v = psi ? PsigToKpa(row16[i]) : row16[i];
    if (std::isfinite(v) && !cfgsystemsensorscaling::SameBits(v, stored[i])) rec.SetF32(4 * i, v);
  }
  m_grid->FormatCellText(row, column, format.c_str(), static_cast<double>(value));
}
