#pragma once
// The modeless progress window of long reads and exports. The caller makes
// it, calls Start, shows it, calls SetPos once per record and hides it when
// the loop ends. A read that may be stopped asks for a Cancel button first
// (AllowCancel); the window then keeps input from every other window while
// it is shown, and the caller asks WasCancelled between steps.

#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class CDlgProgress : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 314 };
  static constexpr int IDC_PROGRESS = 4169;
  static constexpr int IDC_INFO = 4170;
  static constexpr int IDC_MAXIMUM = 4171;
  static constexpr int IDC_POSITION = 4172;

  explicit CDlgProgress(QWidget* parent = nullptr);
  ~CDlgProgress() override;

  // Sets the caption and the information text (8-bit texts), the bar's range
  // 0 to `maximum`, shows the maximum and "1" as the position.
  void Start(const std::string& caption, const std::string& info, int maximum);
  // Moves the bar and shows the position. Above a maximum of 500 only every
  // (maximum / 500)-th position, position 1 and the maximum itself are shown;
  // other calls leave the window alone. A shown window is painted at once
  // (text, bar and position) although the caller's loop holds the event
  // loop. Always true.
  bool SetPos(int position);
  // Adds the Cancel button (control IDCANCEL, object "CancelButton"); Cancel
  // or closing the window then only marks the run as cancelled.
  void AllowCancel();
  bool WasCancelled() const { return m_cancelled; }
  void reject() override;

  int GetMaximum() const { return m_maximum; }
  QProgressBar* Bar() const { return m_bar; }
  QLabel* InfoText() const { return m_info; }
  QLabel* PositionText() const { return m_position; }
  QLabel* MaximumText() const { return m_max; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  QProgressBar* m_bar = nullptr;
  QLabel* m_info = nullptr;
  QLabel* m_position = nullptr;
  QLabel* m_max = nullptr;
  QPushButton* m_cancel = nullptr;
  int m_maximum = 0;
  bool m_cancelled = false;
};
