#pragma once
// The Logfile Upgrader: converts chosen version 1 and 2 data logs into
// version 3 files beside them, listing each step (newest line on top).

#include <QDialog>
#include <string>

class QListWidget;
class QPushButton;
namespace orv {
class IPromptService;
}

class CDlgDataLogFileUpgrader : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 373;
  static constexpr int IDC_SELECT = 4760;
  static constexpr int IDC_LIST = 4761;

  explicit CDlgDataLogFileUpgrader(QWidget* parent = nullptr);
  // The service the file chooser asks (none: orv::QuietPrompts, which
  // chooses nothing).
  void SetPromptService(orv::IPromptService* prompts) { m_prompts = prompts; }
  void AddLine(const std::string& text);
  void SelectAndConvert();

  QListWidget* List() const { return m_list; }
  QPushButton* SelectButton() const { return m_select; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  QListWidget* m_list;
  QPushButton* m_select;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  orv::IPromptService* m_prompts = nullptr;
};
