#pragma once
// Math Channel Setup: names and formulas of the ten math channels of the
// open data log, typed, built with the calculator buttons, or with channel
// references from a double click in the channel list. Works on a copy of the
// view settings; only the math channels reach the document, on OK.

#include "live/channeldrag.h"
#include <QDialog>
#include <array>
#include <string>

#include "logs/datalog_settings.h"

class CDataLogDoc;
class CEditFormula;
class QAction;
class QLineEdit;
class CListBoxLogMathChannel;
class QPushButton;
namespace orv {
class IPromptService;
}

class CDlgDataLogMathChannelSetup : public QDialog, public IChannelListHost {
  Q_OBJECT
 public:
  static constexpr int kResourceId = 273;
  static constexpr int IDC_CHANNELS = 2423;
  static constexpr int IDC_NAME_FIRST = 2705;
  static constexpr int IDC_FORMULA_FIRST = 4000;
  static constexpr int IDC_CLEAR_ALL = 3031;
  static constexpr int IDC_KEY_FIRST = 4107;  // "0"-"9", ".", "/", "*", "-", "+", "(", ")"
  static constexpr int IDC_BACKSPACE = 4124;
  static constexpr int kNameLength = 17;
  static constexpr const char* kMsgBadFormula = "Some formula are not valid, please correct.";
  static constexpr const char* kCaptionBadFormula = "Bad Formula";
  static constexpr const char* kMsgSaveConfig = "The data log config has changed, would you like to save it?";
  static constexpr const char* kCaptionConfig = "Data Log Config";
  static constexpr const char* kMsgSaveError = "There was an error saving the file";
  static constexpr const char* kMsgOpenError = "There was an error opening the file";

  explicit CDlgDataLogMathChannelSetup(QWidget* parent = nullptr);
  // The document (channel names) and the settings file path to start with;
  // the copy starts as the document's view settings.
  void SetDocument(CDataLogDoc* doc, const std::string& path);
  DataLogViewSettings& Config() { return m_config; }

  // Runs the dialog on `math`; true on OK, with `math` then holding the
  // edited channels.
  bool Run(std::array<DataLogViewSettings::MathChannel, DataLogViewSettings::kMathCount>& math);

  bool IsChannelReferenced(ChannelId id) const;

  // The channel list's host: names and availability from the document, a
  // channel "in use" while a formula refers to it.
  std::string ChannelName(ChannelId id) const override;
  bool IsChannelAvailable(ChannelId id) const override;
  bool IsChannelInUse(ChannelId id) const override { return IsChannelReferenced(id); }
  void SetDirty() override {}
  void RepaintChannelLists() override;
  void ShowMathChannels();
  void ReadMathChannels();
  bool WriteConfigFile(const std::string& path);
  void OnOpen();
  void OnSave();
  void OnSaveAs();
  void OnOK();

  CEditFormula* Formula(int i) const { return m_formulas[static_cast<std::size_t>(i)]; }
  QLineEdit* Name(int i) const { return m_names[static_cast<std::size_t>(i)]; }
  CListBoxLogMathChannel* Channels() const { return m_channels; }
  QPushButton* Key(int id) const;
  QPushButton* ClearAll() const { return m_clearAll; }
  QPushButton* OkButton() const { return m_ok; }
  CEditFormula* Current() const { return m_current; }
  bool IsDirty() const { return m_dirty; }
  const std::string& Path() const { return m_path; }
  QAction* OpenAction() const { return m_open; }
  QAction* SaveAction() const { return m_save; }
  QAction* SaveAsAction() const { return m_saveAs; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The document's prompt service (none: one that chooses nothing).
  orv::IPromptService& PromptService() const;
  void MarkReferences();
  void PressKey(char ch);

  CDataLogDoc* m_doc = nullptr;
  std::string m_path;
  DataLogViewSettings m_config;
  CEditFormula* m_current = nullptr;
  bool m_dirty = false;
  bool m_closing = false;
  CListBoxLogMathChannel* m_channels;
  std::array<QLineEdit*, DataLogViewSettings::kMathCount> m_names{};
  std::array<CEditFormula*, DataLogViewSettings::kMathCount> m_formulas{};
  std::array<QPushButton*, 18> m_keys{};
  QPushButton* m_clearAll;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  QAction* m_open;
  QAction* m_save;
  QAction* m_saveAs;
};
