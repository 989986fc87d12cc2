/*
 * Declares dialogs that are both Qt windows and receivers of link callbacks: the owner opens one
 * with DoModal, and the link answers through the OnReply and OnError overrides of the interfaces
 * in link_services.h. The handlers and widget accessors are public, so code outside can drive a
 * dialog and inspect it without a mouse click. Widgets are held as plain pointers because their Qt
 * parent deletes them, while the settings and link objects are held by reference and must outlive
 * the dialog.
 */
#pragma once
// The small modal dialogs of the ECU settings operations: password, static
// timing and TPS autoset. Each shows the reply or the error the link hands
// back, and does nothing with it while it is not shown.

#include <QDialog>
#include <QTimer>

#include <array>
#include <cstdint>

#include "comms/link_services.h"

class CCommController;
class CEcuSettings;
class CNumericEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Sets or clears the ECU password, with seven lock-out choices sent along. One object serves both
// modes, and an error reply can switch it from set to clear.
class CDlgECUPassword : public QDialog, public IEcuPasswordDialog {
  Q_OBJECT
 public:
  static constexpr int IDD = 309;
  static constexpr int kIdText = 1116;
  static constexpr int kIdEdit = 3342;
  static constexpr int kIdSetClear = 3343;
  static constexpr int kIdLockOut = 4183;
  // Indexed like m_checks. The ids are not consecutive: 4183 is skipped because it belongs to the
  // group box.
  static constexpr std::array<int, 7> kIdChecks = {4182, 4184, 4185, 4186, 4187, 4188, 4189};

  explicit CDlgECUPassword(CEcuSettings& settings, QWidget* parent = nullptr);
  ~CDlgECUPassword() override;

  // Stores the mode without touching the widgets, so it belongs before DoModal.
  void SetMode(bool set) { m_set = set; }
  bool IsSetMode() const { return m_set; }
  int DoModal();
  void OnInitDialog();
  void OnSetClear();
  // One second of the closing countdown.
  void OnTimer();

  void OnReply(std::uint32_t command) override;
  void OnError(std::uint32_t command, std::uint32_t code) override;

  QLabel* Text() const { return m_text; }
  QLineEdit* Edit() const { return m_edit; }
  QPushButton* SetClearButton() const { return m_setClear; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }
  QGroupBox* LockOutGroup() const { return m_group; }
  // The index must be 0 to 6; it is not checked.
  QCheckBox* Check(int index) const { return m_checks[static_cast<std::size_t>(index)]; }
  QTimer& CountdownTimer() { return m_timer; }

 private:
  void ApplyMode();
  void OnOK();

  CEcuSettings& m_settings;
  // True for set, false for clear. It selects the command sent, and it stays changed after OnError
  // has switched it.
  bool m_set = true;
  int m_countdown = 5;
  QTimer m_timer;
  QLabel* m_text = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_setClear = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QGroupBox* m_group = nullptr;
  std::array<QCheckBox*, 7> m_checks{};
};

// Edits the static timing value held in the link's records and queues the set, read and clear
// commands, which is why it needs the link as well as the settings.
class CDlgStaticTiming : public QDialog, public IStaticTimingDialog {
  Q_OBJECT
 public:
  static constexpr int IDD = 266;
  // Set and Close use 1 and 2, the numbers Windows gives IDOK and IDCANCEL, yet Set does not close
  // the dialog.
  static constexpr int kIdSet = 1;
  static constexpr int kIdClose = 2;
  static constexpr int kIdLabel = 1342;
  static constexpr int kIdValue = 1283;
  static constexpr int kIdGet = 2808;
  static constexpr int kIdClear = 2717;
  static constexpr int kIdText = 1116;

  CDlgStaticTiming(CCommController& link, CEcuSettings& settings, QWidget* parent = nullptr);
  ~CDlgStaticTiming() override;

  int DoModal();
  void OnInitDialog();
  void OnSet();
  void OnGet();
  void OnClear();

  void OnReply(std::uint32_t command) override;
  void OnError(std::uint32_t code) override;

  CNumericEdit* Value() const { return m_value; }
  QLabel* Text() const { return m_text; }

 private:
  CCommController& m_link;
  CEcuSettings& m_settings;
  CNumericEdit* m_value = nullptr;
  QLabel* m_text = nullptr;
};

// Leads the user through the autoset in steps, with the visible buttons as its only record of the
// current step.
class CDlgTPSAutoset : public QDialog, public ITpsAutosetDialog {
  Q_OBJECT
 public:
  static constexpr int IDD = 267;
  static constexpr int kIdText = 2452;
  static constexpr int kIdStart = 2809;
  static constexpr int kIdDone = 2832;

  explicit CDlgTPSAutoset(CEcuSettings& settings, QWidget* parent = nullptr);
  ~CDlgTPSAutoset() override;

  int DoModal();
  void OnInitDialog();
  void OnStart();
  void OnDone();

  void OnReply(std::uint32_t command) override;
  void OnError(std::uint32_t code) override;

  QLabel* Text() const { return m_text; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }
  QPushButton* StartButton() const { return m_start; }
  QPushButton* DoneButton() const { return m_done; }

 protected:
  // Overridden so that the dialog closes this way only while Cancel is visible.
  void reject() override;

 private:
  CEcuSettings& m_settings;
  QLabel* m_text = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_start = nullptr;
  QPushButton* m_done = nullptr;
};
