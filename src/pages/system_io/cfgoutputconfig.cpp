#include "pages/system_io/cfgoutputconfig.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "app/workspace/place.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

using page::Place;

namespace cfgoutputconfig {

// The anchors of the definitions topic; every other control gives "#".
struct AnchorRange {
  int first, last;
  const char* anchor;
};
constexpr AnchorRange kAnchorRanges[] = {
    {900, 900, "#PWMTable"},
    {901, 901, "#PWMTableXAxis"},
    {1003, 1003, "#PWMTableXAxis"},
    {902, 902, "#PWMTableYAxis"},
    {1005, 1005, "#PWMTableYAxis"},
    {1047, 1047, "#PWM"},
    {2468, 2468, "#PWM"},
    {1903, 1903, "#InputTriggersSwitch"},
    {1904, 1905, "#InputTriggersSwitchNumber"},
    {1906, 1907, "#InputTriggersSwitchActivate"},
    {1908, 1922, "#InputTriggersSwitchDefinition"},
    {3044, 3048, "#InputTriggersSwitchDefinition"},
    {1931, 1931, "#InputTriggersSensor"},
    {1932, 1932, "#InputTriggersSensorNumber"},
    {1934, 1934, "#InputTriggersSensorNumber"},
    {1933, 1933, "#InputTriggersSensorActivate"},
    {1935, 1935, "#InputTriggersSensorActivate"},
    {1936, 1975, "#InputTriggersSensorDefinition"},
    {2847, 2851, "#InputTriggersSensorDefinition"},
    {1976, 1976, "#LinkedOutputs"},
    {3041, 3041, "#LinkedOutputs"},
    {1977, 1977, "#LinkedOutputsNumber"},
    {1984, 1984, "#LinkedOutputsNumber"},
    {1978, 1978, "#LinkedOutputsActivate"},
    {1985, 1985, "#LinkedOutputsActivate"},
    {1979, 1983, "#LinkedOutputsDefinition"},
    {1986, 1995, "#LinkedOutputsDefinition"},
    {3049, 3053, "#LinkedOutputsDefinition"},
    {2356, 2357, "#PWMType"},
    {2358, 2358, "#PWMFreq"},
    {2361, 2361, "#PWMFreq"},
    {2359, 2359, "#PWMMult"},
    {2362, 2362, "#PWMMult"},
    {2360, 2360, "#PWMDiv"},
    {2363, 2363, "#PWMDiv"},
    {2401, 2402, "#PWMUnits"},
    {2403, 2403, "#PWMXAxis"},
    {2405, 2405, "#PWMXAxis"},
    {2404, 2404, "#PWMYAxis"},
    {2406, 2406, "#PWMYAxis"},
    {3040, 3040, "#InputTriggers"},
    // The page's other controls.
    {1001, 1001, "#"},
    {3500, 3500, "#"},
};
constexpr std::size_t AnchorCount() {
  std::size_t n = 0;
  for (const AnchorRange& r : kAnchorRanges) n += static_cast<std::size_t>(r.last - r.first + 1);
  return n;
}
constexpr std::array<HelpAnchor, AnchorCount()> ExpandAnchors() {
  std::array<HelpAnchor, AnchorCount()> a{};
  std::size_t k = 0;
  for (const AnchorRange& r : kAnchorRanges)
    for (int id = r.first; id <= r.last; ++id) a[k++] = {id, r.anchor};
  return a;
}
constexpr auto kAnchors = ExpandAnchors();

constexpr float kPulseLimit = 128.0f;
constexpr float kDutyLimit = 100.0f;
// Built-in sources offered for sensor triggers and axes.
constexpr std::int32_t kRightAfr = 221;
constexpr std::int32_t kAverageAfr = 222;
constexpr std::int32_t kLineTemp = 232;
constexpr std::int32_t kSensorStyles = IO_STYLE_5VOLT | IO_STYLE_20VOLT | IO_STYLE_THERMISTOR |
                                       IO_STYLE_DIGITAL_SPEED | IO_STYLE_IPU_SPEED | IO_STYLE_PWM_PLUS |
                                       IO_STYLE_PWM_MINUS;
static_assert(kSensorStyles == 0x667);

// Page geometry.
constexpr int kLabelX = 16, kLabelW = 196;
constexpr int kRowPitch = 28;
constexpr QRect kTablePlace(96, 156, 16 * 52, 16 * 25);
constexpr QRect kYAxisPlace(44, 156, 50, 16 * 25);
constexpr QRect kXAxisPlace(96, 558, 16 * 52, 24);

QComboBox* NewCombo(QWidget* parent, int id, const QRect& rect, std::initializer_list<const char*> items) {
  auto* combo = Place(new CComboBoxNoScroll(parent), id, rect);
  for (const char* item : items) combo->addItem(QString::fromLatin1(item));
  combo->setCurrentIndex(-1);
  return combo;
}

// Selects a stored index when it names an item, else nothing.
void SelectIndex(QComboBox* combo, std::int32_t index) {
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? static_cast<int>(index) : -1);
}

// Every "%" of a unit doubled, so that it prints as itself after a format.
std::string EscapePercent(const std::string& text) {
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
  if (std::isnan(v)) return lo;
  return static_cast<float>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

using Page = CCfgOutputConfig;

// The numeric fields of the output's record: each sensor row's activation
// and deactivation (ranged by the row's source as it changes) and the PWM
// settings.
constexpr auto kOutputFields = [] {
  std::array<PageField, 2 * Page::kRows + 3> f{};
  for (std::size_t k = 0; k < Page::kRows; ++k) {
    f[2 * k] = PageField::Number(Page::kSensorOnFirst + static_cast<int>(k), output_record::kSensorOn + 4 * k, 0, 100,
                                 0.1f, "%.1f");
    f[2 * k + 1] = PageField::Number(Page::kSensorOffFirst + static_cast<int>(k), output_record::kSensorOff + 4 * k, 0,
                                     100, 0.1f, "%.1f");
  }
  constexpr auto kSigned = PageField::Type::I32;
  f[2 * Page::kRows] = PageField::Number(Page::kFrequencyId, output_record::kPwmFrequency, 1, 1000, 1, "%.0f", kSigned);
  f[2 * Page::kRows + 1] =
      PageField::Number(Page::kMultiplierId, output_record::kPwmMultiplier, 1, 10, 1, "%.0f", kSigned);
  f[2 * Page::kRows + 2] = PageField::Number(Page::kDividerId, output_record::kPwmDivider, 1, 240, 1, "%.0f", kSigned);
  return f;
}();
constexpr auto kSensorPointIds = [] {
  std::array<int, 2 * Page::kRows> ids{};
  for (std::size_t k = 0; k < 2 * Page::kRows; ++k) ids[k] = kOutputFields[k].id;
  return ids;
}();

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
  DeclareFields(IcfType::InputsOutputs, kOutputFields);
  SetOutputIndex(0);
  m_frame = Place(new CBGFrame(this), kFrameId, QRect(2, 2, 1018, 700));
  m_viewTriggers = Place(new CGDIPCfgButton(this, QStringLiteral("Input Triggers")), kTriggersView,
                         QRect(16, 8, 140, 26));
  m_viewLinked = Place(new CGDIPCfgButton(this, QStringLiteral("Linked Outputs")), kLinkedView,
                       QRect(166, 8, 140, 26));
  m_viewPwm = Place(new CGDIPCfgButton(this, QStringLiteral("PWM Setup")), kPwmView, QRect(316, 8, 140, 26));
  for (CGDIPCfgButton* b : {m_viewTriggers, m_viewLinked, m_viewPwm}) {
    b->SetControlId(orv::ControlId(b));
    const int id = orv::ControlId(b);
    connect(b, &CGDIPCfgButton::command, this, [this, id] { ShowView(id); });
  }
  m_name = Place(new CGDIPGlowLabel(this, QStringLiteral("OUTPUT NAME")), kNameId, QRect(480, 8, 400, 26));
  BuildListGroup(List::Switched, 40);
  BuildListGroup(List::Sensor, 256);
  BuildListGroup(List::Linked, 40);
  BuildPwmGroup();
  SetPlaceholderRect(kPlaceTable, kTablePlace);
  SetPlaceholderRect(kPlaceYAxis, kYAxisPlace);
  SetPlaceholderRect(kPlaceXAxis, kXAxisPlace);
  m_frame->lower();
}

CCfgOutputConfig::~CCfgOutputConfig() = default;

CConfigDlg* CCfgOutputConfig::Create(int pageId, cfgpage::PageArgument) {
  auto* page = new CCfgOutputConfig();
  page->SetOutputIndex(pageId - kFirstPageId);
  return page;
}

void CCfgOutputConfig::SetOutputIndex(int index) {
  m_nOutput = std::clamp(index, 0, kIoOutputCount - 1);
  SetFieldRecord(OutputRecordOffset(m_nOutput), output_record::kSize);
}

OutputRecord CCfgOutputConfig::Record() const {
  CConfigDoc* doc = GetDocument();
  return doc ? doc->Output(m_nOutput) : OutputRecord({});
}

CCfgOutputConfig::ListGroup& CCfgOutputConfig::Group(List list) {
  return list == List::Switched ? m_switched : list == List::Sensor ? m_sensor : m_linked;
}

// ---- building the controls ----

void CCfgOutputConfig::BuildListGroup(List list, int top) {
  ListGroup& g = Group(list);
  struct Ids {
    int frame, number, count, combination, sentence, label, source, is, choice;
    const char* caption;
    const char* sentenceText;
  };
  const Ids ids = list == List::Switched
                      ? Ids{kSwitchedFrameId, 1905, kSwitchedCountId, kSwitchedCombinationId, kSwitchedSentenceId,
                            1913, kSwitchedSourceFirst, 1918, kSwitchedStateFirst, "SWITCHED INPUT TRIGGERS",
                            "Switched input(s) will activate switched output when enabled"}
                  : list == List::Sensor
                      ? Ids{kSensorFrameId, 1934, kSensorCountId, kSensorCombinationId, kSensorSentenceId, 1951,
                            kSensorSourceFirst, 1956, kSensorDirectionFirst, "SENSOR INPUT TRIGGERS",
                            "Sensor input(s) will activate switched output when enabled"}
                      : Ids{kLinkedFrameId, 1984, kLinkedCountId, kLinkedCombinationId, kLinkedSentenceId, 1986,
                            kLinkedSourceFirst, 1991, kLinkedStateFirst, "LINKED OUTPUTS",
                            "Linked output(s) will activate switched output when enabled"};
  g.frame = Place(new CGDIPFrame(this, QString::fromLatin1(ids.caption)), ids.frame,
                  QRect(10, top, 1004, 62 + kRows * kRowPitch));
  const int head = top + 24;
  g.numberLabel = Place(new CGDIPGlowLabel(this, QStringLiteral("Number")), ids.number, QRect(kLabelX, head, 80, 22));
  g.count = NewCombo(this, ids.count, QRect(100, head, 56, 22), {"0", "1", "2", "3", "4", "5"});
  g.combination = NewCombo(this, ids.combination, QRect(170, head, 80, 22), {"Single", "All"});
  g.sentence = Place(new CGDIPGlowLabel(this, QString::fromLatin1(ids.sentenceText)), ids.sentence,
                     QRect(258, head, 480, 22));
  connect(g.count, &QComboBox::activated, this, [this, list] { OnCountChanged(list); });
  connect(g.combination, &QComboBox::activated, this, [this, list] { OnCombinationChanged(list); });
  const bool sensor = list == List::Sensor;
  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const int y = head + 32 + k * kRowPitch;
    g.label[i] = Place(new CGDIPGlowLabel(this, QStringLiteral("This output will activate when")), ids.label + k,
                       QRect(kLabelX, y, kLabelW, 22));
    g.source[i] = NewCombo(this, ids.source + k, QRect(216, y, sensor ? 150 : 200, 22), {});
    g.is[i] = Place(new CGDIPGlowLabel(this, QStringLiteral("is")), ids.is + k,
                    QRect(sensor ? 370 : 420, y, 20, 22));
    if (sensor)
      g.choice[i] = NewCombo(this, ids.choice + k, QRect(394, y, 72, 22), {"Above", "Below"});
    else
      g.choice[i] = NewCombo(this, ids.choice + k, QRect(444, y, 100, 22), {"Disabled", "Enabled"});
    connect(g.source[i], &QComboBox::activated, this, [this, list, k] { OnSourceChanged(list, k); });
    connect(g.choice[i], &QComboBox::activated, this, [this, list, k] { OnChoiceChanged(list, k); });
    if (!sensor) continue;
    m_on[i] = Place(new CNumericEdit(this, kSensorOnFirst + k), kSensorOnFirst + k, QRect(470, y, 88, 22));
    m_secondary[i] = Place(new CGDIPCheckbox(this, QStringLiteral("Enable Secondary Deactivation")),
                           kSensorSecondaryFirst + k, QRect(562, y + 1, 186, 20));
    m_secondary[i]->SetControlId(kSensorSecondaryFirst + k);
    m_andDeactivate[i] = Place(new CGDIPGlowLabel(this, QStringLiteral("and deactivate at")),
                               kSensorAndDeactivateFirst + k, QRect(750, y, 104, 22));
    m_off[i] = Place(new CNumericEdit(this, kSensorOffFirst + k), kSensorOffFirst + k, QRect(856, y, 80, 22));
    m_mode[i] = Place(new CGDIPLabel(this, QStringLiteral("Mode")), kSensorModeFirst + k, QRect(938, y, 74, 22));
    // The sensor row is the widest: its parts sit side by side at the
    // widths their texts need, the mode text taking what is left.
    for (CGDIPGlowLabel* l : {g.label[i], g.is[i], m_andDeactivate[i]}) {
      l->m_nFontSize = 8;
      l->m_bGlowOn = false;
    }
    int x = kLabelX;
    auto next = [&](QWidget* w, int width) {
      w->setGeometry(x, w == m_secondary[i] ? y + 1 : y, width, w == m_secondary[i] ? 20 : 22);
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
    m_mode[i]->setGeometry(x, y, std::max(60, 1010 - x), 22);
    connect(m_secondary[i], &CGDIPCheckbox::command, this, [this, k] { OnSecondaryClicked(k); });
    for (CNumericEdit* e : {m_on[i], m_off[i]})
      connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
  }
}

void CCfgOutputConfig::BuildPwmGroup() {
  m_pwmFrame = Place(new CGDIPFrame(this, QStringLiteral("PWM SETUP")), kPwmFrameId, QRect(10, 40, 1004, 578));
  const std::array<std::pair<int, QRect>, 7> labels = {{
      {2357, QRect(kLabelX, 66, 90, 22)},
      {kFrequencyLabelId, QRect(kLabelX, 94, 90, 22)},
      {kMultiplierLabelId, QRect(kLabelX, 94, 90, 22)},
      {kDividerLabelId, QRect(kLabelX, 122, 90, 22)},
      {2402, QRect(270, 66, 96, 22)},
      {2405, QRect(560, 66, 60, 22)},
      {2406, QRect(560, 94, 60, 22)},
  }};
  const char* texts[7] = {"Type", "Frequency", "Multiplier", "Divider", "Table Units", "X Axis", "Y Axis"};
  for (std::size_t i = 0; i < labels.size(); ++i)
    m_pwmLabels[i] = Place(new CGDIPGlowLabel(this, QString::fromLatin1(texts[i])), labels[i].first, labels[i].second);
  m_pwmType = NewCombo(this, kPwmTypeId, QRect(110, 66, 140, 22), {"RPM Derived", "Fixed"});
  m_frequency = Place(new CNumericEdit(this, kFrequencyId), kFrequencyId, QRect(110, 94, 140, 22));
  m_multiplier = Place(new CNumericEdit(this, kMultiplierId), kMultiplierId, QRect(110, 94, 140, 22));
  m_divider = Place(new CNumericEdit(this, kDividerId), kDividerId, QRect(110, 122, 140, 22));
  m_units = NewCombo(this, kUnitsId, QRect(370, 66, 170, 22), {"Pulsewidth (msec)", "Duty Cycle (%)"});
  m_xSource = NewCombo(this, kXSourceId, QRect(624, 66, 180, 22), {});
  m_ySource = NewCombo(this, kYSourceId, QRect(624, 94, 180, 22), {});
  m_yTitle = Place(new CGDIPLabel(this, QStringLiteral("Y")), kYTitleId, QRect(16, 156, 26, kYAxisPlace.height()));
  m_xTitle = Place(new CGDIPLabel(this, QStringLiteral("X")), kXTitleId,
                   QRect(kXAxisPlace.left(), kXAxisPlace.bottom() + 4, kXAxisPlace.width(), 22));
  connect(m_pwmType, &QComboBox::activated, this, [this] { OnPwmTypeChanged(); });
  connect(m_units, &QComboBox::activated, this, [this] { OnUnitsChanged(); });
  connect(m_xSource, &QComboBox::activated, this, [this] { OnAxisSourceChanged(true); });
  connect(m_ySource, &QComboBox::activated, this, [this] { OnAxisSourceChanged(false); });
  for (CNumericEdit* e : {m_frequency, m_multiplier, m_divider})
    connect(e, &CNumericEdit::nenChanged, this, [this](int id, double v) { OnNumericChanged(id, v); });
}

bool CCfgOutputConfig::OnInitDialog() {
  CConfigDlg::OnInitDialog();
  const ConstOutputRecord out = Record();
  m_viewPwm->setVisible(IsPwmStyle(out.Style()));
  SetupHeadingLabel(*m_name, orv::FromAnsi(orv::SafeName(out.Name())), orv::StringAlignmentNear);
  for (ListGroup* g : {&m_switched, &m_sensor, &m_linked}) {
    g->frame->SetText(g->frame->GetText());
    SetupTextLabel(*g->numberLabel, g->numberLabel->GetText(), orv::StringAlignmentFar);
    SetupTextLabel(*g->sentence, g->sentence->GetText(), orv::StringAlignmentNear);
    for (int k = 0; k < kRows; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      SetupTextLabel(*g->label[i], g->label[i]->GetText(), orv::StringAlignmentFar);
      SetupTextLabel(*g->is[i], g->is[i]->GetText(), orv::StringAlignmentNear);
    }
  }
  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    SetupTextLabel(*m_andDeactivate[i], m_andDeactivate[i]->GetText(), orv::StringAlignmentNear);
    m_mode[i]->m_nFontSize = 8;
    m_mode[i]->m_nAlign = orv::StringAlignmentNear;
    m_mode[i]->SetText(QStringLiteral("Mode"));
  }
  for (CGDIPGlowLabel* l : m_pwmLabels) SetupTextLabel(*l, l->GetText(), orv::StringAlignmentFar);
  SetupDeclaredFields();
  m_yTitle->SetText(QString());
  m_yTitle->m_fAngle = 90.0f;
  m_yTitle->ResetBuffers();
  m_xTitle->SetText(QString());
  FillSourceCombos();
  CreateGrids();
  ShowView(kTriggersView);
  return true;
}

void CCfgOutputConfig::FillSourceCombos() {
  CConfigDoc* doc = GetDocument();
  if (!doc) return;
  const CIOMgr& io = doc->IoMgr();
  auto fill = [](QComboBox* combo, const std::vector<std::pair<std::string, std::int32_t>>& items) {
    combo->clear();
    for (const auto& [name, id] : items) combo->addItem(orv::FromAnsi(name), id);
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
  fill(m_xSource, sensor);
  fill(m_ySource, sensor);
}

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
  if (buttonId == kPwmView && !IsPwmStyle(Record().Style())) return;
  m_nViewId = buttonId;
  ApplyVisibility();
  LoadPage();
  QWidget* lowest = buttonId == kTriggersView ? static_cast<QWidget*>(m_sensor.frame)
                    : buttonId == kLinkedView ? static_cast<QWidget*>(m_linked.frame)
                                              : static_cast<QWidget*>(m_xTitle);
  FitFrameToControl(m_frame, lowest);
}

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
  SelectIndex(m_switched.combination, out.Bytes().I32(output_record::kSwitchedSetting));
  SelectIndex(m_sensor.combination, out.Bytes().I32(output_record::kSensorSetting));
  SelectIndex(m_linked.combination, out.Bytes().I32(output_record::kLinkedSetting));
  for (int k = 0; k < kRows; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    SelectComboItemByData(m_switched.source[i], out.SwitchedTrigger(k));
    SelectIndex(m_switched.choice[i], out.SwitchedState(k));
    ReRangeSensorRow(k, out.SensorTrigger(k));
    UpdateModeText(k);
    SelectComboItemByData(m_sensor.source[i], out.SensorTrigger(k));
    SelectIndex(m_sensor.choice[i], out.SensorDirection(k));
    m_secondary[i]->SetCheck(Record().SensorSecondary(k) != 0);
    SelectComboItemByData(m_linked.source[i], out.LinkedOutput(k));
    SelectIndex(m_linked.choice[i], out.LinkedState(k));
  }
  LoadDeclaredFields(kSensorPointIds);
  const bool pwm = IsPwmStyle(out.Style());
  m_viewPwm->setVisible(pwm);
  if (pwm) {
    SelectIndex(m_pwmType, out.PwmType());
    SelectIndex(m_units, out.PwmUnit());
    LoadDeclaredFields({kFrequencyId, kMultiplierId, kDividerId});
    SelectComboItemByData(m_xSource, Record().PwmXSource());
    SelectComboItemByData(m_ySource, Record().PwmYSource());
    ReloadGrids();
  }
  // What arrived from the ECU may have other counts and types.
  ApplyVisibility();
  for (CGDIPCfgButton* b : {m_viewTriggers, m_viewLinked, m_viewPwm}) b->update();
  return 1;
}

int CCfgOutputConfig::OnConfigNotify(int hint) {
  if (!IsRetrieveHint(hint, IcfType::InputsOutputs)) return 0;
  FillSourceCombos();
  return LoadPage();
}

int CCfgOutputConfig::TransferPage(int retrieve) {
  QueueIcfRange(IcfType::InputsOutputs, retrieve, static_cast<std::uint32_t>(OutputRecordOffset(m_nOutput)),
                static_cast<std::uint32_t>(output_record::kSize));
  return 1;
}

// ---- sensor rows ----

const char* CCfgOutputConfig::ModeText(std::int32_t direction, float activation, float deactivation) {
  const bool above = activation > deactivation;
  if (direction == 1) return above ? "Range Mode" : "Hysteresis Mode";
  return above ? "Hysteresis Mode" : "Range Mode";
}

std::string CCfgOutputConfig::SourceFormat(std::int32_t source) const {
  CConfigDoc* doc = GetDocument();
  return SafeValueFormat(doc ? doc->IoMgr().GetSourceFormat(source) : std::string("%.0f"));
}

void CCfgOutputConfig::ReRangeSensorRow(int k, std::int32_t source) {
  CConfigDoc* doc = GetDocument();
  if (!doc || k < 0 || k >= kRows) return;
  const CIOMgr& io = doc->IoMgr();
  const std::string format = SourceFormat(source);
  const std::string display = format + " " + EscapePercent(io.GetSourceUnits(source));
  const double min = io.GetSourceMin(source);
  const double max = io.GetSourceMax(source);
  const double step = io.GetSourceStep(source);
  for (CNumericEdit* e : {m_on[static_cast<std::size_t>(k)], m_off[static_cast<std::size_t>(k)]})
    e->SetParameters(min, max, step, display, format);
}

void CCfgOutputConfig::UpdateModeText(int k) {
  if (k < 0 || k >= kRows) return;
  const ConstOutputRecord out = Record();
  m_mode[static_cast<std::size_t>(k)]->SetText(
      QString::fromLatin1(ModeText(out.SensorDirection(k), out.SensorOn(k), out.SensorOff(k))));
}

// ---- handlers ----

void CCfgOutputConfig::OnCountChanged(List list) {
  OutputRecord out = Record();
  if (!out.IsValid()) return;
  const int count = std::clamp(Group(list).count->currentIndex(), 0, kRows);
  if (list == List::Switched) out.SetSwitchedTriggerCount(count);
  else if (list == List::Sensor) out.SetSensorTriggerCount(count);
  else out.SetLinkedOutputCount(count);
  ApplyVisibility();
  OnChanged(m_nViewId);
}

void CCfgOutputConfig::OnCombinationChanged(List list) {
  OutputRecord out = Record();
  const int index = Group(list).combination->currentIndex();
  if (!out.IsValid() || index < 0) return;
  const std::size_t at = list == List::Switched ? output_record::kSwitchedSetting
                         : list == List::Sensor ? output_record::kSensorSetting
                                                : output_record::kLinkedSetting;
  out.Bytes().SetI32(at, index);
  OnChanged(m_nViewId);
}

void CCfgOutputConfig::OnSourceChanged(List list, int k) {
  OutputRecord out = Record();
  QComboBox* combo = Group(list).source[static_cast<std::size_t>(k)];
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
  OnChanged(m_nViewId);
}

void CCfgOutputConfig::OnChoiceChanged(List list, int k) {
  OutputRecord out = Record();
  const int index = Group(list).choice[static_cast<std::size_t>(k)]->currentIndex();
  if (!out.IsValid() || index < 0) return;
  if (list == List::Switched) {
    out.SetSwitchedState(k, index);
  } else if (list == List::Linked) {
    out.SetLinkedState(k, index);
  } else {
    out.SetSensorDirection(k, index);
    UpdateModeText(k);
  }
  OnChanged(m_nViewId);
}

void CCfgOutputConfig::OnSecondaryClicked(int k) {
  OutputRecord out = Record();
  if (!out.IsValid() || k < 0 || k >= kRows) return;
  out.SetSensorSecondary(k, m_secondary[static_cast<std::size_t>(k)]->GetCheck() ? 1 : 0);
  ApplyVisibility();
  OnChanged(m_nViewId);
}

void CCfgOutputConfig::OnNumericChanged(int controlId, double value) {
  if (!Record().IsValid() || !StoreDeclaredField(controlId, value)) return;
  if (controlId >= kSensorOnFirst && controlId < kSensorOnFirst + kRows) UpdateModeText(controlId - kSensorOnFirst);
  if (controlId >= kSensorOffFirst && controlId < kSensorOffFirst + kRows) UpdateModeText(controlId - kSensorOffFirst);
  OnChanged(m_nViewId);
}

void CCfgOutputConfig::OnPwmTypeChanged() {
  OutputRecord out = Record();
  const int index = m_pwmType->currentIndex();
  if (!out.IsValid() || index < 0) return;
  out.SetPwmType(index);
  ApplyVisibility();
  OnChanged(m_nViewId);
}

bool CCfgOutputConfig::IsDuty() const { return Record().PwmUnit() != 0; }

void CCfgOutputConfig::OnUnitsChanged() {
  OutputRecord out = Record();
  const int index = m_units->currentIndex();
  if (!out.IsValid() || index < 0) return;
  out.SetPwmUnit(index);
  const float limit = IsDuty() ? kDutyLimit : kPulseLimit;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) out.SetPwmCell(y, x, ClampFinite(out.PwmCell(y, x), -limit, limit));
  ReloadGrids();
  OnChanged(m_nViewId);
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
      const float v = static_cast<float>(min + k * (max - min) / 15.0);
      if (!std::isfinite(v)) continue;
      if (xAxis) out.SetPwmXAxis(k, v);
      else out.SetPwmYAxis(k, v);
    }
  }
  ReloadGrids();
  OnChanged(m_nViewId);
}

// ---- grids ----

void CCfgOutputConfig::ReloadGrids() {
  CConfigDoc* doc = GetDocument();
  if (!doc || !m_grid || !m_xAxis || !m_yAxis) return;
  const ConstOutputRecord out = Record();
  const CIOMgr& io = doc->IoMgr();
  const bool duty = IsDuty();
  m_grid->m_fClearValue = duty ? -kDutyLimit : -kPulseLimit;
  const std::string xFormat = SourceFormat(out.PwmXSource());
  const std::string yFormat = SourceFormat(out.PwmYSource());
  for (int r = 0; r < 16; ++r)
    m_yAxis->FormatCellText(r, 0, yFormat.c_str(), static_cast<double>(out.PwmYAxis(15 - r)));
  for (int c = 0; c < 16; ++c) m_xAxis->FormatCellText(0, c, xFormat.c_str(), static_cast<double>(out.PwmXAxis(c)));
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
  if (id < kTableGridId || id > kYAxisGridId) return 0;
  if (info.code == GVN_CELLEDITED) OnCellEdited(id, info.row, info.column);
  else if (info.code == GVN_TABLECHANGED) OnChanged(m_nViewId);
  return 0;
}

void CCfgOutputConfig::OnCellEdited(int controlId, int row, int column) {
  CConfigDoc* doc = GetDocument();
  OutputRecord out = Record();
  if (!doc || !out.IsValid() || !m_grid || !m_xAxis || !m_yAxis) return;
  if (IsUndoCapture(0)) SaveUndoState(controlId);
  const CIOMgr& io = doc->IoMgr();
  if (controlId == kTableGridId) {
    if (row < 0 || row > 15 || column < 0 || column > 15) return;
    const bool duty = IsDuty();
    const float limit = duty ? kDutyLimit : kPulseLimit;
    const float v = ClampFinite(orv::ParseDouble(m_grid->GetCellText(row, column)), -limit, limit);
    m_grid->FormatCellText(row, column, duty ? "%.1f" : "%.2f", static_cast<double>(v));
    out.SetPwmCell(15 - row, column, v);
    return;
  }
  const bool xAxis = controlId == kXAxisGridId;
  const int k = xAxis ? column : 15 - row;
  if (k < 0 || k > 15) return;
  CGridCtrl3D* grid = xAxis ? m_xAxis.data() : m_yAxis.data();
  const std::int32_t source = xAxis ? out.PwmXSource() : out.PwmYSource();
  const std::string format = SourceFormat(source);
  float min = io.GetSourceMin(source);
  float max = io.GetSourceMax(source);
  if (!std::isfinite(min) || !std::isfinite(max)) min = max = 0.0f;
  if (max < min) std::swap(min, max);
  const float typed = ClampFinite(orv::ParseDouble(grid->GetCellText(row, column)), min, max);
  std::array<float, 16> axis = ReadAxis(out, xAxis);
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

// ---- undo: the table and both axes in the 31-wide layout ----

namespace cfgoutputconfig {
constexpr std::size_t kSnapYAxis = 0;
constexpr std::size_t kSnapXAxis = 124;
constexpr std::size_t kSnapRows = 248;
constexpr std::size_t kSnapStride = 124;
}  // namespace cfgoutputconfig

void CCfgOutputConfig::SaveUndoState(int) {
  const ConstOutputRecord out = Record();
  if (!out.IsValid()) return;
  UndoSnapshot snapshot;
  std::uint8_t* s = snapshot.Bytes();
  const std::uint8_t* b = out.Bytes().data();
  std::memcpy(s + kSnapYAxis, b + output_record::kPwmYAxis, 64);
  std::memcpy(s + kSnapXAxis, b + output_record::kPwmXAxis, 64);
  for (std::size_t y = 0; y < 16; ++y)
    std::memcpy(s + kSnapRows + kSnapStride * y, b + output_record::kPwmTable + 64 * y, 64);
  PushUndoSnapshot(0, snapshot);
}

void CCfgOutputConfig::UndoLast(int) {
  OutputRecord out = Record();
  UndoSnapshot snapshot;
  if (!out.IsValid() || !PopUndoSnapshot(0, snapshot)) return;
  const std::uint8_t* s = snapshot.Bytes();
  std::uint8_t* b = out.Bytes().data();
  std::memcpy(b + output_record::kPwmYAxis, s + kSnapYAxis, 64);
  std::memcpy(b + output_record::kPwmXAxis, s + kSnapXAxis, 64);
  for (std::size_t y = 0; y < 16; ++y)
    std::memcpy(b + output_record::kPwmTable + 64 * y, s + kSnapRows + kSnapStride * y, 64);
  ReloadGrids();
  OnChanged(m_nViewId);
}
