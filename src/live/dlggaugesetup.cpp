/*
 * Edits one gauge through a working copy, m_w, with a live preview at the left of the dialog.
 * EditGauge fills the copy from the caller's record and runs the dialog; the controls write to the
 * copy, and each change redraws the preview from it. A new channel or limit also refills the
 * controls, as it can touch more than the control used. The caller's record is written on OK
 * alone, so Cancel leaves it as it was.
 */
#include "live/dlggaugesetup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include "configdoc/configdoc.h"
#include "configdoc/units.h"
#include "controls/widgets/gdip_buttons.h"
#include "controls/widgets/gdip_labels.h"
#include "live/gaugeart.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/core/safe_name.h"

namespace {

constexpr int kWidth = 540, kHeight = 310;
// Both ends are included when the channel list is filled.
constexpr int kFirstChannel = 2, kLastChannel = 269;

struct LabelSpec {
  int id;
  const char* text;
};
// The position here is the grid row: label i stands in row i, so this order must match the rows
// given to the edit controls in the constructor.
constexpr LabelSpec kLabels[] = {{4139, "Channel:"},     {4140, "Display Line 1:"}, {4143, "Display Line 2:"},
                                 {4141, "Value Format:"}, {4146, "Tic Format:"},     {4142, "Factor:"}};

QComboBox* MakeList(QWidget* parent, int id, const char* name) {
  auto* c = new QComboBox(parent);
  orv::SetControlId(c, id, name);
  return c;
}

}  // namespace

CDlgGaugeSetup::CDlgGaugeSetup(bool big, const CConfigDoc* doc, QWidget* parent)
    : QDialog(parent), m_big(big), m_doc(doc) {
  setWindowTitle(big ? QStringLiteral("Big Gauge Setup") : QStringLiteral("Small Gauge Setup"));
  setObjectName(big ? "BigGaugeSetup" : "SmallGaugeSetup");
  setFixedSize(kWidth, kHeight);

  auto* grid = new QGridLayout(this);
  // The wide left margin keeps the controls clear of the preview, which paintEvent draws straight
  // onto the dialog.
  grid->setContentsMargins(kPreviewWidth + 14, 14, 14, 14);
  grid->setVerticalSpacing(8);
  for (int i = 0; i < 6; ++i) {
    auto* label = new CGDIPGlowLabel(this);
    label->SetControlId(kLabels[i].id);
    label->SetTextAndStyle(QString::fromLatin1(kLabels[i].text), 8, 0xFFFFFFFFu, false, orv::StringAlignmentFar,
                           0xFFFF0000u);
    label->setMinimumSize(96, 20);
    grid->addWidget(label, i, 0);
  }
  m_channel = MakeList(this, IDC_CHANNEL, "Channel");
  m_line1 = new QLineEdit(this);
  orv::SetControlId(m_line1, IDC_LINE1, "Line1");
  m_line2 = new QLineEdit(this);
  orv::SetControlId(m_line2, IDC_LINE2, "Line2");
  m_format = MakeList(this, IDC_FORMAT, "ValueFormat");
  m_ticFormat = MakeList(this, IDC_TIC_FORMAT, "TicFormat");
  m_factor = MakeList(this, IDC_FACTOR, "Factor");
  // Both lists hold the same items, and a chosen item's position is the index into
  // gauge::kFormats. The items and that table must therefore keep the same order.
  for (const char* item : gauge::kFormatItems) {
    m_format->addItem(QString::fromLatin1(item));
    m_ticFormat->addItem(QString::fromLatin1(item));
  }
  // The position counts here too: choosing "100" takes entry 2 of gauge::kFactors, and the text is
  // not parsed.
  for (const char* item : {"1", "10", "100", "1000"}) m_factor->addItem(QString::fromLatin1(item));
  grid->addWidget(m_channel, 0, 1);
  grid->addWidget(m_line1, 1, 1);
  grid->addWidget(m_line2, 2, 1);
  grid->addWidget(m_format, 3, 1);
  grid->addWidget(m_ticFormat, 4, 1);
  grid->addWidget(m_factor, 5, 1);

  auto makeButton = [this](int id, const char* name) {
    auto* b = new CGDIPButton(this, QString());
    b->SetControlId(id);
    b->setObjectName(name);
    b->setMinimumHeight(24);
    return b;
  };
  // These two get their captions from UpdateControls, which shows the current limits on them.
  m_minimum = makeButton(IDC_MINIMUM, "Minimum");
  m_maximum = makeButton(IDC_MAXIMUM, "Maximum");
  m_ok = makeButton(IDC_OK, "OK");
  m_ok->setText(QStringLiteral("OK"));
  m_cancel = makeButton(IDC_CANCEL, "Cancel");
  m_cancel->setText(QStringLiteral("Cancel"));
  auto* limits = new QHBoxLayout;
  limits->addWidget(m_minimum);
  limits->addWidget(m_maximum);
  grid->addLayout(limits, 6, 0, 1, 2);
  auto* ends = new QHBoxLayout;
  ends->addStretch();
  ends->addWidget(m_ok);
  ends->addWidget(m_cancel);
  grid->addLayout(ends, 7, 0, 1, 2);
  grid->setRowStretch(8, 1);

  connect(m_channel, qOverload<int>(&QComboBox::activated), this, [this](int item) { OnChannelSelected(item); });
  // The inner lambda takes apply by copy, because the signal fires long after onList has returned.
  // QComboBox sends activated for a user's choice but not for setCurrentIndex, so filling the
  // lists does not come back here.
  auto onList = [this](QComboBox* list, auto apply) {
    connect(list, qOverload<int>(&QComboBox::activated), this, [this, apply](int item) {
      apply(item);
      RedrawPreview();
    });
  };
  onList(m_format, [this](int i) { m_w.format = gauge::kFormats.at(static_cast<std::size_t>(i)); });
  onList(m_ticFormat, [this](int i) { m_w.ticFormat = gauge::kFormats.at(static_cast<std::size_t>(i)); });
  onList(m_factor, [this](int i) { m_w.factor = gauge::kFactors.at(static_cast<std::size_t>(i)); });
  // Unlike activated, textChanged also fires on setText. The m_filling test stops UpdateControls
  // from writing back into m_w and redrawing the preview halfway through a fill.
  connect(m_line1, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (m_filling) return;
    m_w.line1 = orv::ToAnsi(t);
    RedrawPreview();
  });
  connect(m_line2, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (m_filling) return;
    m_w.line2 = orv::ToAnsi(t);
    RedrawPreview();
  });
  connect(m_minimum, &CGDIPButton::command, this, [this] { OnMinimum(); });
  connect(m_maximum, &CGDIPButton::command, this, [this] { OnMaximum(); });
  connect(m_ok, &CGDIPButton::command, this, [this] { OnOk(); });
  connect(m_cancel, &CGDIPButton::command, this, [this] { reject(); });
}

CDlgGaugeSetup::~CDlgGaugeSetup() = default;

// The record is held by pointer while the dialog runs, so it must stay alive until this returns.
// Any end other than accept, such as closing the window, gives IDCANCEL.
int CDlgGaugeSetup::EditGauge(GaugeConfig& record) {
  m_record = &record;
  InitDialog(record);
  const int result = exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
  m_record = nullptr;
  return result;
}

void CDlgGaugeSetup::InitDialog(const GaugeConfig& record) {
  m_w = gauge::ToWorking(record);
  // Clearing first keeps a second run from listing the channels twice. Without a document the list
  // stays empty.
  m_channel->clear();
  if (m_doc) {
    // On/off channels and unavailable ones are left out, so an item's position is not its channel
    // number. The number travels as item data: if channel 2 is skipped and 3 is offered, item 0
    // carries 3.
    for (int id = kFirstChannel; id <= kLastChannel; ++id)
      if (m_doc->IsChannelAvailable(id) && !m_doc->IsChannelOnOff(id))
        m_channel->addItem(orv::FromAnsi(orv::SafeName(m_doc->GetChannelName(id))), id);
  }
  // A channel that is not offered selects nothing and stays as it was.
  m_channel->setCurrentIndex(m_channel->findData(m_w.channel));
  UpdateControls();
  RedrawPreview();
}

// Copies m_w into the controls, with m_filling set so that the text fields don't answer. A factor
// or format that its list lacks leaves the selection alone, and m_w keeps its value.
void CDlgGaugeSetup::UpdateControls() {
  m_filling = true;
  if (const int f = gauge::FactorItem(m_w.factor); f >= 0) m_factor->setCurrentIndex(f);
  if (const int f = gauge::FormatItem(m_w.format); f >= 0) m_format->setCurrentIndex(f);
  if (const int f = gauge::FormatItem(m_w.ticFormat); f >= 0) m_ticFormat->setCurrentIndex(f);
  m_line1->setText(orv::FromAnsi(m_w.line1));
  m_line2->setText(orv::FromAnsi(m_w.line2));
  m_minimum->setText(orv::FromAnsi(gauge::LimitCaption("Minimum:", m_w.min, m_w.format)));
  m_maximum->setText(orv::FromAnsi(gauge::LimitCaption("Maximum:", m_w.max, m_w.format)));
  m_filling = false;
}

void CDlgGaugeSetup::OnChannelSelected(int item) {
  const QVariant data = m_channel->itemData(item);
  // An item without data names no channel, so the working copy stays unchanged.
  if (!data.isValid()) return;
  const int id = data.toInt();
  // The name is passed along with the number, and is empty when there is no document.
  gauge::ChooseChannel(m_w, id, m_doc ? orv::SafeName(m_doc->GetChannelName(id)) : std::string());
  UpdateControls();
  RedrawPreview();
}

// Offers the current limit, written in the gauge's value format, as the starting text. Returns
// false when no answer comes back, and entry is then untouched.
bool CDlgGaugeSetup::AskLimit(const char* caption, float current, std::string& entry) {
  const std::optional<std::string> answer =
      orvui::AskValue(this, m_prompt, caption, kPromptText, FormatValue(m_w.format, current));
  if (!answer) return false;
  entry = *answer;
  return true;
}

void CDlgGaugeSetup::OnMinimum() {
  std::string entry;
  if (AskLimit(kMinimumCaption, m_w.min, entry)) {
    // The answer is handed over as text, and gauge::EnterMinimum works out what it does to the
    // copy. The refill then shows the limit as the copy holds it, not as it was typed.
    gauge::EnterMinimum(m_w, entry);
    UpdateControls();
  }
  RedrawPreview();
}

void CDlgGaugeSetup::OnMaximum() {
  std::string entry;
  if (AskLimit(kMaximumCaption, m_w.max, entry)) {
    gauge::EnterMaximum(m_w, entry);
    UpdateControls();
  }
  RedrawPreview();
}

void CDlgGaugeSetup::OnOk() {
  // The sole write to the caller's record. It is skipped when no EditGauge call is running, since
  // m_record is null then.
  if (m_record) gauge::FromWorking(m_w, *m_record);
  accept();
}

void CDlgGaugeSetup::RedrawPreview() {
  const QImage& background =
      gaugeart::Image(m_big ? gaugeart::Art::BigSetupBackground : gaugeart::Art::SmallSetupBackground);
  // A fresh copy of the background strip wipes the last preview and keeps the painting off the
  // shared art.
  m_preview = background.copy(0, 0, kPreviewWidth, kHeight);
  GaugeConfig g;
  // The drawing functions take a GaugeConfig, so the copy is converted into a temporary one, and
  // unconfirmed edits stay out of the caller's record.
  gauge::FromWorking(m_w, g);
  const gauge::Layout layout = gauge::PreviewLayout(m_big);
  const gauge::Range r = gauge::DrawRange(g);
  // The preview has no live value, so the middle of the drawn range stands in: a range of 0 to 100
  // shows 50, written in the gauge's format.
  const std::string text = FormatValue(gauge::Format(g), (r.min + r.max) / 2);
  QPainter p(&m_preview);
  gaugeart::DrawStatic(p, layout, g);
  gaugeart::DrawValue(p, layout, g, text, 0);
  p.end();
  update(QRect(0, 0, kPreviewWidth, height()));
}

void CDlgGaugeSetup::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QImage& background =
      gaugeart::Image(m_big ? gaugeart::Art::BigSetupBackground : gaugeart::Art::SmallSetupBackground);
  // Source and target share the same coordinates, so a partial repaint lines up with the rest of
  // the background. The preview goes on second, because the background would cover it, and is
  // missing until RedrawPreview has run once.
  p.drawImage(event->rect().topLeft(), background, event->rect());
  if (!m_preview.isNull()) p.drawImage(0, 0, m_preview);
}
