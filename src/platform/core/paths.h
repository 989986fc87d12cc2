#pragma once
// Folder layout and file helpers. Paths use "/" and are UTF-8 on disk.

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Joins two path pieces with exactly one "/" between them.
std::string JoinPath(std::string_view a, std::string_view b);

// The user's documents folder, without a trailing "/": $ORVANE_DOCUMENTS,
// else $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR of the user-dirs file,
// else $HOME/Documents. Empty when none can be found.
std::string GetUserDocumentsDir();

// The program's folder: documents folder + "/Orvane/ORVX V3/" (trailing "/"),
// or "" when there is no documents folder.
std::string GetDocumentsFolder();

// The six sub-folders created beside the preferences file.
extern const char* const kProgramSubFolders[6];

// Creates the program folder and its six sub-folders where missing.
// Returns false when one of them could not be made.
bool EnsureProgramFolders();

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes `data` to a temporary file in the same folder, flushes it and
// renames it over `path`. A failure leaves any old file untouched and returns
// false with the reason in `error` (when given).
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);

// Replaces several files as one step: every file is written to a temporary
// file beside it and flushed first; only when all of them are on disk are
// they renamed over the old files, in the order given. A failure before the
// renames leaves every old file untouched; `failed` (when given) is the
// index of the file that could not be written.
struct FileToWrite {
  std::string path;
  std::string_view data;
};
bool WriteFilesAtomic(const std::vector<FileToWrite>& files, std::string* error = nullptr,
                      std::size_t* failed = nullptr);

// Whether `name` is one of the temporary files these writers make beside a
// target ("<target>.tmp-" and six letters or digits), as an interrupted
// write leaves it behind.
bool IsAtomicWriteTemp(std::string_view name);
// Removes the regular files of `folder` that an interrupted write of ours
// left there; returns how many were removed.
std::size_t RemoveAtomicWriteTemps(const std::string& folder);

}  // namespace orv
