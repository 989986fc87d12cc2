#pragma once
// Folder layout and file helpers. Paths use "/" and are UTF-8 on disk.

#include <cstdint>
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

// Reads a whole file; false when it cannot be opened or read, or is not a
// regular file (see input_file.h for the reason).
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

// The same for a file written piece by piece (a file too large to build in
// memory first): Open makes the temporary file beside `path`, Write appends
// (buffered), Commit flushes it to disk and renames it over `path`. Until
// Commit succeeds the old file stays as it was; an object dropped without
// Commit removes its temporary file.
//
// The bytes reach the system at most 1 MB at a time, and once several MB
// are written the disk is set to work on them while the writer goes on
// (the flush at the end then has little left to wait for), however large the
// pieces Write is handed.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // `bufferBytes`: how much Write gathers before it hands bytes on (0: a
  // caller whose pieces are large already has each written as it comes).
  bool Open(const std::string& path, std::size_t bufferBytes = std::size_t(1) << 20);
  // False once any write failed; later writes do nothing.
  bool Write(const void* data, std::size_t size);
  bool Write(std::string_view data) { return Write(data.data(), data.size()); }
  // Hands what is buffered to the system and sets the disk to work on all
  // of the file without waiting: of several writers, Finish each only after
  // all of them were started, so that the disk takes their bytes together.
  bool StartSync();
  // Flushes, syncs and closes the temporary file (first step of Commit).
  bool Finish();
  // Finish (when not done yet), then the rename.
  bool Commit();
  // Finish (when not done yet), then the temporary file takes the name
  // `path` (in the same folder) only when no file holds it. False with
  // NameTaken() when one does: the temporary file stays for another name.
  bool CommitNew(const std::string& path);
  bool NameTaken() const { return m_nameTaken; }
  // Drops the temporary file; the old file stays.
  void Abort();
  bool IsOpen() const { return m_fd >= 0 || m_finished; }
  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }
  // The system's error number of the failure (ENOSPC: the disk is full).
  int ErrorNumber() const { return m_errno; }
  const std::string& Path() const { return m_path; }
  // The temporary file the bytes go to until Commit.
  const std::string& TempPath() const { return m_temp; }

 private:
  bool Flush();
  bool WriteAll(const char* data, std::size_t size);
  bool Fail(const std::string& what);
  // Starts the disk on the bytes written since the last call (whole pieces
  // of several MB unless `all`) and waits for the piece before those, so
  // that no more than a few MB wait in memory.
  void WriteBehind(bool all);

  std::string m_path;
  std::string m_temp;
  int m_fd = -1;
  bool m_finished = false;
  bool m_failed = false;
  bool m_nameTaken = false;
  int m_errno = 0;
  std::string m_error;
  std::vector<char> m_buffer;
  // A write failure simulated for this file (tests): once m_failCounted
  // bytes would pass m_failAt, writes fail.
  std::uint64_t m_failCounted = 0;
  std::uint64_t m_failAt = ~std::uint64_t{0};
  int m_failError = 0;
  std::size_t m_written = 0;  // bytes handed to the system
  std::size_t m_started = 0;  // of those, the disk was set to work on the first
  std::size_t m_waited = 0;   // and has written the first
};

// (Failed writes are simulated for tests with SimulateWriteFailure, input_file.h.)

// Whether `name` is one of the temporary files these writers make beside a
// target ("<target>.tmp-" and six letters or digits), as an interrupted
// write leaves it behind.
bool IsAtomicWriteTemp(std::string_view name);
// Removes what interrupted writes of ours left in `folder` for the files
// named `targets` there (plain names): regular files "<target>.tmp-" and six
// letters or digits that no writer is writing now (a writer holds a lock on
// its file until it is flushed). No other file is touched. Returns how many
// were removed.
std::size_t RemoveAtomicWriteTemps(const std::string& folder, const std::vector<std::string>& targets);

}  // namespace orv
