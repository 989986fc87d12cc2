// The live displays' view settings files read from arbitrary bytes: a ".dm"
// file over the defaults, then every view walked and shown as the data
// monitor does (names, channel ids through the folder's channel answers),
// so no id from a file is ever an index and every text stays bounded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "configdoc/configdoc.h"
#include "live/core/channelslots.h"
#include "live/core/dmconfig.h"

namespace {

class NoFrameLink : public IEcuLink {
 public:
  std::span<const std::uint8_t> LatestLiveFrame() const override { return {}; }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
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
    Check(config.Name(v).size() <= DataMonitorConfig::kMaxNameLength);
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
  return 0;
}
