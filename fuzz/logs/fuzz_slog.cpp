// Arbitrary bytes as a system log (".sl" file): read into the step series, the
// statistics checked against the samples, every value and the start time
// formatted, and the CSV built in memory with one line per sample. The
// seeds hold records, a partial record, wrapping ticks, values that are not
// finite and start times beyond a signed count.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "logs/slogdoc.h"
#include "../fuzz_files.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Read from a file in memory-backed storage, through the program's own file layer.
  static const orvfuzz::MemoryFolder folder("fuzz_slog");
  slog::SLogData log;
  const slog::ReadResult result = slog::ReadFile(folder.Write("in.sl", data, size), log);
  if (size < slog::kHeaderSize) {
    Check(result == slog::ReadResult::TooShort);
    return 0;
  }
  if (result != slog::ReadResult::Ok) return 0;
  const std::size_t records = (size - slog::kHeaderSize) / slog::kRecordSize;
  Check(log.sampleCount == (records == 0 ? 0 : static_cast<int>(2 * records - 1)));
  for (int c = 0; c < slog::kChannelCount; ++c) {
    const auto& values = log.values[static_cast<std::size_t>(c)];
    const slog::ChannelStatistics& s = log.statistics[static_cast<std::size_t>(c)];
    for (int i = 0; i < log.sampleCount; ++i) {
      const float v = values[static_cast<std::size_t>(i)];
      (void)slog::FormatValue(c, v);
      if (v == slog::kMissing || !std::isfinite(v)) continue;
      Check(v >= s.minimum && v <= s.maximum);
    }
    Check(s.average >= s.minimum && s.average <= s.maximum);
  }
  // As the viewer shows it (modulo a day), and any count of hundredths at all.
  (void)slog::FormatTime(static_cast<std::int64_t>(log.startTime % 8640000u));
  (void)slog::FormatTime(static_cast<std::int64_t>(log.startTime));
  const std::string csv = slog::CsvText(log);
  Check(static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) == log.sampleCount + 1);
  return 0;
}
