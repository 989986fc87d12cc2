#pragma once
// What the fuzz targets that open files share: prompts answered without a
// window (both answers of every yes/no question get their turn), a
// temporary folder of their own and writing the input there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/prompts.h"

namespace orvfuzz {

class QuietPrompts : public orv::IPromptService {
 public:
  int MessageBox(const std::string&, const std::string&, unsigned flags) override {
    flip = !flip;
    if ((flags & orv::MB_TYPEMASK) == orv::MB_YESNO) return flip ? orv::IDYES : orv::IDNO;
    return orv::IDOK;
  }
  std::optional<std::string> ChooseFile(const orv::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  bool flip = false;
};

// A new folder under the system's temporary folder ("<prefix>-XXXXXX").
inline std::string MakeTempFolder(const char* prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

inline void WriteBytes(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace orvfuzz
