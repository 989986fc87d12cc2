#pragma once
// The strip chart's document: the view settings (eight views of sixteen
// channel slots, the channel axes, the math channels kept unchanged), the
// view shown, the pause flag and the number of points, bound to the Global
// Folder whose live values it charts. There is one per run; it is made the
// first time the strip chart is opened and lives until the program ends.
// Its views: the chart (platform chart) and the value panels.

#include <array>
#include <cstdint>
#include <string>

#include "configdoc/channel_tables.h"
#include "live/core/datalogconfig.h"
#include "platform/framework/core/document.h"

class CConfigDoc;
class CPrefs;

// View-update hints of the strip-chart document.
enum StripChartHint : std::intptr_t {
  kStripHintChartSettings = 10,  // graph or axis flag, axis menu: reconfigure, keep the data
  kStripHintViews = 11,          // view stepped, panels or views edited: reconfigure, clear
  kStripHintSample = 12,         // one new live sample
  kStripHintPoints = 13,         // the number of points shown changed
};

class CStripChartDoc : public CDocument {
 public:
  static constexpr int kViewCount = DataLogConfig::kViewCount;
  static constexpr int kSlotCount = DataLogConfig::kSlotCount;
  static constexpr int kPanelCount = DataLogConfig::kPanelCount;
  static constexpr std::array<int, 6> kPointChoices = {20, 50, 100, 200, 500, 1000};
  static constexpr int kDefaultPoints = 100;

  // The default views and math channels, then the file that
  // "LastStripChartConfig" of `prefs` names read over them (defaults kept
  // when it cannot be read). No preferences: the defaults.
  explicit CStripChartDoc(CPrefs* prefs = nullptr);
  CPrefs& Preferences() const;

  // Binds the Global Folder and gives every channel axis the strip chart's
  // default (autoscale off where the channel has a default range). Done
  // once, at the first opening of the strip chart in a run.
  void AttachDataSource(CConfigDoc* source);
  // Binds `source` again, axes unchanged (a later opening after the bound
  // folder closed).
  void BindSource(CConfigDoc* source) { m_source = source; }
  // The folder `closing` is going: when it is the bound one the chart reads
  // nothing more until it is bound again.
  void DropSource(const CConfigDoc* closing);
  CConfigDoc* Source() const { return m_source; }

  // ---- views ----
  int CurrentView() const { return m_currentView; }
  // Steps the current view by +1 or -1 (wrapping), passing over views with
  // no channel except view 0. Answers the new index.
  int NextView(int step);
  // Slots of the current view whose panel is `panel` (empty slots too).
  int CountSlotsOnPanel(int panel) const;
  // The slot indices of the current view by panel (panel 0 in slot order,
  // then 1 .. 4); slots on no panel 0-4 are left out, the rest of `out` is
  // -1. Answers how many were written.
  int GetSlotsByPanel(std::array<int, kSlotCount>& out) const;
  // Slot `slot` of the current view (a default slot outside 0..15).
  const ViewSlot& Slot(int slot) const;
  ViewSlot& Slot(int slot);
  // The channel of a slot of the current view: 0 for an empty slot or one
  // whose id is outside 1-269.
  ChannelId SlotChannel(int slot) const { return m_settings.SlotChannel(m_currentView, slot); }

  // ---- channels, through the bound folder ----
  std::string GetChannelName(ChannelId id) const;
  bool IsChannelAvailable(ChannelId id) const;
  double GetChannelValue(ChannelId id) const;
  // The ECU time of the link's latest live frame, 1/100 s (0 unbound).
  std::uint64_t GetLiveTime() const;
  // The printf format of the value panels (empty for ids outside 1-269).
  std::string GetValueFormat(ChannelId id) const;
  // The live value in that format (empty text when there is none).
  std::string FormatChannelValue(ChannelId id) const;

  // ---- state ----
  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  int Points() const { return m_points; }
  // One of kPointChoices; anything else is ignored.
  void SetPoints(int points);

  DataLogConfig& Settings() { return m_settings; }
  const DataLogConfig& Settings() const { return m_settings; }

  // ---- the ".graph" file ----
  // Reads `path` over the settings; false, nothing changed, when it cannot.
  bool LoadConfig(const std::string& path);
  // Writes the settings to the file "LastStripChartConfig" names now; false
  // (and nothing said) when it cannot be written.
  bool SaveConfig() const;

  // Saves the settings, then closes.
  void OnCloseDocument() override;

 private:
  CPrefs* m_prefs = nullptr;
  DataLogConfig m_settings;
  CConfigDoc* m_source = nullptr;
  int m_currentView = 0;
  bool m_paused = false;
  int m_points = kDefaultPoints;
};
