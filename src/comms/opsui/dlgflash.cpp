/*
 * Shows a firmware upgrade from its start to its outcome. RunModal opens the window and starts the
 * boot assist; from then on the upgrade reports through SetPhase, ShowProgress, ShowError and
 * ShowSuccess, which do nothing while the window is hidden. The phase, its maximum and its start
 * tick are shared by these calls, so SetPhase must come before the progress of a new phase.
 */
#include "comms/opsui/dlgflash.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "comms/ecu_error.h"
#include "platform/core/text.h"
#include "platform/qt/controlid.h"

CDlgFlash::CDlgFlash(CFirmwareUpgrade& upgrade, ILinkClock* clock, QWidget* parent)
    : QDialog(parent), m_upgrade(upgrade), m_clock(clock) {
  setObjectName(QStringLiteral("DlgFlash"));
  setWindowTitle(QStringLiteral("Orvane EFI ECU Flash"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  m_label = new QLabel(this);
  m_label->setMinimumWidth(320);
  m_label->setWordWrap(true);
  orv::SetControlId(m_label, kIdLabel);
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 100);
  orv::SetControlId(m_bar, kIdProgress);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  orv::SetControlId(m_ok, kIdOk);
  m_ok->hide();  // shown with the outcome
  layout->addWidget(m_label);
  layout->addWidget(m_bar);
  layout->addWidget(m_ok, 0, Qt::AlignHCenter);
  connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

CDlgFlash::~CDlgFlash() = default;

std::uint32_t CDlgFlash::Now() { return (m_clock ? m_clock : &m_systemClock)->GetTickCount(); }

void CDlgFlash::RunModal() {
  // The boot assist starts once the window is up, as the dialog opens.
  QTimer::singleShot(0, this, [this] { OnInitDialog(); });
  exec();
}

// Resets everything a former run left behind, including the single retry, since the same dialog
// object can be run again.
void CDlgFlash::OnInitDialog() {
  m_maximum = 16;
  m_firstAttempt = true;
  m_phase = kFlashPhaseHeader;
  m_startTick = Now();
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->show();
  m_label->setText(QString::fromLatin1(FlashPhaseText(kFlashPhaseHeader)));
  m_ok->hide();
  m_upgrade.StartBootAssist();
}

void CDlgFlash::SetPhase(std::int32_t phase, std::int32_t maximum) {
  if (!Live()) return;
  m_phase = phase;
  m_maximum = maximum;
  // A negative maximum becomes 0, and Qt shows a bar with the range 0 to 0 as a busy indicator.
  m_bar->setRange(0, std::max(0, maximum));
  m_bar->setValue(0);
  m_bar->show();
  m_label->setText(QString::fromLatin1(FlashPhaseText(phase)));
  // Each phase is timed from its own start, so a slow earlier phase does not distort the estimate.
  m_startTick = Now();
}

void CDlgFlash::ShowProgress(std::int32_t position) {
  if (!Live()) return;
  m_bar->setValue(position);
  // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 it gives
  // 32.
  m_label->setText(orv::FromAnsi(FlashProgressText(m_phase, position, m_maximum, Now() - m_startTick)));
}

void CDlgFlash::ShowError(std::uint32_t code) {
  if (!Live()) return;
  // Only the first timeout in the header phase gets this second chance. SetPhase leaves
  // m_firstAttempt alone, so a timeout after the restart is shown as an error.
  if (code == kEcuErrTimeout && m_phase == kFlashPhaseHeader && m_firstAttempt) {
    // The chip did not answer: ask the running firmware to restart into its boot loader.
    m_firstAttempt = false;
    m_phase = kFlashPhaseAsking;
    m_label->setText(QString::fromLatin1(FlashPhaseText(kFlashPhaseAsking)));
    m_upgrade.EnterBootLoader();
    return;
  }
  m_label->setText(orv::FromAnsi(FlashErrorText(m_phase, code)));
  m_bar->hide();
  m_ok->show();
}

void CDlgFlash::ShowSuccess() {
  if (!Live()) return;
  m_label->setText(QString::fromLatin1(kMsgFlashSuccess));
  m_bar->hide();
  m_ok->show();
}

void CDlgFlash::OnOK() {
  if (m_ok->isVisible()) accept();
}

void CDlgFlash::closeEvent(QCloseEvent* event) { event->ignore(); }
