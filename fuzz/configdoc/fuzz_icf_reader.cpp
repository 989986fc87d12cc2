// Arbitrary bytes as an ICF file and as a Global Folder: the reader must
// refuse or accept them without touching memory it does not own, and opening
// a folder around them must end cleanly. Everything is read from memory: no
// file is written, so nothing is left behind and each input costs little.
//
// Input: one mode byte, then the bytes.
//   mode even: one ICF read into a new document (MySerialize), for the slot
//              (mode >> 1) % 14 (13: none)
//   mode odd : a two-byte length n, then the folder's ".gcf" (n bytes) and
//              the bytes every ICF name of the folder reads as; the folder
//              "/mem/F" is checked and opened. Bit 1 of the mode makes the
//              ICFs unreadable (as a FIFO or a device would be).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <string>
#include <string_view>

#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "../fuzz_support.h"

namespace {

using orvfuzz::QuietPrompts;

constexpr const char* kFolder = "/mem/F";

// The folder as the open sees it: "F.gcf" and any other name exist.
struct MemoryFolder {
  std::string_view gcf;
  std::string_view icf;
  bool icfReadable = true;

  static bool IsGcf(std::string_view name) { return orv::EqualsNoCase(name, "F.gcf"); }
  void Install() {
    orv::cfg::FolderReader r;
    r.isFolder = [](const std::string& path) { return path == kFolder; };
    r.find = [](const std::string& folder, const std::string& name) -> std::optional<std::string> {
      if (folder != kFolder || name.empty()) return std::nullopt;
      return name;
    };
    r.read = [this](const std::string& path, std::size_t limit, std::string& out, std::string& reason) {
      const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
      const bool gcfFile = IsGcf(name);
      if (!gcfFile && !icfReadable) {
        reason = "It is not a regular file.";
        return false;
      }
      const std::string_view bytes = gcfFile ? gcf : icf;
      out.assign(bytes.substr(0, limit));
      return true;
    };
    orv::cfg::SetFolderReader(std::move(r));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietPrompts prompts;
  static MemoryFolder folder;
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
    IcfArchive archive{"/x/input.icf", bytes, false, std::nullopt};
    if (slot < static_cast<int>(kIcfKinds.size())) archive.slot = kIcfKinds[static_cast<std::size_t>(slot)].type;
    doc.MySerialize(archive);
    return 0;
  }
  if (bytes.size() < 2) return 0;
  const std::size_t n = (static_cast<std::uint8_t>(bytes[0]) | static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[1])) << 8);
  bytes.remove_prefix(2);
  folder.gcf = bytes.substr(0, n);
  folder.icf = bytes.substr(std::min(n, bytes.size()));
  folder.icfReadable = (mode & 2) == 0;
  (void)CConfigDoc::ReadIcfType("/mem/F/a");
  if (CConfigDoc::IsValidGlobalFolder(kFolder)) doc.OnOpenDocument(kFolder);
  return 0;
}
