/*
 * Edits the ECU's onboard logging fields in the document's System image. InitDialog sets up ranges
 * and lists, then loads the stored values; the change handlers show only the controls that fit the
 * start method and log type, and give the trigger point the range and unit of the selected input.
 * The image is written only in OnOK, so Cancel changes nothing. The order in InitDialog matters: a
 * range must be in place before its value is clamped to it, and m_initializing holds back the
 * trigger input handler while its list is half filled.
 */
#include "dialogs/configdoc/dlgdatalogconfig.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "shared/dialogs/combodata.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/numeric_edit.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/okcancelrow.h"
#include "platform/core/safe_name.h"

namespace {

constexpr unsigned kEditStyle = NES_POPUPBUTTON | NES_VALUEBAR | NES_NOTIFYWHILEDRAGGING;
constexpr int kRangeBarHeight = 6;

// Electrical kinds an input or output needs to trigger a log.
constexpr std::int32_t kTriggerStyles = IO_STYLE_PLUS12V | IO_STYLE_GROUND | IO_STYLE_5VOLT | IO_STYLE_20VOLT |
                                        IO_STYLE_THERMISTOR | IO_STYLE_DIGITAL_SPEED | IO_STYLE_IPU_SPEED |
                                        IO_STYLE_PWM_PLUS | IO_STYLE_PWM_MINUS;
// FillTriggerInputs lists the built-in sources up to this id without a condition and adds
// kBuiltInLast separately.
constexpr std::int32_t kLastListedBuiltIn = 231;  // 232 needs the Transmission ICF

// An id of 0 makes a plain caption without a control id.
QLabel* Label(const char* text, int id, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  if (id) orv::SetControlId(label, id);
  return label;
}

// The order of the items is part of the stored format, because the index itself goes into the
// image. Reordering or inserting items would change the meaning of values already stored.
QComboBox* Combo(std::initializer_list<const char*> items, int id, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  for (const char* item : items) combo->addItem(QString::fromLatin1(item));
  orv::SetControlId(combo, id);
  return combo;
}

// A value read from the image, held inside the edit's range so that opening
// the dialog never asks about a stored value.
double InRange(const CNumericEdit* edit, double value) {
  // The edit's range must be set first. For the logging rate, with a range of 1 to 100, a stored 0
  // shows as 1 and a stored 500 as 100; pressing OK then stores the shown value.
  return std::clamp(value, edit->GetMinimum(), edit->GetMaximum());
}

// Selects the stored index; a word outside the list leaves no selection.
void SelectStoredIndex(QComboBox* combo, std::int32_t stored) {
  // In a list of three, a stored 2 selects the last item, while 3 or -1 selects nothing.
  combo->setCurrentIndex(stored >= 0 && stored < combo->count() ? stored : -1);
}

// Every "%" of a unit text doubled, so that it prints as itself.
std::string EscapePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

CDlgDatalogConfig::CDlgDatalogConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgDatalogConfig"));
  setWindowTitle(QStringLiteral("ECU Onboard Logging Setup"));

  // "Triggered" has to stay at index 1, which kTriggered stands for.
  m_startMethod = Combo({"Immediate", "Triggered", "Deactivate"}, IDC_START_METHOD, this);
  m_rateLabel = Label("Logging Rate", IDC_LOGGING_RATE_LABEL, this);
  m_rate = new CNumericEdit(this, IDC_LOGGING_RATE);
  orv::SetControlId(m_rate, IDC_LOGGING_RATE);
  m_maxTime = new CNumericEdit(this, IDC_MAX_LOG_TIME);
  orv::SetControlId(m_maxTime, IDC_MAX_LOG_TIME);
  m_triggerInputLabel = Label("Trigger Input", IDC_TRIGGER_INPUT_LABEL, this);
  m_triggerInput = new QComboBox(this);
  orv::SetControlId(m_triggerInput, IDC_TRIGGER_INPUT);
  m_comparisonLabel = Label("Is", IDC_COMPARISON_LABEL, this);
  m_comparison = Combo({"Less Than", "Greater Than"}, IDC_COMPARISON, this);
  m_triggerPointLabel = Label("Trigger Point", IDC_TRIGGER_POINT_LABEL, this);
  m_triggerPoint = new CNumericEdit(this, IDC_TRIGGER_POINT);
  orv::SetControlId(m_triggerPoint, IDC_TRIGGER_POINT);
  m_logTypeLabel = Label("Log Type", IDC_LOG_TYPE_LABEL, this);
  // "System Log" has to stay at index 1, which kSystemLog stands for.
  m_logType = Combo({"Normal Data Log", "System Log"}, IDC_LOG_TYPE, this);

  auto* grid = new QGridLayout;
  // The row number moves on with the second widget of each pair, so a caption and its control
  // share a row.
  int r = 0;
  grid->addWidget(Label("Start Method", 0, this), r, 0);
  grid->addWidget(m_startMethod, r++, 1);
  grid->addWidget(m_rateLabel, r, 0);
  grid->addWidget(m_rate, r++, 1);
  grid->addWidget(Label("Max Log Time", 0, this), r, 0);
  grid->addWidget(m_maxTime, r++, 1);
  grid->addWidget(m_triggerInputLabel, r, 0);
  grid->addWidget(m_triggerInput, r++, 1);
  grid->addWidget(m_comparisonLabel, r, 0);
  grid->addWidget(m_comparison, r++, 1);
  grid->addWidget(m_triggerPointLabel, r, 0);
  grid->addWidget(m_triggerPoint, r++, 1);
  grid->addWidget(m_logTypeLabel, r, 0);
  grid->addWidget(m_logType, r++, 1);
  grid->setColumnStretch(1, 1);

  const orv::OkCancelRow okCancel = orv::MakeOkCancelRow(this, IDC_OK, IDC_CANCEL);
  m_ok = okCancel.ok;
  m_cancel = okCancel.cancel;
  QDialogButtonBox* buttons = okCancel.buttons;

  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addWidget(buttons);

  // Changes of value need no action until OK.
  connect(m_startMethod, &QComboBox::currentIndexChanged, this, &CDlgDatalogConfig::OnStartMethodChange);
  connect(m_logType, &QComboBox::currentIndexChanged, this, &CDlgDatalogConfig::OnLogTypeChange);
  // This signal also fires while the list is being cleared and filled; OnTriggerInputChange
  // returns early then.
  connect(m_triggerInput, &QComboBox::currentIndexChanged, this, &CDlgDatalogConfig::OnTriggerInputChange);
  connect(m_ok, &QPushButton::clicked, this, &CDlgDatalogConfig::OnOK);
}

CDlgDatalogConfig::~CDlgDatalogConfig() = default;

int CDlgDatalogConfig::DoModalForDoc(CConfigDoc* doc) {
  m_pDoc = doc;
  InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

// Lists the folder's own inputs and outputs first, then the built-in sources. The source id is
// kept as item data, since an item's position depends on what the folder has enabled.
void CDlgDatalogConfig::FillTriggerInputs() {
  m_triggerInput->clear();
  if (!m_pDoc) return;
  const CIOMgr& io = m_pDoc->IoMgr();
  std::vector<IoItemHeader> items;
  io.CollectIcfIo(items, true, true);
  for (const IoItemHeader& item : items) {
    // An item is listed only if it is enabled and has at least one of the trigger styles.
    if (item.Enable() == 0 || (item.Style() & kTriggerStyles) == 0) continue;
    m_triggerInput->addItem(orv::FromAnsi(orv::SafeName(item.Name())), item.SourceId());
  }
  for (std::int32_t id = source_id::kBuiltInFirst; id <= kLastListedBuiltIn; ++id)
    m_triggerInput->addItem(orv::FromAnsi(io.GetSourceName(id)), id);
  if (m_pDoc->IsIcfPresent(IcfType::Transmission))
    m_triggerInput->addItem(orv::FromAnsi(io.GetSourceName(source_id::kBuiltInLast)), source_id::kBuiltInLast);
  // Qt selects the first item added to an empty combo box. Clearing that keeps an input the user
  // never chose from being taken for the stored one.
  m_triggerInput->setCurrentIndex(-1);
}

void CDlgDatalogConfig::InitDialog() {
  m_initializing = true;
  m_rate->Setup(kEditStyle, 1, 100, 1, "%.0f FPS", "%.0f");
  m_rate->SetRangeBarHeight(kRangeBarHeight);
  m_maxTime->Setup(kEditStyle, 0, 100000, 1, "%.0f sec", "%.0f");
  m_maxTime->SetRangeBarHeight(kRangeBarHeight);
  // This wide range only serves until an input is selected; OnTriggerInputChange then replaces it
  // with the range of that source.
  m_triggerPoint->Setup(kEditStyle, 0, 100000, 1, "%.0f", "%.0f");
  m_triggerPoint->SetRangeBarHeight(kRangeBarHeight);
  FillTriggerInputs();
  m_initializing = false;
  // Without a document the controls have their ranges and lists but no loaded values.
  if (!m_pDoc) return;

  const orv::cfg::ImageView sys = std::as_const(*m_pDoc).Image(IcfType::System);
  // A stored choice outside a list leaves that list without a selection.
  SelectStoredIndex(m_startMethod, sys.I32(kStartMethod));
  SelectStoredIndex(m_logType, sys.I32(kLogType));
  m_rate->SetValue(InRange(m_rate, sys.U32(kLoggingRate)), false);
  m_maxTime->SetValue(InRange(m_maxTime, sys.U32(kMaxLogTime)), false);
  // Selecting the trigger input sets the trigger point's range and formats.
  if (SelectComboItemByData(m_triggerInput, sys.I32(kTriggerInput)) >= 0) OnTriggerInputChange();
  // Clamped only after the input's range is in place: with an input that runs from 0 to 20, a
  // stored 35 becomes 20. If the stored input is not in the list, the range of 0 to 100000 set
  // above still applies.
  m_triggerPoint->SetValue(InRange(m_triggerPoint, sys.F32(kTriggerPoint)), false);
  SelectStoredIndex(m_comparison, sys.I32(kComparison));
  // Both handlers are called directly because a combo box signals only a change of index. A stored
  // start method of 0 equals the initial selection, so without this call the trigger controls
  // would stay visible.
  OnStartMethodChange();
  OnLogTypeChange();
}

void CDlgDatalogConfig::OnStartMethodChange() {
  // A list without a selection counts as not triggered. The hidden controls keep their values, and
  // OnOK still stores them.
  const bool triggered = m_startMethod->currentIndex() == kTriggered;
  for (QWidget* w : std::initializer_list<QWidget*>{m_triggerInputLabel, m_triggerInput, m_comparisonLabel,
                                                    m_comparison, m_triggerPointLabel, m_triggerPoint})
    w->setVisible(triggered);
}

void CDlgDatalogConfig::OnLogTypeChange() {
  // The rate is hidden for a system log only; with no selection it stays visible.
  const bool normal = m_logType->currentIndex() != kSystemLog;
  m_rateLabel->setVisible(normal);
  m_rate->setVisible(normal);
}

void CDlgDatalogConfig::OnTriggerInputChange() {
  // During filling the list is incomplete, and InitDialog calls this method itself once the stored
  // input is selected.
  if (m_initializing || !m_pDoc) return;
  const int id = GetComboSelectedData(m_triggerInput);
  // With nothing selected there is no source to ask, so the trigger point keeps its present range
  // and formats.
  if (m_triggerInput->currentIndex() < 0) return;
  const CIOMgr& io = m_pDoc->IoMgr();
  float min = 0, max = 0;
  std::string format, units;
  // For a format of "%.1f" and a unit of "%", the display format built below is "%.1f %%", which
  // prints 45 as "45.0 %". The edit format leaves the unit out, so the user types the bare number.
  io.GetSourceRange(id, min, max, format, units);
  // The source's format is checked by the catalogue; its unit is text.
  m_triggerPoint->SetParameters(min, max, io.GetSourceStep(id), format + " " + EscapePercent(units), format);
}

void CDlgDatalogConfig::OnOK() {
  if (m_pDoc) {
    const orv::cfg::ImageRef sys = m_pDoc->Image(IcfType::System);
    // A list left without a selection keeps its stored word.
    if (m_startMethod->currentIndex() >= 0) sys.SetI32(kStartMethod, m_startMethod->currentIndex());
    // The floor of 0 comes before the cast, since a negative number would wrap in an unsigned
    // field: -1 would be stored as 4294967295.
    sys.SetU32(kLoggingRate, static_cast<std::uint32_t>(std::max(0, m_rate->GetValueRounded())));
    sys.SetU32(kMaxLogTime, static_cast<std::uint32_t>(std::max(0, m_maxTime->GetValueRounded())));
    // Stores the source id held by the item, not its position, which can differ from one folder to
    // another.
    if (m_triggerInput->currentIndex() >= 0) sys.SetI32(kTriggerInput, GetComboSelectedData(m_triggerInput));
    if (m_comparison->currentIndex() >= 0) sys.SetI32(kComparison, m_comparison->currentIndex());
    // Stored under every start method, in the unit of the selected input, and narrowed from double
    // to the image's float.
    sys.SetF32(kTriggerPoint, static_cast<float>(m_triggerPoint->GetValue()));
    if (m_logType->currentIndex() >= 0) sys.SetI32(kLogType, m_logType->currentIndex());
  }
  accept();
}
