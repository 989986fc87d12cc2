#include "shared/dialogs/dlgprogress.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/qt/controlid.h"
#include "platform/core/numbers.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

namespace {

// Positions are shown at most about this many times per run.
constexpr int kMaxShownSteps = 500;

}  // namespace

CDlgProgress::CDlgProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DlgProgress"));
  setModal(false);
  setWindowTitle(QStringLiteral("Progress Indicator"));

  m_bar = new QProgressBar(this);
  m_bar->setTextVisible(false);
  m_bar->setMinimumWidth(320);
  orv::SetControlId(m_bar, IDC_PROGRESS, "ProgressBar");
  m_info = new QLabel(this);
  m_info->setTextFormat(Qt::PlainText);
  orv::SetControlId(m_info, IDC_INFO, "InfoText");
  m_position = new QLabel(this);
  m_position->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  orv::SetControlId(m_position, IDC_POSITION, "PositionText");
  m_max = new QLabel(this);
  m_max->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  orv::SetControlId(m_max, IDC_MAXIMUM, "MaximumText");

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_info, 0, 0);
  grid->addWidget(m_position, 0, 1);
  grid->addWidget(m_max, 0, 2);
  grid->addWidget(m_bar, 1, 0, 1, 3);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
}

CDlgProgress::~CDlgProgress() = default;

void CDlgProgress::Start(const std::string& caption, const std::string& info, int maximum) {
  setWindowTitle(orv::FromAnsi(caption));
  m_info->setText(orv::FromAnsi(info));
  m_bar->setRange(0, maximum);
  m_maximum = maximum;
  m_max->setText(QString::fromStdString(orv::FormatC("%i", maximum)));
  m_position->setText(QStringLiteral("1"));
}

bool CDlgProgress::SetPos(int position) {
  if (m_maximum > kMaxShownSteps) {
    const int step = m_maximum / kMaxShownSteps;
    if (position % step != 0 && position != 1 && position != m_maximum) return true;
  }
  m_bar->setValue(position);
  m_position->setText(QString::fromStdString(orv::FormatC("%i", position)));
  // The caller's loop runs on the main thread and gives the event loop no
  // turn: let the window appear and paint its text and bar now (input to
  // other windows waits until the loop ends). With a Cancel button the
  // window is application-modal: input reaches only it, and its button.
  if (isVisible())
    QCoreApplication::processEvents(m_cancel ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  return true;
}

void CDlgProgress::AllowCancel() {
  if (m_cancel) return;
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  orv::SetControlId(m_cancel, orv::IDCANCEL, "CancelButton");
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(m_cancel, 2, 2, Qt::AlignRight);
  connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
  setWindowModality(Qt::ApplicationModal);
}

void CDlgProgress::reject() {
  if (m_cancel) {
    m_cancelled = true;  // the caller's loop ends the run and hides the window
    return;
  }
  QDialog::reject();
}
