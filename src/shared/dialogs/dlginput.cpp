/*
 * Runs a modal prompt for one text value. The constructor builds the controls empty; DoModal has
 * InitDialog copy the public 8-bit strings into them, then enters the event loop. OnOk converts
 * the edited text back into m_value before it accepts, so the value is ready when DoModal returns
 * IDOK.
 */
#include "shared/dialogs/dlginput.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/controlid.h"
#include "platform/qt/okcancelrow.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

CDlgInput::CDlgInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgInput"));
  m_promptLabel = new QLabel(this);
  m_promptLabel->setTextFormat(Qt::PlainText);
  m_promptLabel->setWordWrap(true);
  orv::SetControlId(m_promptLabel, IDC_PROMPT, "PromptText");
  m_edit = new QLineEdit(this);
  m_edit->setMinimumWidth(240);
  orv::SetControlId(m_edit, IDC_VALUE, "ValueField");
  const orv::OkCancelRow okCancel = orv::MakeOkCancelRow(this, IDC_OK, IDC_CANCEL);
  m_ok = okCancel.ok;
  m_cancel = okCancel.cancel;
  QDialogButtonBox* buttons = okCancel.buttons;
  auto* root = new QVBoxLayout(this);
  root->addWidget(m_promptLabel);
  root->addWidget(m_edit);
  root->addWidget(buttons);

  connect(m_ok, &QPushButton::clicked, this, &CDlgInput::OnOk);
}

CDlgInput::~CDlgInput() = default;

void CDlgInput::InitDialog() {
  m_promptLabel->setText(orv::FromAnsi(m_prompt));
  m_edit->setText(orv::FromAnsi(m_value));
  setWindowTitle(orv::FromAnsi(m_caption));
  m_edit->setFocus();
  m_edit->selectAll();
}

int CDlgInput::DoModal() {
  InitDialog();
  return exec() == QDialog::Accepted ? orv::IDOK : orv::IDCANCEL;
}

// Nothing else here writes m_value, so a dialog that ends without OK leaves the initial value in
// it.
void CDlgInput::OnOk() {
  m_value = orv::ToAnsi(m_edit->text());
  accept();
}
