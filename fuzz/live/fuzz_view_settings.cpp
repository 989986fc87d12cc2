// The live displays' view settings files read from arbitrary bytes: a ".dm"
// file over the defaults, then every view walked and shown as the data
// monitor does (names, channel ids through the folder's channel answers),
// so no id from a file is ever an index and every text stays bounded. The
// same bytes as a ".graph" file in the strip chart's document: views stepped,
// slots ordered by panel, names, availability, value formats and axis ranges
// of every slot as the chart and its value panels ask for them.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "configdoc/configdoc.h"
#include "live/core/channelslots.h"
#include "live/core/datalogconfig.h"
#include "live/core/dmconfig.h"
#include "live/core/stripchartdoc.h"

namespace {

class NoFrameLink : public IEcuLink {
 public:
  std::span<const std::uint8_t> LatestLiveFrame() const override { return {}; }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void UseAsGraph(CConfigDoc& folder, const uint8_t* data, size_t size) {
  static CStripChartDoc* strip = [&folder] {
    auto* doc = new CStripChartDoc;
    doc->AttachDataSource(&folder);
    return doc;
  }();
  strip->Settings() = DataLogConfig{};
  strip->Settings().Overlay(std::span(data, size));

  // Written back and read again, the record is stable.
  const DataLogConfig::Bytes once = strip->Settings().ToBytes();
  DataLogConfig again;
  again.Overlay(once);
  Check(again.ToBytes() == once);

  for (int step : {+1, +1, -1, +1, +1, +1, -1}) {
    const int view = strip->NextView(step);
    Check(view >= 0 && view < DataLogConfig::kViewCount);
    std::array<int, DataLogConfig::kSlotCount> order{};
    const int n = strip->GetSlotsByPanel(order);
    Check(n >= 0 && n <= DataLogConfig::kSlotCount);
    int onPanels = 0;
    for (int p = 0; p < DataLogConfig::kPanelCount; ++p) onPanels += strip->CountSlotsOnPanel(p);
    Check(onPanels == n);
    for (int j = 0; j < DataLogConfig::kSlotCount; ++j) {
      const int slot = order[static_cast<std::size_t>(j)];
      Check(j < n ? slot >= 0 && slot < DataLogConfig::kSlotCount : slot == -1);
      if (slot < 0) continue;
      const ChannelId id = strip->SlotChannel(slot);
      Check(id >= 0 && id <= channel_id::kLast);
      Check(strip->GetChannelName(id).size() < 64);
      (void)strip->IsChannelAvailable(id);
      (void)strip->GetValueFormat(id);
      (void)strip->FormatChannelValue(id);
      double lo = 0, hi = 0;
      if (const ChannelAxis* axis = strip->Settings().AxisOf(id); axis && ManualAxisRange(*axis, lo, hi))
        Check(std::isfinite(lo) && std::isfinite(hi) && hi > lo);
    }
  }
  for (const GraphView& v : strip->Settings().views) Check(v.name.size() <= DataLogConfig::kNameSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NoFrameLink link;
  static CConfigDoc doc(link);
  DataMonitorConfig config;
  config.Overlay(std::span(data, size));

  int view = 0;
  for (int step : {+1, +1, -1, +1, -1, -1, -1}) {
    view = datamonitor::NextView(config, view, step);
    Check(view >= 0 && view < DataMonitorConfig::kViewCount);
  }
  for (int v = 0; v < DataMonitorConfig::kViewCount; ++v) {
    // A stored name fills its field at most (one with no closing zero is read whole).
    Check(config.Name(v).size() <= DataMonitorConfig::kNameSize);
    auto ids = config.Channels(v);
    for (ChannelId id : ids) {
      if (id < 1) continue;
      Check(doc.GetChannelName(id).size() < 64);
      (void)doc.IsChannelAvailable(id);
      (void)doc.IsChannelOnOff(id);
      std::string text;
      std::int32_t status = 0;
      (void)doc.GetChannelDisplay(id, text, status);
    }
    // The slot arithmetic of the lists on ids from the file.
    (void)channelslots::IsFull(ids);
    (void)channelslots::CanAccept(ids, false, ids[0], ids[9]);
    channelslots::DropChannel(ids, static_cast<int>(static_cast<unsigned>(ids[1]) % 12) - 1, ids[2],
                              static_cast<int>(static_cast<unsigned>(ids[3]) % 12) - 1);
  }
  UseAsGraph(doc, data, size);
  return 0;
}
