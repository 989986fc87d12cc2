// Opening and saving a full Global Folder (the ".gcf" and all twelve ICFs)
// against copying the same thirteen files, in the same folder tree and the
// same run. The save flushes every file to disk (fsync) before it replaces
// the old ones; the copy is made as durable: each copied file is flushed
// with fsync too. The two sides take turns, ten times each a run, so that
// what else the disk is doing meets both alike; each run prints open + save
// time as a ratio to the copy (1.0 = as fast as copying; goal 2 or below in
// every run). A run that failed exits non-zero.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fresh_process.h"
#include "configdoc/configdoc.h"
#include "platform/core/prompts.h"

namespace {

namespace fs = std::filesystem;

class YesPrompts : public orv::IPromptService {
 public:
  int MessageBox(const std::string&, const std::string&, unsigned flags) override {
    return (flags & orv::MB_TYPEMASK) == orv::MB_YESNO ? orv::IDYES : orv::IDOK;
  }
  std::optional<std::string> ChooseFile(const orv::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

struct Tree {
  std::string root;
  std::string folder;  // the Global Folder
  std::string copy;    // where the copy baseline writes
  Tree() {
    std::string tmpl = (fs::temp_directory_path() / "bench-configdoc-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    folder = root + "/Track";
    copy = root + "/Copy";
    fs::create_directory(folder);
    fs::create_directory(copy);
    CConfigDoc doc;
    doc.SetAutoDelete(false);
    doc.SetTitle("Track");
    doc.OnNewDocument();
    for (IcfType t : kIcfTypes) {
      doc.Global().SetPresent(t, true);
      doc.Global().SetFileName(t, std::string("Track") + IcfKind(t).extension);
    }
    if (!doc.DoSave(folder, true)) std::abort();
  }
  ~Tree() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Tree& TheTree() {
  static Tree tree;
  return tree;
}

// One copy of the thirteen files, each flushed; false when one failed.
bool CopyFolderFiles(const Tree& t, const std::vector<fs::path>& files) {
  bool ok = files.size() == 13;
  for (const fs::path& f : files) {
    const fs::path to = t.copy / f.filename();
    std::error_code ec;
    fs::copy_file(f, to, fs::copy_options::overwrite_existing, ec);
    const int fd = ec ? -1 : ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
    ok = ok && fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  return ok;
}

bool OpenAndSaveFolder(const Tree& t) {
  CConfigDoc doc;
  doc.SetAutoDelete(false);
  if (!doc.OnOpenDocument(t.folder)) return false;
  doc.SetPathName(t.folder, false);
  return doc.DoSave(t.folder, true);
}

constexpr const char* kHelp =
    "usage: bench_configdoc [--runs=N] [--turns=N]\n"
    "  Opens and saves a full Global Folder (13 files, each flushed with fsync) against copying\n"
    "  the same files with an fsync each, the two taking turns; prints open + save / copy per run.\n"
    "  --runs=N    runs (default 3)\n"
    "  --turns=N   turns of each side in a run (default 10)\n";

}  // namespace

int main(int argc, char** argv) {
  if (orvbench::HasFlag(argc, argv, "--help")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  const int runs = std::max(1, std::atoi(orvbench::Option(argc, argv, "runs", "3").c_str()));
  const int turns = std::max(1, std::atoi(orvbench::Option(argc, argv, "turns", "10").c_str()));
  YesPrompts prompts;
  orv::SetPromptService(&prompts);
  Tree& t = TheTree();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(t.folder))
    if (e.path().filename() != "info.txt") files.push_back(e.path());
  // Once each untimed: the files are in the page cache and the code paths
  // have run, for both sides alike.
  bool ok = CopyFolderFiles(t, files) && OpenAndSaveFolder(t);
  orvbench::Figure figure("open + save of the 13 files, fsync per file", "copy of the same 13 files, fsync per file",
                          2.0);
  for (int run = 0; ok && run < runs; ++run) {
    double copy = 0, save = 0;
    for (int i = 0; ok && i < turns; ++i) {
      double start = orvbench::Now();
      ok = CopyFolderFiles(t, files);
      copy += orvbench::Now() - start;
      start = orvbench::Now();
      ok = ok && OpenAndSaveFolder(t);
      save += orvbench::Now() - start;
    }
    if (!ok) break;
    std::printf("run %d: copy %.2f ms, open + save %.2f ms a turn\n", run + 1, copy * 1e3 / turns, save * 1e3 / turns);
    figure.Add(save, copy);
  }
  orvbench::PrintLoad();
  ok = figure.Print() && ok;
  if (!ok) std::fprintf(stderr, "FAILED: a copy, open or save failed\n");
  orv::SetPromptService(nullptr);
  return ok ? 0 : 1;
}
