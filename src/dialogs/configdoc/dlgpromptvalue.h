#pragma once
// Asks for one value within a range: a message, a numeric edit that starts
// at the minimum, and OK. There is no Cancel; OK, the close box and Escape
// all close only with a value inside the range.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class CNumericEdit;

class CDlgPromptValue : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 264 };
  static constexpr int IDC_MESSAGE = 2617;
  static constexpr int IDC_VALUE = 2616;
  static constexpr int IDC_OK = 1;
  static constexpr const char* kOutsideText =
      "The value is still outside the allowable range. Please enter a valid value.";
  static constexpr const char* kOutsideCaption = "Outside Range";

  explicit CDlgPromptValue(QWidget* parent = nullptr);
  ~CDlgPromptValue() override;

  // Stores the settings; the value starts at the minimum. Texts are 8-bit.
  void SetPrompt(const std::string& message, float minimum, float maximum, float step,
                 const std::string& displayFormat, const std::string& editFormat);
  // Fills the controls (DoModal does this first).
  void InitDialog();
  // Runs the dialog; always IDOK.
  int DoModal();
  float GetValue() const { return m_value; }

  QLabel* MessageLabel() const { return m_message; }
  CNumericEdit* ValueEdit() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }

 public slots:
  // OK: closes when the value is inside the range, else says so and stays.
  void OnOK();
  // Escape takes the same path as OK.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnNenChanged(int controlId, double value);
  bool CheckValue();

  QLabel* m_message = nullptr;
  CNumericEdit* m_edit = nullptr;
  QPushButton* m_ok = nullptr;
  float m_min = 0.0f;
  float m_max = 0.0f;
  float m_value = 0.0f;
  float m_step = 1.0f;
  std::string m_text;
  std::string m_displayFormat;
  std::string m_editFormat;
  bool m_initialised = false;
};
