/*
 * Runs three modal dialogs over the settings of a data log. Each run goes through a DoModal method
 * that loads the fields, blocks in exec and returns IDOK or IDCANCEL. The results go different
 * ways: the channel axis dialog writes into the document's settings on OK, the time axis dialog
 * keeps its range for the caller, and the zero-time dialog keeps its condition and also saves it
 * in the preferences.
 */
#include "logviewer/dlgdatalogaxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shared/settings/prefs.h"
#include "shared/dialogs/combodata.h"
#include "controls/widgets/numeric_edit.h"
#include "logs/datalog_viewmath.h"
#include "logs/datalogdoc.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/okcancelrow.h"
#include "platform/core/safe_name.h"

namespace {

// Bound for both signs of the axis fields, and the fallback upper end for the trigger value.
constexpr double kFieldLimit = 100000.0;

CNumericEdit* MakeField(QWidget* parent, int id) {
  auto* edit = new CNumericEdit(parent, id);
  orv::SetControlId(edit, id);
  edit->setMinimumSize(120, 24);
  return edit;
}

QComboBox* MakeCombo(QWidget* parent, int id) {
  auto* combo = new QComboBox(parent);
  orv::SetControlId(combo, id);
  return combo;
}


// The dialog's fields over `body`, then the OK / Cancel row.
orv::OkCancelRow FinishLayout(QDialog* dialog, QLayout* body) {
  const orv::OkCancelRow row = orv::MakeOkCancelRow(dialog, orv::IDOK, orv::IDCANCEL);
  auto* box = new QVBoxLayout(dialog);
  box->addLayout(body);
  box->addWidget(row.buttons);
  return row;
}

}  // namespace

// Infinity counts as not a number here too. The 0 is then clamped like other values, so a field
// ranging from 10 to 20 shows 10 for NaN and 20 for 35.
void ShowFieldValue(CNumericEdit* edit, double value) {
  if (!std::isfinite(value)) value = 0.0;
  edit->SetValue(std::clamp(value, edit->GetMinimum(), edit->GetMaximum()), false);
}

// ---- Channel Axis Setup --------------------------------------------------------------

CDlgDataLogAxisSetup::CDlgDataLogAxisSetup(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Channel Axis Setup"));
  m_autoscale = new QCheckBox(QStringLiteral("Autoscale Axis"), this);
  orv::SetControlId(m_autoscale, IDC_AUTOSCALE);
  m_min = MakeField(this, IDC_MINIMUM);
  m_max = MakeField(this, IDC_MAXIMUM);
  m_panel = MakeCombo(this, IDC_PANEL);
  for (const char* item : {"1", "2", "3", "4", "5"}) m_panel->addItem(QString::fromLatin1(item));
  m_smoothing = MakeCombo(this, IDC_SMOOTHING);
  for (const char* item : {"None", "3 Point Average", "5 Point Average", "7 Point Average", "9 Point Average",
                           "11Point Average"})
    m_smoothing->addItem(QString::fromLatin1(item));

  auto* form = new QFormLayout;
  form->addRow(m_autoscale);
  form->addRow(QStringLiteral("Minimum:"), m_min);
  form->addRow(QStringLiteral("Maximum:"), m_max);
  form->addRow(QStringLiteral("Panel:"), m_panel);
  form->addRow(QStringLiteral("Smoothing:"), m_smoothing);
  const orv::OkCancelRow row = FinishLayout(this, form);
  m_ok = row.ok;
  m_cancel = row.cancel;

  // clicked fires for the user's own clicks but not for setChecked, so DoModalForSlot sets the
  // enabled state of both fields itself.
  connect(m_autoscale, &QCheckBox::clicked, this, [this](bool on) {
    m_min->Enable(!on);
    m_max->Enable(!on);
  });
  connect(m_ok, &QPushButton::clicked, this, &CDlgDataLogAxisSetup::OnOK);
}

// The edited values come from two places: minimum, maximum and autoscale belong to the channel and
// are shared by the slots showing it, while panel and filter belong to the slot in one view.
// Channel numbers start at 1 and the axes array at 0, so channel 5 uses axes[4].
int CDlgDataLogAxisSetup::DoModalForSlot(CDataLogDoc* doc, int slot) {
  if (!doc || slot < 0 || slot >= DataLogViewSettings::kSlotCount) return orv::IDCANCEL;
  // A view index outside the list is pulled to the nearest view, so -1 reads view 0.
  const auto view = static_cast<std::size_t>(std::clamp(doc->GetCurrentView(), 0, DataLogViewSettings::kViewCount - 1));
  const DataLogViewSettings::Slot& entry = doc->Settings().views[view].entries[static_cast<std::size_t>(slot)];
  if (entry.channel < 1 || entry.channel > channel_id::kLast) return orv::IDCANCEL;
  m_doc = doc;
  m_slot = slot;
  m_channel = entry.channel;
  const DataLogViewSettings::Axis& axis = doc->Settings().axes[static_cast<std::size_t>(m_channel - 1)];

  setWindowTitle(orv::FromAnsi(orv::SafeName(doc->GetChannelName(m_channel)) + " Axis Setup"));
  m_autoscale->setChecked(axis.autoscale);
  const std::string format = doc->FormatChannelValue(m_channel);
  const double step = datalog::StepFromFormat(format);
  // The range must be in place before the values, because ShowFieldValue clamps to the field's
  // current limits.
  for (CNumericEdit* edit : {m_min, m_max})
    edit->Setup(kViewerFieldStyle, -kFieldLimit, kFieldLimit, step, format, datalog::EditFormatOf(format));
  ShowFieldValue(m_min, axis.min);
  ShowFieldValue(m_max, axis.max);
  m_min->Enable(!axis.autoscale);
  m_max->Enable(!axis.autoscale);
  // Indexes outside their lists (from a settings file) show the first entry.
  m_panel->setCurrentIndex(entry.panel >= 0 && entry.panel < DataLogViewSettings::kPanelCount ? entry.panel : 0);
  // Index n stands for an average over 2n + 1 points: 0 is None and 3 is the 7 point average.
  m_smoothing->setCurrentIndex(entry.filter >= 0 && entry.filter <= 5 ? entry.filter : 0);
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

void CDlgDataLogAxisSetup::OnOK() {
  // Without a run through DoModalForSlot there is no document, and OK just closes the dialog.
  if (m_doc) {
    DataLogViewSettings& s = m_doc->Settings();
    DataLogViewSettings::Axis& axis = s.axes[static_cast<std::size_t>(m_channel - 1)];
    axis.autoscale = m_autoscale->isChecked();
    // Written also while autoscale greys them out.
    axis.min = static_cast<float>(m_min->GetValue());
    axis.max = static_cast<float>(m_max->GetValue());
    const auto view = static_cast<std::size_t>(std::clamp(m_doc->GetCurrentView(), 0, DataLogViewSettings::kViewCount - 1));
    DataLogViewSettings::Slot& entry = s.views[view].entries[static_cast<std::size_t>(m_slot)];
    entry.panel = m_panel->currentIndex();
    entry.filter = m_smoothing->currentIndex();
  }
  accept();
}

// ---- X Axis (RTC) Setup ---------------------------------------------------------------

CDlgDataLogXAxisSetup::CDlgDataLogXAxisSetup(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("X Axis (RTC) Setup"));
  m_min = MakeField(this, IDC_MINIMUM);
  m_max = MakeField(this, IDC_MAXIMUM);
  for (CNumericEdit* edit : {m_min, m_max}) edit->Setup(kViewerFieldStyle, -kFieldLimit, kFieldLimit, 0.01, "%.2f sec", "%.2f");
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Minimum:"), m_min);
  form->addRow(QStringLiteral("Maximum:"), m_max);
  const orv::OkCancelRow row = FinishLayout(this, form);
  m_ok = row.ok;
  m_cancel = row.cancel;
  // The values are stored before accept ends exec, so the caller can read them as soon as
  // DoModalForDoc returns. Cancel leaves the previous pair, which is 0 and 0 until the first OK.
  connect(m_ok, &QPushButton::clicked, this, [this] {
    m_minValue = static_cast<float>(m_min->GetValue());
    m_maxValue = static_cast<float>(m_max->GetValue());
    accept();
  });
}

int CDlgDataLogXAxisSetup::DoModalForDoc(CDataLogDoc* doc) {
  if (!doc) return orv::IDCANCEL;
  const DataLogViewSettings::Axis& time = doc->Settings().axes[0];
  ShowFieldValue(m_min, time.min);
  ShowFieldValue(m_max, time.max);
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

// ---- AutoZero Datalog -----------------------------------------------------------------

CDlgDataLogAutoZero::CDlgDataLogAutoZero(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("AutoZero Datalog"));
  m_channel = MakeCombo(this, IDC_CHANNEL);
  m_compare = MakeCombo(this, IDC_COMPARE);
  m_compare->addItem(QStringLiteral("<"));
  m_compare->addItem(QStringLiteral(">"));
  m_value = MakeField(this, IDC_VALUE);
  m_value->Setup(kViewerFieldStyle, 0.0, kFieldLimit, 1.0, "%.0f", "%.0f");
  m_value->SetRangeBarHeight(6);

  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(QStringLiteral("When"), this));
  line->addWidget(m_channel, 1);
  line->addWidget(new QLabel(QStringLiteral("Is"), this));
  line->addWidget(m_compare);
  line->addWidget(m_value);
  const orv::OkCancelRow row = FinishLayout(this, line);
  m_ok = row.ok;
  m_cancel = row.cancel;
  connect(m_channel, &QComboBox::currentIndexChanged, this, [this](int) { ApplyChannel(); });
  connect(m_ok, &QPushButton::clicked, this, &CDlgDataLogAutoZero::OnOK);
}

void CDlgDataLogAutoZero::FillChannels() {
  // clear and the first addItem change the current index, which would run ApplyChannel on a
  // half-filled list.
  const QSignalBlocker block(m_channel);
  m_channel->clear();
  // A comparison that is not loaded holds no channel.
  if (!m_doc || (m_which == 1 && !m_doc->IsComparisonLoaded())) return;
  for (ChannelId id = 1; id <= channel_id::kLast; ++id) {
    const bool present = m_which == 0 ? m_doc->IsChannelValid(id) : m_doc->IsComparisonChannelValid(id);
    // The id travels as item data because rows skip absent channels: with channels 1, 3 and 7
    // present, row 2 carries 7.
    if (present) m_channel->addItem(orv::FromAnsi(orv::SafeName(m_doc->GetChannelName(id))), id);
  }
}

void CDlgDataLogAutoZero::ApplyChannel() {
  const int id = GetComboSelectedData(m_channel);
  if (!m_doc || id < 1 || id > channel_id::kLast) return;
  const std::string format = m_doc->FormatChannelValue(id);
  // The entered value is read before the limits change and shown again within the new ones: 6000
  // becomes 255 when the new channel ranges from 0 to 255.
  const double kept = m_value->GetValue();
  double lo = m_doc->GetDefaultAxisMin(id), hi = m_doc->GetDefaultAxisMax(id);
  // Limits that are not finite or span nothing, such as 5 to 5, are replaced by 0 to 100000.
  if (!std::isfinite(lo) || !std::isfinite(hi) || hi <= lo) lo = 0.0, hi = kFieldLimit;
  m_value->SetParameters(lo, hi, datalog::StepFromFormat(format), format, datalog::EditFormatOf(format));
  ShowFieldValue(m_value, kept);
}

int CDlgDataLogAutoZero::DoModalForDoc(CDataLogDoc* doc, int which) {
  if (!doc) return orv::IDCANCEL;
  m_doc = doc;
  m_which = which == 0 ? 0 : 1;
  FillChannels();
  int channel = 1, lessThan = 0;
  float trigger = 0.0f;
  m_doc->Preferences().LoadAutozero(channel, trigger, lessThan);
  // A saved channel that this log does not hold gives way to the first one.
  if (SelectComboItemByData(m_channel, channel) < 0 && m_channel->count() > 0) m_channel->setCurrentIndex(0);
  // Called directly because selecting the row that is already current sends no signal. It has to
  // precede the trigger value, which would otherwise be clamped to the range of an earlier
  // channel.
  ApplyChannel();
  // A stored 1 selects ">" and other values select "<"; OnOK saves by the same rule.
  m_compare->setCurrentIndex(lessThan == 1 ? 1 : 0);
  ShowFieldValue(m_value, trigger);
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

void CDlgDataLogAutoZero::OnOK() {
  const int id = GetComboSelectedData(m_channel);
  if (id < 1 || id > channel_id::kLast) {
    reject();  // nothing to find the zero time by
    return;
  }
  m_chosenChannel = id;
  m_chosenMode = m_compare->currentIndex() == 1 ? 1 : 0;
  m_chosenValue = static_cast<float>(m_value->GetValue());
  // m_doc needs no check here: FillChannels lists channels only for a document, so a valid id
  // implies one.
  m_doc->Preferences().SaveAutozero(m_chosenChannel, m_chosenValue, m_chosenMode);
  accept();
}
