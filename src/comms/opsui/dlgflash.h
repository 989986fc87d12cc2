#pragma once
// The firmware upgrade's modal progress window. It starts the boot assist
// when it opens and shows each phase, the progress and the outcome; only its
// OK button, shown at the end, closes it.

#include <QDialog>

#include <cstdint>

#include "comms/firmware.h"
#include "comms/link_system.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CDlgFlash : public QDialog, public IFlashDialogUi {
  Q_OBJECT
 public:
  static constexpr int IDD = 263;
  static constexpr int kIdLabel = 2454;
  static constexpr int kIdProgress = 2453;
  static constexpr int kIdOk = 1;

  // `clock` gives the ticks of the time estimate (null: the system clock).
  CDlgFlash(CFirmwareUpgrade& upgrade, ILinkClock* clock, QWidget* parent = nullptr);
  ~CDlgFlash() override;

  // IFlashDialogUi
  void RunModal() override;
  void SetPhase(std::int32_t phase, std::int32_t maximum) override;
  void ShowProgress(std::int32_t position) override;
  void ShowError(std::uint32_t code) override;
  void ShowSuccess() override;

  void OnInitDialog();
  void OnOK();

  QLabel* Label() const { return m_label; }
  QProgressBar* Bar() const { return m_bar; }
  QPushButton* OkButton() const { return m_ok; }
  std::int32_t Phase() const { return m_phase; }
  std::int32_t Maximum() const { return m_maximum; }
  bool FirstAttempt() const { return m_firstAttempt; }

 protected:
  // Escape and the close box do nothing: the upgrade must not be interrupted.
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Live() const { return isVisible(); }
  std::uint32_t Now();

  CFirmwareUpgrade& m_upgrade;
  ILinkClock* m_clock;
  SystemLinkClock m_systemClock;
  QLabel* m_label = nullptr;
  QProgressBar* m_bar = nullptr;
  QPushButton* m_ok = nullptr;
  std::int32_t m_maximum = 16;
  std::int32_t m_phase = kFlashPhaseHeader;
  std::uint32_t m_startTick = 0;
  bool m_firstAttempt = true;
};
