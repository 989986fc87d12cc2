#pragma once
// The data monitor setup: twelve named views of ten channel slots, filled
// by dragging channels from the list of all channels (or by Auto-Fill), and
// the ".dm" files they are kept in (menu "DM File": Open, Save, Save As).
// The caller copies its configuration in before the dialog runs and takes
// it back after OK; the dialog never touches the caller's copy itself.

#include <QDialog>
#include <array>
#include <string>

#include "live/channeldrag.h"
#include "live/core/dmconfig.h"

class CConfigDoc;
class CGDIPButton;
class CListBoxChannel;
class CListBoxDMView;
class QAction;
class QCloseEvent;
class QLineEdit;

class CDlgDataMonitorSetup : public QDialog, public IChannelListHost {
  Q_OBJECT
 public:
  enum { IDD = 291, IDR_MENU = 604 };
  static constexpr int IDC_CHANNEL_LIST = 2423;
  static constexpr int IDC_BACKGROUND = 950;
  static constexpr int IDC_FIRST_NAME = 2705;  // 2705-2716
  static constexpr int IDC_FIRST_VIEW = 2835;  // 2835-2846
  static constexpr int IDC_AUTO_FILL = 2424;
  static constexpr int IDC_CLEAR_ALL = 3031;
  static constexpr int IDC_OK = 1;
  static constexpr int IDC_CANCEL = 2;
  static constexpr int ID_DM_OPEN = 32827;
  static constexpr int ID_DM_SAVE = 32828;
  static constexpr int ID_DM_SAVE_AS = 32829;

  static constexpr const char* kCaption = "Data Monitor Setup";
  static constexpr const char* kSaveAsTitle = "Save Data Monitor Config As";
  static constexpr const char* kOpenTitle = "Choose Data Monitor Config";
  static constexpr const char* kFilter = "Data Monitor Configs (.dm)|*.dm||";
  static constexpr const char* kSaveErrorText = "There was an error saving the file";
  static constexpr const char* kOpenErrorText = "There was an error opening the file";
  static constexpr const char* kChangedText = "The data monitor config has changed, would you like to save it?";
  static constexpr const char* kChangedCaption = "Data Monitor Config";

  explicit CDlgDataMonitorSetup(QWidget* parent = nullptr);
  ~CDlgDataMonitorSetup() override;

  void SetDocumentAndPath(CConfigDoc* doc, const std::string& path);
  DataMonitorConfig& Config() { return m_config; }
  const DataMonitorConfig& Config() const { return m_config; }
  const std::string& Path() const { return m_path; }
  bool IsDirty() const { return m_dirty; }

  // Sets the lists and names up from the configuration (done once by
  // DoModal before the dialog shows).
  void InitDialog();
  // InitDialog, then the modal run; IDOK or IDCANCEL.
  int DoModal();

  // True when the id stands in one of the 120 view slots.
  bool IsChannelInUse(ChannelId id) const override;
  // Configuration -> names and lists; lists -> configuration.
  void FillLists();
  void ReadLists();
  // Writes the configuration to `path`; it becomes the dialog's path and
  // the dirty flag clears. A failure says so and changes neither.
  bool WriteConfigFile(const std::string& path);

  void OnAutoFill();
  void OnClearAll();
  void OnOpen();
  void OnSave();
  void OnSaveAs();
  // OK and the close box: offers to save unsaved changes, stores the path
  // as "LastDMConfig", reads the lists and ends with OK.
  void OnOK();

  const CConfigDoc* ChannelDocument() const { return m_doc; }

  // IChannelListHost: names and availability from the folder.
  std::string ChannelName(ChannelId id) const override;
  bool IsChannelAvailable(ChannelId id) const override;
  void SetDirty() override { m_dirty = true; }
  void RepaintChannelLists() override;

  CListBoxChannel* ChannelList() const { return m_channels; }
  CListBoxDMView* ViewList(int view) const { return m_viewLists.at(static_cast<std::size_t>(view)); }
  QLineEdit* NameEdit(int view) const { return m_names.at(static_cast<std::size_t>(view)); }
  QAction* MenuAction(int commandId) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CConfigDoc* m_doc = nullptr;
  std::string m_path;
  DataMonitorConfig m_config;
  bool m_dirty = false;
  bool m_initialized = false;

  CListBoxChannel* m_channels = nullptr;
  std::array<CListBoxDMView*, DataMonitorConfig::kViewCount> m_viewLists{};
  std::array<QLineEdit*, DataMonitorConfig::kViewCount> m_names{};
  QAction* m_open = nullptr;
  QAction* m_save = nullptr;
  QAction* m_saveAs = nullptr;
};
