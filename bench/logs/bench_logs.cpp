// Opening and saving a long data log: a generated 350 MB log of 162,600
// records (an hour at 45 frames per second) in a temporary folder.
//
//   open: until view 1's sixteen series are ready, as a ratio to streaming
//         the file through a fixed 1 MB buffer (both with the file in the
//         page cache; aim: at most 1.5)
//   save: the whole log written back, as a ratio to writing as many bytes
//         through the same atomic writer (both flushed to disk with fsync;
//         aim: at most 1.5)
// A run that read, opened or wrote less than the whole log fails, and the
// program then exits non-zero without printing its figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/long_log.h"
#include "common/ratio_reporter.h"
#include "logs/datalogdoc.h"
#include "platform/core/paths.h"

namespace {

std::unique_ptr<orvbench::LongLog>& Log() {
  static std::unique_ptr<orvbench::LongLog> log;
  return log;
}
std::string Folder() { return Log()->Folder(); }
std::string LogPath() { return Log()->Path(); }

void BM_StreamFile(benchmark::State& state) {
  const std::size_t size = orvbench::FileSize(LogPath());
  std::uint8_t sample = 0;
  orvbench::StreamFile(LogPath(), sample);  // the page cache is warm for both sides
  for (auto _ : state)
    if (orvbench::StreamFile(LogPath(), sample) != size || size == 0) state.SkipWithError("the file was not read whole");
  benchmark::DoNotOptimize(sample);
}
BENCHMARK(BM_StreamFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenUntilFirstViewReady(benchmark::State& state) {
  for (auto _ : state) {
    CDataLogDoc doc;
    doc.SetAutoDelete(false);
    if (!doc.OnOpenDocument(LogPath())) {
      state.SkipWithError("open failed");
      break;
    }
    const std::vector<ChannelId> shown = doc.CurrentViewChannels();
    doc.Log().PrepareSeries(shown);  // nothing left to do: they were built while reading
    bool whole = doc.Log().Count() == orvbench::LongLog::kRecords &&
                 doc.Log().Values(channel_id::kClock).size() == std::size_t(orvbench::LongLog::kRecords);
    for (ChannelId id : shown) whole = whole && doc.Log().Values(id).size() == std::size_t(orvbench::LongLog::kRecords);
    if (!whole) {
      state.SkipWithError("the shown series do not hold the whole log");
      break;
    }
    state.PauseTiming();  // freeing the log is not part of opening it
    doc.DeleteContents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenUntilFirstViewReady)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteAsManyBytes(benchmark::State& state) {
  std::string data;
  if (!orv::ReadWholeFile(LogPath(), data)) std::abort();
  for (auto _ : state) {
    orv::AtomicFileWriter out;
    if (data.empty() || !out.Open(Folder() + "/copy.dl") || !out.Write(data) || !out.Commit())
      state.SkipWithError("write failed");
  }
  std::filesystem::remove(Folder() + "/copy.dl");
}
BENCHMARK(BM_WriteAsManyBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveLog(benchmark::State& state) {
  CDataLogDoc doc;
  doc.SetAutoDelete(false);
  if (!doc.OnOpenDocument(LogPath())) std::abort();
  for (auto _ : state)
    if (!doc.OnSaveDocument(Folder() + "/saved.dl") ||
        orvbench::FileSize(Folder() + "/saved.dl") != orvbench::FileSize(LogPath()))
      state.SkipWithError("save failed");
  std::filesystem::remove(Folder() + "/saved.dl");
}
BENCHMARK(BM_SaveLog)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  Log() = std::make_unique<orvbench::LongLog>();
  const int status = orvbench::RunAndPrintRatios(
      argc, argv,
      {{"open 350 MB log until view 1 is ready / stream it through a 1 MB buffer",
        "BM_OpenUntilFirstViewReady/iterations:3", "BM_StreamFile/iterations:5", "(aim <= 1.5)"},
       {"save 350 MB log / write as many bytes", "BM_SaveLog/iterations:3", "BM_WriteAsManyBytes/iterations:3",
        "(aim <= 1.5)"}});
  Log().reset();
  return status;
}
