// Decoding a stream of live-frame replies against plain CRC-32 over the same
// bytes. The link is online over a fake transport: every reply answers the
// live request in flight, and taking it sends the next request, as against
// a real ECU. The figure printed at the end is the decoder's throughput as a
// ratio to the CRC's (1.0 = as fast as only checking the CRC). A run in which
// a frame was lost or a request was not sent fails, and the program then
// exits non-zero.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/ratio_reporter.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_frame.h"

namespace {

// The link's surroundings: a transport that only counts what is written,
// a reply timer that is never due and a clock that stands still.
class CountingTransport : public ILinkTransport {
 public:
  std::size_t requests = 0;
  bool IsOpen() const override { return true; }
  bool Open() override { return true; }
  std::size_t Write(const std::uint8_t*, std::size_t count) override {
    ++requests;
    return count;
  }
  std::uint32_t BytesPerSecond() const override { return 92160; }
};
class StillTime : public ILinkClock, public ILinkTimer {
 public:
  std::int64_t GetLocalSeconds() override { return 1700000000; }
  std::uint32_t GetTickCount() override { return 0; }
  void Start(int) override {}
  void Stop() override {}
};
class QuietShell : public ILinkShell {
 public:
  void SetLinkStatusText(const std::string&) override {}
  ILinkDocument* GetActiveLinkDocument() override { return nullptr; }
};

constexpr int kFrames = 64;
constexpr std::size_t kReadSize = 4096;  // bytes per transport read

const std::vector<std::uint8_t>& Stream() {
  static const std::vector<std::uint8_t> stream = [] {
    std::vector<std::uint8_t> payload(kLiveFrameSize);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 31 + 7);
    std::vector<std::uint8_t> s;
    EcuFrame f;
    for (int i = 0; i < kFrames; ++i) {
      f.Build({kEcuLiveFrame, 0, 0, static_cast<std::uint32_t>(payload.size())}, payload.data(), payload.size(),
              true);
      s.insert(s.end(), f.Data(), f.Data() + f.Size());
    }
    return s;
  }();
  return stream;
}

void BM_Crc32(benchmark::State& state) {
  const auto& s = Stream();
  for (auto _ : state) benchmark::DoNotOptimize(Crc32(s.data(), s.size(), true));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}

void BM_DecodeLiveFrames(benchmark::State& state) {
  const auto& s = Stream();
  CountingTransport transport;
  StillTime time;
  QuietShell shell;
  CCommController link;
  link.SetTransport(&transport);
  link.SetReplyTimer(&time);
  link.SetClock(&time);
  link.SetMainFrame(&shell);
  link.ToggleOnline();
  link.Live().QueueLiveFrame(nullptr);  // the first request: each reply sends the next
  const std::size_t before = transport.requests;
  for (auto _ : state) {
    for (std::size_t at = 0; at < s.size(); at += kReadSize)
      link.Decoder().StoreReceived(s.data() + at, std::min(kReadSize, s.size() - at));
    benchmark::DoNotOptimize(link.Records().LatestLiveFrame()[100]);
  }
  const auto frames = static_cast<std::int64_t>(state.iterations()) * kFrames;
  if (before != 1 || link.Live().GetLiveFrameCount() != frames ||
      static_cast<std::int64_t>(transport.requests - before) != frames)
    state.SkipWithError("frames were lost or not asked for");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}

BENCHMARK(BM_Crc32);
BENCHMARK(BM_DecodeLiveFrames);

}  // namespace

int main(int argc, char** argv) {
  // Throughputs: the CRC's time over the decoder's.
  const int status = orvbench::RunAndPrintRatios(argc, argv,
                              {{"decoder throughput / Crc32 throughput", "BM_Crc32", "BM_DecodeLiveFrames",
                                "(target at least 0.50)"}});
  return status;
}
