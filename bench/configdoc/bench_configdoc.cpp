// Opening and saving a full Global Folder (the ".gcf" and all twelve ICFs)
// against copying the same thirteen files, in the same folder tree and the
// same run. The save flushes every file to disk (fsync) before it replaces
// the old ones; the copy is made as durable: each copied file is flushed
// with fsync too. Prints open + save time as a ratio to the copy (1.0 = as
// fast as copying; target 2 or below). A run that failed exits non-zero.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ratio_reporter.h"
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

void BM_CopyFolderFiles(benchmark::State& state) {
  Tree& t = TheTree();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(t.folder))
    if (e.path().filename() != "info.txt") files.push_back(e.path());
  if (files.size() != 13) state.SkipWithError("the folder does not hold 13 files");
  for (auto _ : state) {
    for (const fs::path& f : files) {
      const fs::path to = t.copy / f.filename();
      std::error_code ec;
      fs::copy_file(f, to, fs::copy_options::overwrite_existing, ec);
      const int fd = ec ? -1 : ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || ::fsync(fd) != 0) state.SkipWithError("the copy failed");
      if (fd >= 0) ::close(fd);
    }
  }
}
BENCHMARK(BM_CopyFolderFiles)->Unit(benchmark::kMicrosecond);

void BM_OpenAndSaveFolder(benchmark::State& state) {
  Tree& t = TheTree();
  for (auto _ : state) {
    CConfigDoc doc;
    doc.SetAutoDelete(false);
    if (!doc.OnOpenDocument(t.folder)) state.SkipWithError("open failed");
    doc.SetPathName(t.folder, false);
    if (!doc.DoSave(t.folder, true)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_OpenAndSaveFolder)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  YesPrompts prompts;
  orv::SetPromptService(&prompts);
  const int status = orvbench::RunAndPrintRatios(argc, argv,
                              {{"open + save / copy of the same 13 files, fsync per file on both sides", "BM_OpenAndSaveFolder",
                                "BM_CopyFolderFiles", "(target 2 or below)"}});
  orv::SetPromptService(nullptr);
  return status;
}
