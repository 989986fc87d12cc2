// Arbitrary bytes as an ICF file and as a Global Folder's ".gcf": the reader
// must refuse or accept them without touching memory it does not own, and
// opening a folder around them must end cleanly.
//
// Input: one mode byte, then the file's bytes.
//   mode even: read from memory into a new document (MySerialize)
//   mode odd : written as "<tmp>/F/F.gcf" and as "<tmp>/F/a", then the folder
//              is checked and opened
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "platform/core/prompts.h"
#include "../fuzz_support.h"

namespace {

using orvfuzz::QuietPrompts;

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string tmpl = orvfuzz::MakeTempFolder("fuzz-icf");
    std::filesystem::create_directory(tmpl + "/F");
    return tmpl + "/F";
  }();
  return folder;
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  orvfuzz::WriteBytes(path, data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietPrompts prompts;
  orv::SetPromptService(&prompts);
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  CConfigDoc doc;
  doc.SetAutoDelete(false);
  doc.OnNewDocument();
  if ((mode & 1) == 0) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    doc.MySerialize(IcfArchive{"/x/input.icf", bytes, false});
    return 0;
  }
  Write(Folder() + "/F.gcf", data, size);
  Write(Folder() + "/a", data, size);
  (void)CConfigDoc::ReadIcfType(Folder() + "/a");
  if (CConfigDoc::IsValidGlobalFolder(Folder())) doc.OnOpenDocument(Folder());
  return 0;
}
