/*
 * Holds the strip chart's settings and current view, and passes channel questions on to the bound
 * folder. The constructor builds a full default set first and then reads the saved file over it,
 * so a failed read still leaves something to draw. Slot and panel queries work on the current
 * view, which NextView moves. Live queries test the source pointer and answer zero, false or empty
 * text while it is null, so a closing folder has to be reported through DropSource before it is
 * gone.
 */
#include "live/core/stripchartdoc.h"

#include <algorithm>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "live/core/channelslots.h"
#include "live/core/channelformat.h"
#include "platform/core/numbers.h"

namespace {

// View 0's channels: "RPM", "MAP", "TPS", "Boost" and "Diag #1" .. "Diag #12".
constexpr std::array<ChannelId, DataLogConfig::kSlotCount> kFirstViewChannels = {
    2, 29, 30, 57, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

}  // namespace

CStripChartDoc::CStripChartDoc(CPrefs* prefs) : m_prefs(prefs) {
  for (int v = 0; v < kViewCount; ++v) {
    GraphView& view = m_settings.views[static_cast<std::size_t>(v)];
    view.name = orv::FormatC("View #%i", v + 1);
    for (int s = 0; s < kSlotCount; ++s) {
      ViewSlot& slot = view.entries[static_cast<std::size_t>(s)];
      slot = ViewSlot{};
      // View 0 takes the table above; the later views take consecutive ids, 16 to a view: view 1
      // holds 18 to 33 and view 7 holds 114 to 129.
      slot.channel = v == 0 ? kFirstViewChannels[static_cast<std::size_t>(s)] : 2 + 16 * v + s;
    }
  }
  LoadConfig(Preferences().GetLastStripChartConfig());
}

CPrefs& CStripChartDoc::Preferences() const { return PrefsOr(m_prefs); }

void CStripChartDoc::AttachDataSource(CConfigDoc* source) {
  m_source = source;
  // Overwrites the autoscale flag and limits of every axis, including edits made since the last
  // call; BindSource leaves them alone. The AxisOf result is dereferenced unchecked, so the ids
  // must stay within 1 to kAxisCount.
  for (ChannelId id = 1; id <= DataLogConfig::kAxisCount; ++id) {
    ChannelAxis& axis = *m_settings.AxisOf(id);
    axis.autoscale = !DataLogConfig::HasDefaultAxisRange(id);
    axis.min = stripchart::DefaultAxisMin(id);
    axis.max = stripchart::DefaultAxisMax(id);
  }
}

void CStripChartDoc::DropSource(const CConfigDoc* closing) {
  // Another folder closing leaves the binding as it is.
  if (closing && closing == m_source) m_source = nullptr;
}

// ---- views ----------------------------------------------------------------------

int CStripChartDoc::NextView(int step) {
  m_currentView = channelslots::StepView(m_currentView, step, kViewCount,
                                         [this](int view) { return m_settings.IsViewEmpty(view); });
  return m_currentView;
}

int CStripChartDoc::CountSlotsOnPanel(int panel) const {
  int n = 0;
  // Compares the stored panel number without looking at the channel, which is why empty slots
  // count.
  for (int s = 0; s < kSlotCount; ++s)
    if (Slot(s).panel == panel) ++n;
  return n;
}

int CStripChartDoc::GetSlotsByPanel(std::array<int, kSlotCount>& out) const {
  out.fill(-1);
  int n = 0;
  // The outer loop over panels does the grouping. With slot 1 on panel 0, slots 0 and 2 on panel 1
  // and the rest on none, `out` begins 1, 0, 2 and then holds -1.
  for (int panel = 0; panel < kPanelCount; ++panel)
    for (int s = 0; s < kSlotCount; ++s)
      if (m_settings.SlotPanel(m_currentView, s) == panel) out[static_cast<std::size_t>(n++)] = s;
  return n;
}

const ViewSlot& CStripChartDoc::Slot(int slot) const {
  static const ViewSlot none{};
  if (slot < 0 || slot >= kSlotCount) return none;
  return m_settings.views[static_cast<std::size_t>(m_currentView)].entries[static_cast<std::size_t>(slot)];
}

ViewSlot& CStripChartDoc::Slot(int slot) {
  static ViewSlot scratch{};
  if (slot < 0 || slot >= kSlotCount) {
    // Cleared on each bad index, so values written to the scratch slot by an earlier caller do not
    // show up for the next one.
    scratch = ViewSlot{};
    return scratch;
  }
  return m_settings.views[static_cast<std::size_t>(m_currentView)].entries[static_cast<std::size_t>(slot)];
}

// ---- channels -------------------------------------------------------------------

std::string CStripChartDoc::GetChannelName(ChannelId id) const {
  if (m_source) return m_source->GetChannelName(id);
  if (const char* name = StaticChannelText(ChannelNames, id)) return name;
  return {};
}

bool CStripChartDoc::IsChannelAvailable(ChannelId id) const {
  return m_source && id >= 1 && id <= channel_id::kLast && m_source->IsChannelAvailable(id);
}

double CStripChartDoc::GetChannelValue(ChannelId id) const { return m_source ? m_source->GetChannelValue(id) : 0.0; }

std::uint64_t CStripChartDoc::GetLiveTime() const { return m_source ? m_source->GetLiveFrameTime() : 0; }

std::string CStripChartDoc::GetValueFormat(ChannelId id) const {
  std::optional<ConstInputRecord> input;
  std::optional<ConstOutputRecord> output;
  // The records are read only while that part of the folder is present; otherwise both stay empty
  // and the format is chosen from the id alone.
  if (m_source && m_source->IsIcfPresent(IcfType::InputsOutputs)) {
    if (const auto k = channel_id::InputIndex(id)) input = m_source->Input(*k);
    if (const auto k = channel_id::OutputIndex(id)) output = m_source->Output(*k);
  }
  return ChannelValueFormat(id, input, output);
}

std::string CStripChartDoc::FormatChannelValue(ChannelId id) const {
  std::string text;
  std::int32_t status = 0;
  if (!m_source || !m_source->FormatChannelValue(id, text, status, GetValueFormat(id))) return {};
  return text;
}

// ---- state and file -------------------------------------------------------------

void CStripChartDoc::SetPoints(int points) {
  if (std::find(kPointChoices.begin(), kPointChoices.end(), points) != kPointChoices.end()) m_points = points;
}

bool CStripChartDoc::LoadConfig(const std::string& path) { return m_settings.Load(path); }

// The path is looked up at each save, so a file name chosen since the load is the one written.
bool CStripChartDoc::SaveConfig() const { return m_settings.Save(Preferences().GetLastStripChartConfig()); }

void CStripChartDoc::OnCloseDocument() {
  // Saved before the base class closes the document; a failed write is ignored and does not hold
  // up the closing.
  SaveConfig();
  CDocument::OnCloseDocument();
}
