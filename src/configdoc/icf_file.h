#pragma once
// ICF files and Global Folder directories on disk.
//
// Every ICF file (and a folder's ".gcf") is a 76-byte little-endian header
// followed directly by the page image of its kind. A Global Folder is a
// directory D holding "<title of D>.gcf", one file per present ICF under the
// name the global record stores for it, and an "info.txt" summary.
//
// Names: paths handed to these functions are file-system paths (UTF-8, "/").
// Names stored in a global record are Windows-1252 bytes; StoredFileName is
// the one way from a stored name to a name on disk.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "configdoc/icf_types.h"
#include "configdoc/le_bytes.h"

namespace orv {
class IPromptService;
}

namespace icf_file {
inline constexpr std::uint32_t kMagic = 0x0053997F;  // bytes 7F 99 53 00
inline constexpr std::uint32_t kVersion = 3;         // the version this program writes
inline constexpr std::size_t kHeaderSize = 76;
inline constexpr const char* kInfoTxtName = "info.txt";
}  // namespace icf_file

// The head of every ICF file: magic, version, kind code and sixteen words
// that are written as zero and never read.
struct IcfHeader {
  std::uint32_t magic = icf_file::kMagic;
  std::uint32_t version = icf_file::kVersion;
  std::uint32_t kind = 0;

  // The first 76 bytes of `bytes`; nothing when there are fewer.
  static std::optional<IcfHeader> Decode(std::string_view bytes);
  // Exactly 76 bytes.
  std::string Encode() const;
};

// One ICF file as the reader sees it: its bytes and the path they came from
// (the stored name is the path's last part). Storing archives are refused.
struct IcfArchive {
  std::string path;
  std::string_view data;
  bool storing = false;
  // The kind the file is read for (a folder's slot naming it); a file whose
  // header names another kind is refused. None: read by its header's kind.
  std::optional<IcfType> slot;
};

namespace orv::cfg {

// A name that stays inside its folder: not empty, not "." or "..", no "/",
// "\", ".." or control characters.
bool IsBareFileName(std::string_view name);

// The on-disk name of a name stored in a global record (Windows-1252), or
// nothing when the stored name is not a bare file name.
std::optional<std::string> StoredFileName(std::string_view stored);

// The name of the entry of `folder` that is `name`, or else the first one
// (in byte order) that differs from it only in ASCII case; nothing when
// neither exists. Only the names are compared; the folder is used as given.
std::optional<std::string> FindFileNoCase(const std::string& folder, const std::string& name);

// The last part of a path, trailing "/" ignored.
std::string PathTitle(std::string_view path);

// The 17 CRLF lines of "info.txt" for a folder saved at `path` at local time
// `when`, from the folder's global record. Month and day names are English
// whatever the locale.
std::string FormatInfoTxt(const std::string& path, orv::cfg::ImageView globalRecord, const std::tm& when);

// How files reach the disk; the default replaces each file atomically
// (orv::WriteFileAtomic). Tests install writers that fail. Returns the
// previous writer; an empty one restores the default.
using FileWriter = std::function<bool(const std::string& path, std::string_view data, std::string* error)>;
FileWriter SetFileWriter(FileWriter writer);

// Where an open reads a folder's files: the file system unless replaced
// (the fuzz target serves a folder from memory). Returns the previous
// reader; an empty one restores the file system.
struct FolderReader {
  // Whether `path` is a folder.
  std::function<bool(const std::string& path)> isFolder;
  // As FindFileNoCase.
  std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> find;
  // At most `limit` bytes of a regular file; false with the reason otherwise.
  std::function<bool(const std::string& path, std::size_t limit, std::string& out, std::string& reason)> read;
};
FolderReader SetFolderReader(FolderReader reader);

// The folder picker in its save mode: caption, prompt and start path in,
// the chosen folder out (nothing when cancelled); `prompts` is the saving
// document's service, for the choosers the picker opens. The window layer
// installs the real picker; without one that service's folder chooser is
// asked.
using SaveFolderPicker =
    std::function<std::optional<std::string>(const std::string& caption, const std::string& prompt,
                                             const std::string& startPath, orv::IPromptService& prompts)>;
SaveFolderPicker SetSaveFolderPicker(SaveFolderPicker picker);

// Makes the library export (WriteIcfToLibrary, library_export.h) write
// through CConfigDoc::WriteIcf. Done at start-up; tests that replaced the
// writer put it back with this.
void InstallIcfLibraryWriter();

// The web address the load messages point to.
inline constexpr const char* kSupportWebSite = "www.orvane.example";

}  // namespace orv::cfg
