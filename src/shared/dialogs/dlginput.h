#pragma once
// The one-value prompt: a prompt text, one edit field and OK / Cancel.
// Callers set the three texts (the program's 8-bit strings) before the run
// and read m_value after OK.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CDlgInput : public QDialog {
  Q_OBJECT

 public:
  enum { IDD = 261 };
  static constexpr int IDC_PROMPT = 1116;
  static constexpr int IDC_VALUE = 1115;
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;

  explicit CDlgInput(QWidget* parent = nullptr);
  ~CDlgInput() override;

  // Runs the dialog; IDOK (1) or IDCANCEL (2). After OK m_value holds what
  // was typed, untrimmed.
  int DoModal();
  // Fills the controls from the texts and selects the value (DoModal does
  // this first).
  void InitDialog();

  std::string m_prompt;
  std::string m_value;
  std::string m_caption = "Enter Data";

  QLabel* PromptLabel() const { return m_promptLabel; }
  QLineEdit* ValueField() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  void OnOk();

  QLabel* m_promptLabel = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
