// Arbitrary bytes as an ICF file and as a Global Folder: the reader must
// refuse or accept them without touching memory it does not own, and opening
// a folder around them must end cleanly. The bytes are real files in
// memory-backed storage, read through the program's own file layer.
//
// Input: one mode byte, then the bytes.
//   mode even: one ICF file read into a new document (LoadIcfFile), for the
//              slot (mode >> 1) % 14 (13: none)
//   mode odd : a two-byte length n, then the folder's ".gcf" (n bytes) and
//              the bytes every ICF name of the folder reads as; the folder
//              "F" is checked and opened. Bit 1 of the mode makes the ICFs
//              a FIFO (refused without being waited on).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "../fuzz_files.h"
#include "../fuzz_support.h"

namespace {

using orvfuzz::QuietPrompts;

// The folder "F" on disk: its ".gcf", one file every ICF name of it finds,
// and a FIFO found instead when the ICFs are to be unreadable.
struct DiskFolder {
  orvfuzz::MemoryFolder root{"fuzz_icf_reader"};
  std::string folder = root.File("F");
  bool icfReadable = true;

  void Install() {
    if (::mkdir(folder.c_str(), 0700) != 0 || ::mkfifo((folder + "/icf.fifo").c_str(), 0600) != 0) std::abort();
    orv::cfg::FolderReader r;
    // Every name the ".gcf" stores is found, as one of the two files.
    r.find = [this](const std::string& in, const std::string& name) -> std::optional<std::string> {
      if (in != folder || name.empty()) return std::nullopt;
      if (orv::EqualsNoCase(name, "F.gcf")) return std::string("F.gcf");
      return std::string(icfReadable ? "icf.bin" : "icf.fifo");
    };
    orv::cfg::SetFolderReader(std::move(r));
  }
  void Write(std::string_view gcf, std::string_view icf) const {
    WriteFile(folder + "/F.gcf", gcf);
    WriteFile(folder + "/icf.bin", icf);
  }
  static void WriteFile(const std::string& path, std::string_view bytes) {
    orvfuzz::WriteBytes(path, bytes.data(), bytes.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietPrompts prompts;
  static DiskFolder folder;
  static const bool installed = [] {
    orv::SetPromptService(&prompts);
    folder.Install();
    return true;
  }();
  (void)installed;
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // One document for every input, put back to its new state each time (a
  // new document costs more than the read under test).
  static CConfigDoc doc;
  static const std::vector<std::vector<std::uint8_t>> fresh = [] {
    doc.SetAutoDelete(false);
    doc.OnNewDocument();
    std::vector<std::vector<std::uint8_t>> images;
    for (const IcfKindInfo& k : kIcfKinds)
      images.emplace_back(doc.Image(k.type).data(), doc.Image(k.type).data() + doc.Image(k.type).size());
    return images;
  }();
  for (std::size_t i = 0; i < kIcfKinds.size(); ++i)
    std::memcpy(doc.Image(kIcfKinds[i].type).data(), fresh[i].data(), fresh[i].size());
  if ((mode & 1) == 0) {
    const int slot = (mode >> 1) % 14;
    std::optional<IcfType> type;
    if (slot < static_cast<int>(kIcfKinds.size())) type = kIcfKinds[static_cast<std::size_t>(slot)].type;
    DiskFolder::WriteFile(folder.root.File("input.icf"), bytes);
    doc.LoadIcfFile(folder.root.Path(), "input.icf", type);
    return 0;
  }
  if (bytes.size() < 2) return 0;
  const std::size_t n = (static_cast<std::uint8_t>(bytes[0]) | static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[1])) << 8);
  bytes.remove_prefix(2);
  folder.Write(bytes.substr(0, n), bytes.substr(std::min(n, bytes.size())));
  folder.icfReadable = (mode & 2) == 0;
  (void)CConfigDoc::ReadIcfType(folder.folder + (folder.icfReadable ? "/icf.bin" : "/icf.fifo"));
  if (CConfigDoc::IsValidGlobalFolder(folder.folder)) doc.OnOpenDocument(folder.folder);
  return 0;
}
