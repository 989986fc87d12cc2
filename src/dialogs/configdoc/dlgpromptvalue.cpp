/*
 * Runs a modal prompt whose value is checked on every way out. SetPrompt stores the range, texts
 * and formats, and DoModal hands them to the controls once through InitDialog, so SetPrompt has to
 * come first. While the dialog is open, OnNenChanged copies each edit into m_value, and OnOK,
 * reject and closeEvent consult CheckValue before letting the window go.
 */
#include "dialogs/configdoc/dlgpromptvalue.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/widgets/numeric_edit.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

CDlgPromptValue::CDlgPromptValue(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgPromptValue"));
  setWindowTitle(QStringLiteral("Enter New Value"));
  m_message = new QLabel(this);
  // Plain text keeps characters such as "<" in a message from being read as markup.
  m_message->setTextFormat(Qt::PlainText);
  m_message->setWordWrap(true);
  m_message->setMinimumWidth(320);
  orv::SetControlId(m_message, IDC_MESSAGE, "MessageText");
  m_edit = new CNumericEdit(this, IDC_VALUE);
  orv::SetControlId(m_edit, IDC_VALUE, "ValueEdit");
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  orv::SetControlId(m_ok, IDC_OK, "OkButton");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  auto* root = new QVBoxLayout(this);
  root->addWidget(m_message);
  root->addWidget(m_edit);
  root->addLayout(buttons);

  connect(m_edit, &CNumericEdit::nenChanged, this, &CDlgPromptValue::OnNenChanged);
  connect(m_ok, &QPushButton::clicked, this, &CDlgPromptValue::OnOK);
}

CDlgPromptValue::~CDlgPromptValue() = default;

void CDlgPromptValue::SetPrompt(const std::string& message, float minimum, float maximum, float step,
                                const std::string& displayFormat, const std::string& editFormat) {
  m_text = message;
  m_min = minimum;
  m_max = maximum;
  m_step = step;
  m_displayFormat = displayFormat;
  m_editFormat = editFormat;
  m_value = minimum;
}

void CDlgPromptValue::InitDialog() {
  m_initialised = true;
  m_message->setText(orv::FromAnsi(m_text));
  // Style 13: spin, value bar, notify while dragging.
  m_edit->Setup(NES_SPIN | NES_VALUEBAR | NES_NOTIFYWHILEDRAGGING, m_min, m_max, m_step, m_displayFormat,
                m_editFormat);
  m_edit->SetRangeBarHeight(6);
  m_edit->SetValue(m_value, false);
}

int CDlgPromptValue::DoModal() {
  if (!m_initialised) InitDialog();
  exec();
  return orv::IDOK;
}

void CDlgPromptValue::OnNenChanged(int controlId, double value) {
  // Narrowing to float puts the value in the same precision as the limits: with a minimum of 0.1f,
  // the double 0.1 would compare as slightly too small.
  if (controlId == IDC_VALUE) m_value = static_cast<float>(value);
}

bool CDlgPromptValue::CheckValue() {
  // Both ends count as inside: for 0 to 10, 10 passes and 10.5 brings up the message. NaN fails
  // both comparisons and is refused.
  if (m_value >= m_min && m_value <= m_max) return true;
  orv::MessageBox(kOutsideText, kOutsideCaption, orv::MB_OK);
  return false;
}

void CDlgPromptValue::OnOK() {
  if (CheckValue()) accept();
}

void CDlgPromptValue::reject() { OnOK(); }

void CDlgPromptValue::closeEvent(QCloseEvent* event) {
  // An accepted result was already checked by OnOK, so the message cannot appear twice for one
  // close.
  if (result() == QDialog::Accepted || CheckValue()) {
    setResult(QDialog::Accepted);
    event->accept();
  } else {
    event->ignore();
  }
}
