// Opening and saving a long data log: a generated 350 MB log of 162,600
// records (an hour at 45 frames per second) in a temporary folder.
//
//   open: until view 1's sixteen series are ready, as a ratio to reading the
//         file once into memory (aim: at most 1.5)
//   save: the whole log written back, as a ratio to writing as many bytes
//         through the same atomic writer (aim: at most 1.5)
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

#include "common/ratio_reporter.h"
#include "logs/datalogdoc.h"
#include "platform/core/paths.h"

namespace {

constexpr int kRecords = 162600;

std::string& Folder() {
  static std::string folder;
  return folder;
}
std::string LogPath() { return Folder() + "/hour.dl"; }

void Generate() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench-logs-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  Folder() = tmpl;
  orv::AtomicFileWriter out;
  if (!out.Open(LogPath())) std::abort();
  const auto header = datalog::NewHeader();
  out.Write(header.data(), header.size());
  std::vector<std::uint8_t> snapshot(datalog::kSnapshotSize, 0);
  out.Write(snapshot.data(), snapshot.size());
  std::vector<std::uint8_t> rec(datalog::kRecordSize, 0);
  for (int i = 0; i < kRecords; ++i) {
    datalog::SetRecordTime(rec.data(), 3600000 + 2 * static_cast<std::int64_t>(i));
    for (ChannelId k = 2; k <= channel_id::kLast; ++k) {
      const float v = static_cast<float>(k) + 0.001f * static_cast<float>(i % 1000);
      std::memcpy(rec.data() + datalog::record::ValueAt(k), &v, 4);
    }
    out.Write(rec.data(), rec.size());
  }
  if (!out.Commit()) std::abort();
}

void BM_ReadFileOnce(benchmark::State& state) {
  for (auto _ : state) {
    const int fd = ::open(LogPath().c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(size)) {
      const ssize_t n = ::read(fd, bytes.get() + got, static_cast<std::size_t>(size) - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.get()[got / 2]);
  }
}
BENCHMARK(BM_ReadFileOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenUntilFirstViewReady(benchmark::State& state) {
  for (auto _ : state) {
    CDataLogDoc doc;
    doc.SetAutoDelete(false);
    if (!doc.OnOpenDocument(LogPath())) state.SkipWithError("open failed");
    const std::vector<ChannelId> shown = doc.CurrentViewChannels();
    doc.Log().PrepareSeries(shown);  // nothing left to do: they were built while reading
    for (ChannelId id : shown) benchmark::DoNotOptimize(doc.Log().Values(id).data());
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
    if (!out.Open(Folder() + "/copy.dl") || !out.Write(data) || !out.Commit()) state.SkipWithError("write failed");
  }
  std::filesystem::remove(Folder() + "/copy.dl");
}
BENCHMARK(BM_WriteAsManyBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveLog(benchmark::State& state) {
  CDataLogDoc doc;
  doc.SetAutoDelete(false);
  if (!doc.OnOpenDocument(LogPath())) std::abort();
  for (auto _ : state)
    if (!doc.OnSaveDocument(Folder() + "/saved.dl")) state.SkipWithError("save failed");
  std::filesystem::remove(Folder() + "/saved.dl");
}
BENCHMARK(BM_SaveLog)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  Generate();
  orvbench::RunAndPrintRatios(
      argc, argv,
      {{"open 350 MB log until view 1 is ready / read it once", "BM_OpenUntilFirstViewReady/iterations:3",
        "BM_ReadFileOnce/iterations:3", "(aim <= 1.5)"},
       {"save 350 MB log / write as many bytes", "BM_SaveLog/iterations:3", "BM_WriteAsManyBytes/iterations:3",
        "(aim <= 1.5)"}});
  std::filesystem::remove_all(Folder());
  return 0;
}
