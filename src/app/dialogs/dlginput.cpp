/*
 * Asks for one line of text in a modal dialog. DoModal copies m_prompt, m_value and m_caption into
 * the widgets, so they must be set before it is called. Only OnOk writes the text back to m_value;
 * a cancelled run leaves it as it was.
 */
#include "app/dialogs/dlginput.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/controlid.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

CDlgInput::CDlgInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgInput"));
  m_promptLabel = new QLabel(this);
  // Without this QLabel guesses the format, and a prompt holding something like "<b>" would lose
  // those characters.
  m_promptLabel->setTextFormat(Qt::PlainText);
  m_promptLabel->setWordWrap(true);
  orv::SetControlId(m_promptLabel, IDC_PROMPT, "PromptText");
  m_edit = new QLineEdit(this);
  m_edit->setMinimumWidth(240);
  orv::SetControlId(m_edit, IDC_VALUE, "ValueField");
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setDefault(true);
  orv::SetControlId(m_ok, IDC_OK, "OkButton");
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  orv::SetControlId(m_cancel, IDC_CANCEL, "CancelButton");

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
  buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
  auto* root = new QVBoxLayout(this);
  root->addWidget(m_promptLabel);
  root->addWidget(m_edit);
  root->addWidget(buttons);

  connect(m_ok, &QPushButton::clicked, this, &CDlgInput::OnOk);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDlgInput::~CDlgInput() = default;

void CDlgInput::InitDialog() {
  m_promptLabel->setText(orv::FromAnsi(m_prompt));
  m_edit->setText(orv::FromAnsi(m_value));
  setWindowTitle(orv::FromAnsi(m_caption));
  m_edit->setFocus();
  // Selected, so that typing replaces the old value at once.
  m_edit->selectAll();
}

int CDlgInput::DoModal() {
  InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

void CDlgInput::OnOk() {
  // Stored before accept(), so that m_value is current when exec() returns to DoModal.
  m_value = orv::ToAnsi(m_edit->text());
  accept();
}
