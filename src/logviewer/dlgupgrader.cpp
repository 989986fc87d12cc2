/*
 * Lets the user pick log files and converts them one after another on the GUI thread, with the
 * list as a running report. SelectAndConvert drives it all: it asks the prompt service for paths,
 * locks the buttons, and hands each path to the upgrade function, whose progress lines come back
 * through a callback into AddLine.
 */
#include "logviewer/dlgupgrader.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "logs/datalog_upgrade.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"
#include "platform/qt/okcancelrow.h"

CDlgDataLogFileUpgrader::CDlgDataLogFileUpgrader(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Logfile Upgrader"));
  m_select = new QPushButton(QStringLiteral("Select Logfiles to Upgrade"), this);
  orv::SetControlId(m_select, IDC_SELECT);
  m_list = new QListWidget(this);
  orv::SetControlId(m_list, IDC_LIST);
  const orv::OkCancelRow row = orv::MakeOkCancelRow(this, orv::IDOK, orv::IDCANCEL);
  m_ok = row.ok;
  m_cancel = row.cancel;
  auto* box = new QVBoxLayout(this);
  box->addWidget(m_select);
  box->addWidget(m_list, 1);
  box->addWidget(row.buttons);
  connect(m_select, &QPushButton::clicked, this, &CDlgDataLogFileUpgrader::SelectAndConvert);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, 380);
}

void CDlgDataLogFileUpgrader::AddLine(const std::string& text) {
  // Row 0 puts the newest line on top, so after two files the second one's lines stand above the
  // first one's.
  m_list->insertItem(0, orv::FromAnsi(text));
  // Shown at once: the conversion runs on this thread.
  m_list->repaint();
}

void CDlgDataLogFileUpgrader::SelectAndConvert() {
  orv::FileDialogRequest r;
  r.title = "Convert ORVX Datalogs";
  r.filter = "ORVX Datalog (*.dl)|*.dl||";
  r.defaultExt = "dl";
  r.mustExist = true;
  orv::IPromptService& prompts = orv::PromptsOr(m_prompts);
  const std::optional<std::vector<std::string>> paths = prompts.ChooseFiles(r);
  // No result leaves the earlier report in place, while an empty selection clears it and says so.
  // Both return before the buttons are locked, so there is nothing to restore.
  if (!paths) return;
  m_list->clear();
  if (paths->empty()) {
    AddLine("No Files Selected");
    return;
  }
  // Locked until the loop ends, so that the dialog cannot be closed or a second run started
  // meanwhile. The override cursor is a stack in Qt: each set needs its restore.
  for (QPushButton* b : {m_ok, m_cancel, m_select}) b->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const std::string& path : *paths) {
    AddLine("Converting " + path);
    datalog::UpgradeLogfile(path, [this](const std::string& line) { AddLine(line); });
  }
  QApplication::restoreOverrideCursor();
  for (QPushButton* b : {m_ok, m_cancel, m_select}) b->setEnabled(true);
}
