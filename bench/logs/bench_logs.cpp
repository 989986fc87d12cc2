// Opening and saving a long data log: a generated 350 MB log of 162,600
// records (an hour at 45 frames per second) in a temporary folder.
//
// Each run starts this program again as a child, which opens the log three
// times and then saves it twice; the child's first open and first save are
// the first use of everything in a fresh process, the later ones repeats.
// Beside each run the baselines are measured with the system's programs
// (both with the log in the page cache):
//   open:  until view 1's sixteen series are ready, as a ratio to
//          `cat LOG > /dev/null` (goal: the first open at most 1.2 in every run);
//   save:  the whole log written back to a new file (fsync before the
//          rename), as a ratio to `dd if=LOG of=NEW bs=1M conv=fsync`, the
//          same bytes flushed to disk the same way (goal: at most 1.2 in
//          every run).
// The programs' own start and exit (the same program on an empty input) is
// taken off their times. A run that read, opened or wrote less than the
// whole log fails, and the program then exits non-zero.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/fresh_process.h"
#include "common/long_log.h"
#include "common/scratch_documents.h"
#include "logs/datalogdoc.h"
#include "platform/core/sampleblocks.h"

namespace {

constexpr const char* kHelp =
    "usage: bench_logs [--runs=N]\n"
    "  Opens and saves a generated 350 MB data log, each run in a fresh child process,\n"
    "  against `cat` and `dd conv=fsync` of the same file run beside it; prints, run by run,\n"
    "  first open / cat, repeated opens / cat, first save / dd, repeated save / dd.\n"
    "  --runs=N   runs (default 3)\n"
    "  For profiling by hand: --write-log=PATH writes the generated log and exits;\n"
    "  --child-open=PATH --folder=DIR [--opens=3] [--saves=2] runs one child (its figures in\n"
    "  seconds on stdout).\n";

// A new file at `path` (an old one is removed first, untimed).
void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// The child: opens `path` three times, then saves it twice into `folder`;
// prints "open1 s", "open2 s", "open3 s", "save1 s", "save2 s".
int Child(const std::string& path, const std::string& folder, int opens, int saves) {
  const auto size = orvbench::FileSize(path);
  CDataLogDoc doc;
  doc.SetAutoDelete(false);
  for (int i = 1; i <= opens; ++i) {
    const double start = orvbench::Now();
    if (!doc.OnOpenDocument(path)) return 1;
    const std::vector<ChannelId> shown = doc.CurrentViewChannels();
    doc.Log().PrepareSeries(shown);  // nothing left to do: they were built while reading
    const double seconds = orvbench::Now() - start;
    bool whole = shown.size() == 16 && doc.Log().Count() == orvbench::LongLog::kRecords &&
                 doc.Log().Values(channel_id::kClock).size() == std::size_t(orvbench::LongLog::kRecords);
    for (ChannelId id : shown) whole = whole && doc.Log().Values(id).size() == std::size_t(orvbench::LongLog::kRecords);
    if (!whole) return 1;
    std::printf("open%d %.9f\n", i, seconds);
    if (i < opens) doc.DeleteContents();  // closing the log is not part of opening it
  }
  const std::string saved = folder + "/saved.dl";
  for (int i = 1; i <= saves; ++i) {
    RemoveFile(saved);
    ::sync();  // nothing of the last save is left to write
    const double start = orvbench::Now();
    if (!doc.OnSaveDocument(saved)) return 1;
    const double seconds = orvbench::Now() - start;
    if (orvbench::FileSize(saved) != size) return 1;
    std::printf("save%d %.9f\n", i, seconds);
  }
  RemoveFile(saved);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  orv::UseHugePagesForTheHeap();  // as the program does, before anything else
  if (orvbench::HasFlag(argc, argv, "--help")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (const std::string path = orvbench::Option(argc, argv, "write-log"); !path.empty()) {
    orvbench::WriteGeneratedLog(path, orvbench::LongLog::kRecords);
    return 0;
  }
  if (const std::string path = orvbench::Option(argc, argv, "child-open"); !path.empty())
    return Child(path, orvbench::Option(argc, argv, "folder"), std::atoi(orvbench::Option(argc, argv, "opens", "3").c_str()),
                 std::atoi(orvbench::Option(argc, argv, "saves", "2").c_str()));

  const int runs = std::max(1, std::atoi(orvbench::Option(argc, argv, "runs", "3").c_str()));
  orvbench::ScratchDocuments scratch;  // the children's settings too
  orvbench::LongLog log;
  const std::string copy = log.Folder() + "/dd.dl";
  std::uint8_t sample = 0;
  orvbench::StreamFile(log.Path(), sample);  // in the page cache for every side

  orvbench::Figure firstOpen("first open of the 350 MB log in a fresh process until view 1 is ready",
                             "cat of the cached file", 1.2);
  orvbench::Figure repeatOpen("repeated open in the same process (2nd and 3rd)", "cat of the cached file", 1.2);
  orvbench::Figure firstSave("first save of the log to a new file, fsync'd", "dd bs=1M conv=fsync of the same bytes",
                             1.2);
  orvbench::Figure repeatSave("repeated save in the same process", "dd bs=1M conv=fsync of the same bytes", 1.2);
  bool ok = true;
  for (int run = 0; run < runs; ++run) {
    const double cat = orvbench::RunProgramWork({"cat", log.Path()}, {"cat", "/dev/null"});
    RemoveFile(copy);
    ::sync();
    const double dd = orvbench::RunProgramWork(
        {"dd", "if=" + log.Path(), "of=" + copy, "bs=1M", "conv=fsync", "status=none"},
        {"dd", "if=/dev/null", "of=/dev/null", "status=none"});
    ok = ok && orvbench::FileSize(copy) == orvbench::FileSize(log.Path());
    RemoveFile(copy);
    auto child = orvbench::RunSelf({"--child-open=" + log.Path(), "--folder=" + log.Folder()});
    auto at = [&child](const char* key) { return child.count(key) ? child[key] : -1.0; };
    std::printf("run %d: cat %.1f ms, open %.1f / %.1f / %.1f ms; dd %.1f ms, save %.1f / %.1f ms\n", run + 1,
                cat * 1e3, at("open1") * 1e3, at("open2") * 1e3, at("open3") * 1e3, dd * 1e3, at("save1") * 1e3,
                at("save2") * 1e3);
    std::fflush(stdout);
    firstOpen.Add(at("open1"), cat);
    repeatOpen.Add(at("open2"), cat);
    repeatOpen.Add(at("open3"), cat);
    firstSave.Add(at("save1"), dd);
    repeatSave.Add(at("save2"), dd);
  }
  orvbench::PrintLoad();
  for (const orvbench::Figure* f : {&firstOpen, &repeatOpen, &firstSave, &repeatSave}) ok = f->Print() && ok;
  if (!ok) std::fprintf(stderr, "FAILED: a run measured nothing or did not handle the whole log\n");
  return ok ? 0 : 1;
}
