#pragma once
// The data monitor setup: twelve named views of ten channel slots, filled
// by dragging channels from the list of all channels (or by Auto-Fill), and
// the ".dm" files they are kept in (menu "DM File": Open, Save, Save As).
// The caller copies its configuration in before the dialog runs and takes
// it back after OK; the dialog never touches the caller's copy itself.

#include <string>

#include "live/channelsetupdialog.h"
#include "live/core/dmconfig.h"

class CConfigDoc;

class CDlgDataMonitorSetup : public CChannelSetupDialog {
  Q_OBJECT
 public:
  enum { IDD = 291, IDR_MENU = 604 };
  static constexpr int IDC_FIRST_VIEW = 2835;  // 2835-2846
  static constexpr int ID_DM_OPEN = 32827;
  static constexpr int ID_DM_SAVE = 32828;
  static constexpr int ID_DM_SAVE_AS = 32829;

  static constexpr const char* kCaption = "Data Monitor Setup";
  static constexpr const char* kSaveAsTitle = "Save Data Monitor Config As";
  static constexpr const char* kOpenTitle = "Choose Data Monitor Config";
  static constexpr const char* kFilter = "Data Monitor Configs (.dm)|*.dm||";
  static constexpr const char* kChangedText = "The data monitor config has changed, would you like to save it?";
  static constexpr const char* kChangedCaption = "Data Monitor Config";

  explicit CDlgDataMonitorSetup(QWidget* parent = nullptr);
  ~CDlgDataMonitorSetup() override;

  void SetDocumentAndPath(CConfigDoc* doc, const std::string& path);
  DataMonitorConfig& Config() { return m_config; }
  const DataMonitorConfig& Config() const { return m_config; }
  const CConfigDoc* ChannelDocument() const { return m_doc; }

  // IChannelListHost: names and availability from the folder.
  std::string ChannelName(ChannelId id) const override;
  bool IsChannelAvailable(ChannelId id) const override;

 protected:
  std::string ViewName(int view) const override { return m_config.Name(view); }
  void SetViewName(int view, const std::string& name) override { m_config.SetName(view, name); }
  ChannelId SlotChannel(int view, int slot) const override { return m_config.Channel(view, slot); }
  void SetSlotChannel(int view, int slot, ChannelId id) override { m_config.SetChannel(view, slot, id); }
  orv::FileDialogRequest FileRequest(bool save) const override;
  bool LoadConfigFile(const std::string& path) override { return m_config.Load(path); }
  bool SaveConfigFile(const std::string& path) const override { return m_config.Save(path); }
  std::string ChangedText() const override { return kChangedText; }
  std::string ChangedCaption() const override { return kChangedCaption; }
  void StoreLastPath(const std::string& path) override;

 private:
  CConfigDoc* m_doc = nullptr;
  DataMonitorConfig m_config;
};
