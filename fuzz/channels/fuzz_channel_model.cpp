// Arbitrary live frames and input / output records (formats and units come
// from files) through every channel answer: nothing reads outside the frame
// or the images, and texts stay bounded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "configdoc/configdoc.h"

namespace {

class FrameLink : public IEcuLink {
 public:
  std::span<const std::uint8_t> frame;
  std::span<const std::uint8_t> LatestLiveFrame() const override { return frame; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static FrameLink link;
  static CConfigDoc doc(link);
  const std::uint8_t flags = data[0];
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  link.frame = rest.first(std::min<std::size_t>(rest.size(), kLiveFrameSize));

  // The same bytes stand in for input 0 and output 0 (name, style, format,
  // units, PWM unit flag); the flags pick which ICFs are present.
  doc.Image(IcfType::InputsOutputs).Zero();
  auto in = doc.Input(0).Bytes();
  auto out = doc.Output(0).Bytes();
  std::copy_n(rest.begin(), std::min(rest.size(), in.size()), in.data());
  std::copy_n(rest.begin(), std::min(rest.size(), out.size()), out.data());
  GlobalFolderRecord g = doc.Global();
  g.SetPresent(IcfType::InputsOutputs, flags & 1);
  g.SetPresent(IcfType::Boost, flags & 2);
  g.SetPresent(IcfType::Nitrous, flags & 4);
  g.SetPresent(IcfType::DriveByWire, flags & 8);

  // A caller's format from data, e.g. a gauge format from the .ini.
  const std::string format(reinterpret_cast<const char*>(rest.data()), std::min<std::size_t>(rest.size(), 8));
  for (ChannelId id : {-1, 0, 1, 2, 29, 38, 67, 116, 127, 128, 129, 207, 208, 209, 269, 270}) {
    std::string text;
    std::int32_t status = 0;
    (void)doc.GetChannelValue(id);
    (void)doc.IsChannelAvailable(id);
    (void)doc.IsChannelOnOff(id);
    if (doc.GetChannelName(id).size() > 64) __builtin_trap();
    if (doc.FormatChannelValue(id, text, status, format) && text.size() > 1024) __builtin_trap();
    if (doc.GetChannelDisplay(id, text, status) && text.size() > 1024) __builtin_trap();
  }
  if (CConfigDoc::ClockText(doc.GetLiveFrameTime()).size() != 11) __builtin_trap();
  return 0;
}
