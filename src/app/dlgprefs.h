#pragma once
// The "Preferences" dialog: the General preferences a user may change, plus
// the logfile version warning of the Datalog section.
//
// Every click changes the preferences object (Prefs()) at once; OK and
// Cancel (Escape, the close box) only close the dialog, so nothing is undone.
// The General values reach the preferences file when the preferences object
// is destroyed at program end; the version warning is written to the file
// the moment its box is clicked.

#include <QDialog>

class CNumericEdit;
class QCheckBox;
class QLabel;
class QPushButton;

class CDlgPrefs : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 271 };
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_UPDATE_FREQ = 3311;
  static constexpr int IDC_ORVX1 = 3463;
  static constexpr int IDC_PRESSURE_PSI = 4173;
  static constexpr int IDC_AUTO_OPEN_LOGS = 4320;
  static constexpr int IDC_CRANK_WARNING_OFF = 4715;
  static constexpr int IDC_VERSION_WARNING = 4758;

  explicit CDlgPrefs(QWidget* parent = nullptr);
  ~CDlgPrefs() override;

  // Runs the dialog modally; IDOK (1) or IDCANCEL (2). Callers need not look
  // at the result: the changes are already made.
  int DoModal();
  // Sets up the update-frequency field and fills every control from the
  // preferences without changing them (DoModal does this first). True.
  bool OnInitDialog();

  // NEN_CHANGED of a numeric edit: the update frequency, rounded half away
  // from zero, is stored; other controls are ignored. Answers 1.
  int OnNumericEditChanged(int controlId, double value);

  CNumericEdit* UpdateFreqField() const { return m_freq; }
  QCheckBox* Orvx1Box() const { return m_orvx1; }
  QCheckBox* PressurePsiBox() const { return m_psi; }
  QCheckBox* AutoOpenLogsBox() const { return m_autoOpen; }
  QCheckBox* CrankWarningOffBox() const { return m_crankOff; }
  QCheckBox* VersionWarningBox() const { return m_versionWarning; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void OnOrvx1Clicked(bool checked);
  void OnPressurePsiClicked(bool checked);
  void OnAutoOpenLogsClicked(bool checked);
  void OnCrankWarningOffClicked(bool checked);
  void OnVersionWarningClicked(bool checked);

  CNumericEdit* m_freq = nullptr;
  QLabel* m_freqLabel = nullptr;
  QCheckBox* m_orvx1 = nullptr;
  QCheckBox* m_psi = nullptr;
  QCheckBox* m_autoOpen = nullptr;
  QCheckBox* m_crankOff = nullptr;
  QCheckBox* m_versionWarning = nullptr;
  QPushButton* m_ok = nullptr;
  bool m_freqSetUp = false;
};
