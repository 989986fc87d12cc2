// Decoding a stream of live-frame replies against plain CRC-32 over the same
// bytes. The figure printed at the end is the decoder's throughput as a
// ratio to the CRC's (1.0 = as fast as only checking the CRC).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/ratio_reporter.h"
#include "comms/comm_controller.h"
#include "comms/ecu_command.h"
#include "comms/ecu_frame.h"

namespace {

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
  CCommController link;
  for (auto _ : state) {
    for (std::size_t at = 0; at < s.size(); at += kReadSize)
      link.StoreReceived(s.data() + at, std::min(kReadSize, s.size() - at));
    benchmark::DoNotOptimize(link.LatestLiveFrame()[100]);
  }
  if (link.GetLiveFrameCount() != static_cast<std::int32_t>(state.iterations() * kFrames))
    state.SkipWithError("frames were lost");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.size()));
}

BENCHMARK(BM_Crc32);
BENCHMARK(BM_DecodeLiveFrames);

}  // namespace

int main(int argc, char** argv) {
  // Throughputs: the CRC's time over the decoder's.
  orvbench::RunAndPrintRatios(argc, argv,
                              {{"decoder throughput / Crc32 throughput", "BM_Crc32", "BM_DecodeLiveFrames",
                                "(target at least 0.50)"}});
  return 0;
}
