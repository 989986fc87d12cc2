#pragma once
// Graph Setup: the names of the eight chart views of a ".graph" record and
// the channels of their sixteen slots, edited by dragging channels from the
// list of all channels (or by Auto-Fill), with Open, Save and Save As of
// ".graph" files. One dialog serves the data-log viewer (data-log mode) and
// the strip chart (strip-chart mode); the mode chooses the file dialogs'
// titles and filters and the preference that keeps the last file. The
// dialog works on its own full copy of the record (views, axes and math
// channels); the owner takes the copy back after OK.

#include <memory>
#include <optional>
#include <string>

#include "live/channelsetupdialog.h"
#include "live/core/datalogconfig.h"
#include "live/core/graphsetupowner.h"

class CListBoxDLView;
class CListBoxLogChannel;
class CStripChartDoc;

class CDlgDataLogSetup : public CChannelSetupDialog {
  Q_OBJECT
 public:
  enum { IDD = 282, IDR_MENU = 605 };
  static constexpr int IDC_FIRST_VIEW = 2411;  // 2411-2418
  static constexpr int ID_CONFIG_OPEN = 32831;
  static constexpr int ID_CONFIG_SAVE = 32832;
  static constexpr int ID_CONFIG_SAVE_AS = 32833;
  enum Mode : unsigned char { kDataLogMode = 0, kStripChartMode = 1 };

  static constexpr const char* kCaption = "Graph Setup";
  static constexpr const char* kDataLogSaveAsTitle = "Save Data Log Config As";
  static constexpr const char* kStripChartSaveAsTitle = "Save Strip Chart Config As";
  static constexpr const char* kDataLogOpenTitle = "Choose Data Log Config";
  static constexpr const char* kStripChartOpenTitle = "Choose Strip Chart Config";
  static constexpr const char* kDataLogFilter = "Data Log Configs (.graph)|*.graph||";
  static constexpr const char* kStripChartFilter = "Strip Chart Configs (.graph)|*.graph||";
  static constexpr const char* kChangedText = "The config has changed, would you like to save it?";
  static constexpr const char* kChangedCaption = "Config Setup";

  explicit CDlgDataLogSetup(QWidget* parent = nullptr);
  ~CDlgDataLogSetup() override;

  // Before the dialog runs: the mode, the owner, the current file and a
  // copy of the owner's record. The owner must outlive the dialog.
  void SetDataLogConfig(const IGraphSetupOwner* owner, const std::string& path, const DataLogConfig& config);
  void SetStripChartConfig(const CStripChartDoc* doc, const std::string& path, const DataLogConfig& config);

  // Data-log mode from start to end: the dialog on a copy of `settings`
  // with the file "LastDataLogConfig" of `prefs` names, its choosers asking
  // `prompts`; the edited copy after OK, nothing after Cancel. (The data-log
  // viewer's "Edit Views" runs this.)
  static std::optional<DataLogConfig> EditDataLogConfig(QWidget* parent, const IGraphSetupOwner& owner,
                                                        const DataLogConfig& settings, CPrefs& prefs,
                                                        orv::IPromptService& prompts);

  Mode GetMode() const { return m_mode; }
  DataLogConfig& Config() { return m_config; }
  const DataLogConfig& Config() const { return m_config; }

  // The owner's answers (none without an owner: a number, not valid).
  std::string GetChannelName(ChannelId id) const;
  bool IsChannelValid(ChannelId id) const;

  // IChannelListHost
  std::string ChannelName(ChannelId id) const override { return GetChannelName(id); }
  bool IsChannelAvailable(ChannelId id) const override { return IsChannelValid(id); }

  CListBoxLogChannel* LogChannelList() const;
  CListBoxDLView* DLViewList(int view) const;

 protected:
  // A slot id outside 1-269 shows as an empty slot.
  std::string ViewName(int view) const override;
  void SetViewName(int view, const std::string& name) override;
  ChannelId SlotChannel(int view, int slot) const override { return m_config.SlotChannel(view, slot); }
  void SetSlotChannel(int view, int slot, ChannelId id) override;
  orv::FileDialogRequest FileRequest(bool save) const override;
  bool LoadConfigFile(const std::string& path) override { return m_config.Load(path); }
  bool SaveConfigFile(const std::string& path) const override { return m_config.Save(path); }
  std::string ChangedText() const override { return kChangedText; }
  std::string ChangedCaption() const override { return kChangedCaption; }
  void StoreLastPath(const std::string& path) override;

 private:
  Mode m_mode = kDataLogMode;
  const IGraphSetupOwner* m_owner = nullptr;
  std::unique_ptr<IGraphSetupOwner> m_stripOwner;
  DataLogConfig m_config;
};
