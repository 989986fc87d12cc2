// Reading and writing ICF files and Global Folder directories.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <utility>
#include <vector>

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/icf_file.h"
#include "configdoc/library_export.h"
#include "platform/core/input_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"
#include "platform/core/safe_name.h"

namespace {

using orv::cfg::ImageRef;
using orv::cfg::ImageView;

// A function-local static is built on first use, so it can be called during static initialisation
// whatever the order. While it is empty, WriteFile and WriteFolderFiles use the atomic writers.
orv::cfg::FileWriter& Writer() {
  static orv::cfg::FileWriter writer;
  return writer;
}

// The three functions of the reader are tested one by one, so a reader that sets only some of them
// leaves the others to the file system.
orv::cfg::FolderReader& Reader() {
  static orv::cfg::FolderReader reader;
  return reader;
}

// While this is empty, DoSave asks the document's own prompt service for a folder.
orv::cfg::SaveFolderPicker& Picker() {
  static orv::cfg::SaveFolderPicker picker;
  return picker;
}

// Needs off + 3 inside `b`; Decode ensures that by checking for 76 bytes first. Each byte passes
// through unsigned char because a signed char of 0x99 would extend into the upper bits. The bytes
// 7F 99 53 00 give 0x0053997F.
std::uint32_t GetU32(std::string_view b, std::size_t off) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[off])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[off + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[off + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[off + 3])) << 24;
}

// Appends the lowest byte first whatever the host's byte order: 3 becomes 03 00 00 00.
void PutU32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The largest file the reader needs: a header and the largest image. A file
// is never read further than one byte past it.
constexpr std::size_t MaxIcfFileSize() {
  // Taken from the kind table, so a larger image added there raises the read limit by itself.
  std::size_t largest = 0;
  for (const IcfKindInfo& k : kIcfKinds) largest = std::max<std::size_t>(largest, k.size);
  return icf_file::kHeaderSize + largest;
}

// Reads at most `limit` bytes of a file. False with the reason when it
// cannot be opened or read. Only a regular file is read: a FIFO, device or
// folder would block or never end, so it is refused before anything waits
// on it.
bool ReadFileSystemPrefix(const std::string& path, std::size_t limit, std::string& out, std::string& reason) {
  // `reason` is written only on failure; on success it keeps what the caller had in it.
  const orv::ReadStatus s = orv::ReadFileStart(path, limit, out);
  if (!s) reason = s.Reason();
  return s.Ok();
}

// The reads of the open, add and validity checks come through here, so an installed reader
// replaces the disk for all of them.
bool ReadFilePrefix(const std::string& path, std::size_t limit, std::string& out, std::string& reason) {
  if (Reader().read) return Reader().read(path, limit, out, reason);
  return ReadFileSystemPrefix(path, limit, out, reason);
}

bool IsFolder(const std::string& path) {
  return Reader().isFolder ? Reader().isFolder(path) : orv::DirectoryExists(path);
}

std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
  return Reader().find ? Reader().find(folder, name) : orv::cfg::FindFileNoCase(folder, name);
}

void ReportOpenFailure(const std::string& path, const std::string& reason) {
  orv::AfxMessageBox("Failed to open " + orv::FileNameToAnsi(path) + ".\n" + reason, orv::MB_ICONEXCLAMATION);
}

// Starts with two blanks because it is appended straight after the full stop of a message.
std::string WebSiteSentence(const char* what) {
  return orv::FormatC("  Visit %s for %s.", orv::cfg::kSupportWebSite, what);
}

// Offsets of the System image that the load warnings read.
namespace sys {
constexpr std::size_t kIgnitionType = 584;        // i32, 9 = custom
constexpr std::size_t kInductiveDelay = 592;      // float
constexpr std::size_t kCrankSensorType = 600;     // i32
constexpr std::size_t kCrankSignalType = 604;     // i32
constexpr std::size_t kCamSensorType = 612;       // i32
constexpr std::size_t kCamSignalType = 616;       // i32
constexpr std::size_t kCrankMinVoltage = 736;     // float
constexpr std::size_t kCamMinVoltage = 740;       // float
}  // namespace sys

constexpr const char* kMinVoltageText =
    "Your \"Minimum Signal Voltage\" in the \"%s\" setup is set to 0.00 volts.   If your ECU is marked with \"Rev "
    "J\" or higher on the label on the back, you need to set this to a non-zero value.   It is advised to start out "
    "at a value of .35 Volts.  If the ECU label has no revision letter, the \"Minimum Signal Voltage\" AND the "
    "\"Filtering\" variables have no effect.   Enter a Minimum Signal Voltage above zero (.35 Volts for example) so "
    "the warning message does not appear.";

// Only informs: the image is already loaded when this runs, and nothing here refuses or changes
// it. The delay warning depends on the user's preference, while the two voltage warnings depend on
// the ignition type instead.
void ShowSystemWarnings(ImageView system, const CPrefs& prefs) {
  const std::int32_t crankType = system.I32(sys::kCrankSensorType);
  const std::int32_t crankSignal = system.I32(sys::kCrankSignalType);
  // A sensor type or a signal type of 0 or 1 is enough, they need not both match. The limit
  // includes 50 itself: 50.0 warns, 49.9 does not.
  if (prefs.ShowCrankWarning && (crankType == 0 || crankType == 1 || crankSignal == 0 || crankSignal == 1) &&
      system.F32(sys::kInductiveDelay) >= 50.0f) {
    orv::MessageBox(
        "Your Crank Sensor \"Inductive Delay\" value is greater than 50. This typically will result in over-advanced "
        "ignition timing at high RPM with a hall effect sensor.  Make sure this value is correct.",
        "Crank Sensor Inductive Delay", orv::MB_OK);
  }
  // Both voltage checks below apply to custom ignition only, so any other type ends here.
  if (system.I32(sys::kIgnitionType) != 9) return;
  // The comparison with zero is exact on purpose: any stored value other than zero, however small,
  // silences the message, as its text promises.
  if ((crankType == 2 || crankType == 3 || crankType == 4) && crankSignal == 2 &&
      system.F32(sys::kCrankMinVoltage) == 0.0f) {
    orv::MessageBox(orv::FormatC(kMinVoltageText, "Crank Sensor"), "Crank Sensor Minimum Signal Voltage", orv::MB_OK);
  }
  if (system.I32(sys::kCamSensorType) == 1 && system.I32(sys::kCamSignalType) == 2 &&
      system.F32(sys::kCamMinVoltage) == 0.0f) {
    orv::MessageBox(orv::FormatC(kMinVoltageText, "Cam Sensor"), "CAM Sensor Minimum Signal Voltage", orv::MB_OK);
  }
}

// The order in which a folder's ICFs are read, and the one in which they
// are written.
constexpr IcfType kOpenOrder[] = {IcfType::Fuel,         IcfType::Spark,        IcfType::Idle,
                                  IcfType::InputsOutputs, IcfType::Boost,        IcfType::WaterMethanol,
                                  IcfType::Nitrous,      IcfType::System,       IcfType::Transmission,
                                  IcfType::Sensor,       IcfType::DriveByWire,  IcfType::Traction};
// This order also settles name collisions: of two ICFs with the same stored name, the one earlier
// here keeps it and the later one is renamed. Reordering the list changes which file gets the new
// name.
constexpr IcfType kSaveOrder[] = {IcfType::Fuel,          IcfType::Sensor,       IcfType::Idle,
                                  IcfType::System,        IcfType::Spark,        IcfType::InputsOutputs,
                                  IcfType::Boost,         IcfType::WaterMethanol, IcfType::Nitrous,
                                  IcfType::Transmission,  IcfType::DriveByWire,  IcfType::Traction};
// Without all of these a folder is neither accepted by IsValidGlobalFolder nor saved by DoSave.
constexpr IcfType kRequired[] = {IcfType::Fuel, IcfType::Sensor, IcfType::System, IcfType::Idle, IcfType::Spark};

// The ".gcf" of a folder: <title>.gcf, or a name differing from it in case.
std::optional<std::string> FindGcf(const std::string& folder) {
  std::string title = orv::cfg::PathTitle(folder);
  // An empty path and the root "/" have no title of their own, so no \".gcf\" name can be formed
  // from them.
  if (title.empty() || title == "/") return std::nullopt;
  return FindInFolder(folder, title + ".gcf");
}

// A present ICF whose stored name is taken already, compared without case:
// by an ICF before it in the save order, by the folder's ".gcf" or by
// "info.txt". Saved as it stands, one file would be written over the other.
struct NameCollision {
  IcfType type;
  std::string name;       // the stored name
  std::string takenBy;    // what holds it first
};

// Walks the present ICFs in save order against a growing list of taken names that starts with the
// folder's two own files. If Fuel holds "a.fuel" and Spark "A.FUEL", Fuel enters the list and
// Spark is reported as taken by Fuel. A colliding name is not added again, so a third holder is
// also reported against Fuel.
std::vector<NameCollision> FindNameCollisions(ConstGlobalFolderRecord g, const std::string& folderTitle) {
  std::vector<std::pair<std::string, std::string>> taken = {
      {orv::FileNameToAnsi(folderTitle) + ".gcf", "the Global Folder file"},
      {icf_file::kInfoTxtName, "the folder's summary"}};
  std::vector<NameCollision> out;
  for (IcfType t : kSaveOrder) {
    if (!g.IsPresent(t)) continue;
    const std::string name = g.FileName(t);
    if (!orv::cfg::StoredFileName(name)) continue;  // refused on its own by the save and the open
    const auto it = std::find_if(taken.begin(), taken.end(),
                                 [&](const auto& entry) { return orv::EqualsNoCase(entry.first, name); });
    if (it != taken.end())
      out.push_back({t, name, it->second});
    else
      taken.emplace_back(name, IcfKind(t).displayName);
  }
  return out;
}

// "<stem> (n)<extension>" for the first n from 2 that no other file of the
// folder and no name in `taken` holds.
std::string FreeFileName(const std::string& folder, const std::string& name, const std::vector<std::string>& taken) {
  // A dot in first place does not start an extension: ".fuel" is all stem, while "a.fuel" splits
  // into "a" and ".fuel".
  const std::size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
  // An overlong extension counts as part of the stem. The limit of 32 also keeps the subtraction
  // for `room` below from wrapping: 260 - 1 - 32 - 12 still leaves 215.
  if (ext.size() > 32) ext.clear();
  std::string stem = name.substr(0, name.size() - ext.size());
  // A name that could not be used on disk gives way to a plain stem, since every candidate built
  // from it would be refused as well.
  if (!orv::cfg::StoredFileName(stem + ext)) stem = "ICF", ext.clear();
  // Room for " (n)" and the extension within the record's field.
  const std::size_t room = global_record::kFileNameSize - 1 - ext.size() - 12;
  // With ".fuel" the stem may take 260 - 1 - 5 - 12 = 242 bytes. The 12 bytes set aside for the
  // number are enough for the longest one, " (100000)", which takes nine.
  if (stem.size() > room) stem.resize(room);
  for (int n = 2;; ++n) {
    // "a.fuel" is tried as "a (2).fuel", then "a (3).fuel" and so on.
    const std::string candidate = orv::FormatC("%s (%d)%s", stem.c_str(), n, ext.c_str());
    // Also ends the loop if no candidate ever converts to a usable disk name; this last candidate
    // is returned without the checks below.
    if (n > 100000) return candidate;  // a folder never holds that many
    const bool inUse = std::any_of(taken.begin(), taken.end(),
                                   [&](const std::string& t) { return orv::EqualsNoCase(t, candidate); });
    if (inUse) continue;
    // The disk is searched under the converted name, because the candidate is in the record's
    // Windows-1252 form.
    const std::optional<std::string> onDisk = orv::cfg::StoredFileName(candidate);
    // Asks the real file system directly, not an installed folder reader. Any file already there
    // blocks the name, even one that belongs to no ICF, so a rename never replaces an unrelated
    // file.
    if (onDisk && !orv::cfg::FindFileNoCase(folder, *onDisk)) return candidate;
  }
}

}  // namespace

// ---- header, names, info.txt ------------------------------------------------

std::optional<IcfHeader> IcfHeader::Decode(std::string_view bytes) {
  // This length check is what makes the fixed offsets below valid. The values themselves are not
  // judged here: callers must compare the magic, kind and version.
  if (bytes.size() < icf_file::kHeaderSize) return std::nullopt;
  IcfHeader h;
  h.magic = GetU32(bytes, 0);
  h.version = GetU32(bytes, 4);
  h.kind = GetU32(bytes, 8);
  return h;
}

std::string IcfHeader::Encode() const {
  std::string out;
  out.reserve(icf_file::kHeaderSize);
  PutU32(out, magic);
  PutU32(out, version);
  PutU32(out, kind);
  // The three words fill 12 bytes; the other 64 are the sixteen zero words.
  out.resize(icf_file::kHeaderSize, '\0');
  return out;
}

namespace orv::cfg {

// Refuses ".." anywhere, so "a..b" fails too, while single dots as in "a.fuel" pass. Bytes from
// 0x80 up are accepted, since both Windows-1252 and UTF-8 names contain them.
bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // Without the cast a signed char such as 0xE9 would be negative, compare below 0x20 and make
    // every accented name fail.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

// The test is made on both sides of the conversion: first on the stored bytes, then on the name
// that will really reach the file system, so that a character produced by the conversion can not
// lead out of the folder.
std::optional<std::string> StoredFileName(std::string_view stored) {
  if (!IsBareFileName(stored)) return std::nullopt;
  std::string name = orv::AnsiToFileName(stored);
  if (!IsBareFileName(name)) return std::nullopt;
  return name;
}

std::optional<std::string> FindFileNoCase(const std::string& folder, const std::string& name) {
  // An exact match wins at once, without reading the directory, even if other spellings exist
  // beside it.
  if (orv::FileExists(JoinPath(folder, name))) return name;
  // A folder that can not be opened counts as one without a match; the caller gets no separate
  // error.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(dir)) {
    if (orv::EqualsNoCase(e->d_name, name)) matches.emplace_back(e->d_name);
  }
  ::closedir(dir);
  // The order of readdir is arbitrary, so the matches are sorted to give the same answer each
  // time. With "a.FUEL" and "A.fuel" on disk, a search for "a.fuel" returns "A.fuel", because 'A'
  // sorts before 'a'.
  std::sort(matches.begin(), matches.end());
  for (const std::string& m : matches)
    if (orv::FileExists(JoinPath(folder, m))) return m;
  return std::nullopt;
}

// "/a/b//" gives "b", a name without a slash is returned whole, and "/" stays "/" because the loop
// keeps the last character.
std::string PathTitle(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos || path.size() == 1) return std::string(path);
  return std::string(path.substr(slash + 1));
}

// Works only on its arguments, so the same record and time give the same text. The order of the
// lines is that of the summary and differs from both the open order and the save order.
std::string FormatInfoTxt(const std::string& path, ImageView globalRecord, const std::tm& when) {
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  // The clamps keep a time with fields out of range from indexing past the name tables.
  const char* day = kDays[std::clamp(when.tm_wday, 0, 6)];
  const char* month = kMonths[std::clamp(when.tm_mon, 0, 11)];
  ConstGlobalFolderRecord g(globalRecord);
  // The version printed for each ICF is the one this program writes, not the one its file had when
  // it was loaded.
  const int v = static_cast<int>(icf_file::kVersion);
  auto icfLine = [&](const char* label, IcfType type) {
    // An absent ICF may still have a name in the record, so the flag decides and not the name.
    std::string name = g.IsPresent(type) ? orv::SafeName(g.FileName(type)) : std::string("Not present");
    return orv::FormatC("%s ICF Version: %i - %s", label, v, name.c_str());
  };
  const std::string lines[] = {
      "GCF Name: " + orv::FileNameToAnsi(path),
      orv::FormatC("Software Version: %i.%i Build %i%s", 3, 0, 4, ""),
      orv::FormatC("Save Date: %s, %s %02d, %d", day, month, when.tm_mday, when.tm_year + 1900),
      orv::FormatC("Save Time: %02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec),
      orv::FormatC("Global ICF Version: %i", v),
      icfLine("Fuel", IcfType::Fuel),
      icfLine("Spark", IcfType::Spark),
      icfLine("System", IcfType::System),
      icfLine("Idle", IcfType::Idle),
      icfLine("Sensor", IcfType::Sensor),
      icfLine("I/O", IcfType::InputsOutputs),
      icfLine("Nitrous", IcfType::Nitrous),
      icfLine("Boost", IcfType::Boost),
      icfLine("W/M", IcfType::WaterMethanol),
      icfLine("Transmission", IcfType::Transmission),
      icfLine("DBW", IcfType::DriveByWire),
      icfLine("Traction", IcfType::Traction),
  };
  std::string out;
  // Each line, the last included, ends in CRLF.
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The old writer is moved out and handed to the caller, who can pass it back later to restore it.
FileWriter SetFileWriter(FileWriter writer) {
  FileWriter previous = std::move(Writer());
  Writer() = std::move(writer);
  return previous;
}

// Replaces all three functions together; members left empty in the new reader fall back to the
// file system and not to the previous reader.
FolderReader SetFolderReader(FolderReader reader) {
  FolderReader previous = std::move(Reader());
  Reader() = std::move(reader);
  return previous;
}

SaveFolderPicker SetSaveFolderPicker(SaveFolderPicker picker) {
  SaveFolderPicker previous = std::move(Picker());
  Picker() = std::move(picker);
  return previous;
}

}  // namespace orv::cfg

namespace {

bool WriteFile(const std::string& path, std::string_view data) {
  // An installed writer is called with a null error pointer here, so it must accept one.
  if (Writer()) return Writer()(path, data, nullptr);
  return orv::WriteFileAtomic(path, data);
}

void ReportSaveFailure(const std::string& path, const char* caption) {
  orv::MessageBox(orv::FormatC("There was a problem saving %s.", orv::FileNameToAnsi(path).c_str()), caption,
                  orv::MB_OK);
}

// When this returns false the user has already been told, so callers pass the failure on without a
// second message.
bool WriteReported(const std::string& path, std::string_view data, const char* caption) {
  if (WriteFile(path, data)) return true;
  ReportSaveFailure(path, caption);
  return false;
}

// Header and the first `length` bytes of the image.
std::string IcfFileBytes(std::int32_t typeCode, ImageView image, std::size_t length) {
  // The header takes its default version, the current one. That is why saving an ICF loaded from
  // an older file makes its upgrade permanent.
  IcfHeader h;
  h.kind = static_cast<std::uint32_t>(typeCode);
  std::string data = h.Encode();
  // A length beyond the image is cut to the image's size, so the append can not read past its end.
  length = std::min(length, image.size());
  data.append(reinterpret_cast<const char*>(image.data()), length);
  return data;
}

struct FolderFile {
  std::string path;
  std::string data;
  const char* caption;  // of the message when it cannot be written
};

// All files of a folder in one step: none is replaced unless all could be
// written. An installed writer takes them one by one.
bool WriteFolderFiles(const std::vector<FolderFile>& files) {
  // An installed writer stops at the first failure, and the files before it stay written. The
  // all-or-nothing rule holds only for the batch below.
  if (Writer()) {
    for (const FolderFile& f : files)
      if (!WriteReported(f.path, f.data, f.caption)) return false;
    return true;
  }
  std::vector<orv::FileToWrite> batch;
  // Built in the same order as `files`, so that the index of the failed file fits both lists.
  for (const FolderFile& f : files) batch.push_back({f.path, f.data});
  std::size_t failed = 0;
  if (orv::WriteFilesAtomic(batch, nullptr, &failed)) return true;
  // An index at or past the end stands for no particular file, so no file is named and no message
  // appears.
  if (failed < files.size()) ReportSaveFailure(files[failed].path, files[failed].caption);
  return false;
}

}  // namespace

// ---- reading -----------------------------------------------------------------

bool CConfigDoc::MySerialize(const IcfArchive& archive) {
  // The checks run from the outside in: header, magic, kind, slot, version, then length. All
  // refusals come before the copy, so a refused file leaves the image's bytes alone. A false
  // return has been reported to the user.
  if (archive.storing) {
    orv::MessageBox("CConfigDoc::MySerialize IsStoring - howd we get here", "", orv::MB_OK);
    return false;
  }
  const std::string fileName = orv::FileNameToAnsi(orv::cfg::PathTitle(archive.path));
  const char* what = archive.slot ? IcfKind(*archive.slot).displayName : "ICF";
  std::optional<IcfHeader> header = IcfHeader::Decode(archive.data);
  std::string magic;
  PutU32(magic, icf_file::kMagic);
  // Compares however many of the first four bytes exist: a file of just 7F 99 is called cut off,
  // while a short text file falls through to the magic message.
  if (!header && magic.starts_with(archive.data.substr(0, 4))) {
    // An ICF cut off inside its header: said as it is, not as a wrong magic number.
    orv::MessageBox(orv::FormatC("The %s file %s ends inside its header (%u of %u bytes) and can not be loaded.",
                                 what, fileName.c_str(), static_cast<unsigned>(archive.data.size()),
                                 static_cast<unsigned>(icf_file::kHeaderSize)),
                    orv::FormatC("%s Not Loaded", what), orv::MB_OK | orv::MB_ICONERROR);
    return false;
  }
  if (!header || header->magic != icf_file::kMagic) {
    orv::MessageBox("Magic Number does not match", "", orv::MB_OK);
    return false;
  }
  // A code above 0x7FFFFFFF would turn negative in the signed lookup, so it is treated as unknown
  // without being looked up.
  const IcfKindInfo* kind =
      header->kind <= 0x7FFFFFFFu ? FindIcfKind(static_cast<std::int32_t>(header->kind)) : nullptr;
  if (!kind) {
    orv::MessageBox(orv::FormatC("The file %s is not an ICF this software knows: its header names kind %u (version "
                                 "%u), and can not be loaded.",
                                 fileName.c_str(), header->kind, header->version),
                    orv::FormatC("%s Not Loaded", what), orv::MB_OK | orv::MB_ICONERROR);
    return false;
  }
  if (archive.slot && *archive.slot != kind->type) {
    // Read by its header, it would fill another kind's image and leave the
    // slot that names it empty.
    const char* slotName = IcfKind(*archive.slot).displayName;
    orv::MessageBox(orv::FormatC("The file %s holds the %s, not the %s, and can not be loaded.", fileName.c_str(),
                                 kind->displayName, slotName),
                    orv::FormatC("%s Not Loaded", slotName), orv::MB_OK | orv::MB_ICONERROR);
    return false;
  }
  // Can not throw: a decoded header means that at least 76 bytes are there.
  const std::string_view body = archive.data.substr(icf_file::kHeaderSize);
  const std::uint32_t version = header->version;
  // Refers to the document's own storage, so the copy below changes the document at once. Callers
  // that need to go back must have saved the block before.
  ImageRef image = Image(kind->type);
  if (version > icf_file::kVersion) {
    orv::MessageBox(orv::FormatC("The %s you are trying to load is a newer version (V%u) than this software supports "
                                 "and can not be loaded.  You must use the appropriate software version to load this "
                                 "ICF.",
                                 kind->displayName, version) +
                        WebSiteSentence("a software update"),
                    orv::FormatC("%s Incompatible", kind->displayName), orv::MB_OK | orv::MB_ICONERROR);
    // The one refusal that also changes the record: the ICF stops counting as present. AddIcfFile
    // undoes this by restoring its copy of the block.
    Global().SetPresent(kind->type, false);
    return false;
  }
  // Only the current version has to be complete; older files may be shorter. A longer file is
  // accepted and its extra bytes are ignored.
  if (version == icf_file::kVersion && body.size() < image.size()) {
    // A current file is exactly header + image; a shorter one is cut off.
    orv::MessageBox(orv::FormatC("The %s file %s is incomplete and can not be loaded.", kind->displayName,
                                 fileName.c_str()),
                    orv::FormatC("%s Not Loaded", kind->displayName), orv::MB_OK | orv::MB_ICONERROR);
    return false;
  }
  if (version == 1 || version == 2) {
    orv::MessageBox(orv::FormatC("The %s you are trying to load is an earlier version than this software supports "
                                 "(V%i).   It is being updated so that it can be used.  Be sure to update any new "
                                 "parameters to proper values for your application.",
                                 kind->displayName, static_cast<int>(icf_file::kVersion)) +
                        WebSiteSentence("a list of new parameters for this software version") +
                        " This upgrade will be made permanent when you save the file.",
                    orv::FormatC("%s Upgrading", kind->displayName), orv::MB_OK | orv::MB_ICONEXCLAMATION);
    // OnOpenDocument later turns this into the modified flag, so that the user is asked to keep
    // the upgrade.
    m_upgraded = true;
  }
  // A version 0 file gives none of its bytes; the image stays as it was.
  if (version != 0) {
    // An older, shorter file keeps the image's bytes past its end.
    const std::size_t n = std::min(body.size(), image.size());
    // For an older file with an 80-byte body and a 100-byte image, bytes 0 to 79 are replaced and
    // 80 to 99 keep their values.
    if (n) std::memcpy(image.data(), body.data(), n);
  }
  // The copy has just replaced the whole record, including its present flags and names, and
  // OnOpenDocument needs them as they were read.
  if (kind->type == IcfType::GlobalFolder) return true;
  Global().SetPresent(kind->type, true);
  // Records the name under which the file was really found, so a spelling that differs in case
  // from the stored one is replaced by the one on disk.
  Global().SetFileName(kind->type, fileName);
  // Must follow the copy, since the warnings read the new values from the image.
  if (kind->type == IcfType::System) ShowSystemWarnings(Image(IcfType::System), Preferences());
  return true;
}

bool CConfigDoc::LoadIcfFile(const std::string& folder, const std::string& fileName, std::optional<IcfType> slot) {
  // An empty file name means that `folder` is already the full path of the file; AddIcfFile and
  // the file dialog call it that way.
  const std::string path = fileName.empty() ? folder : orv::JoinPath(folder, fileName);
  std::string data, reason;
  if (!ReadFilePrefix(path, MaxIcfFileSize() + 1, data, reason)) {
    // Read in full before anything is parsed: a read error changes nothing.
    ReportOpenFailure(path, reason);
    return false;
  }
  if (data.empty()) {
    // Nothing to read: never a slot that counts as present with an empty image.
    const char* what = slot ? IcfKind(*slot).displayName : "ICF";
    orv::MessageBox(orv::FormatC("The %s file %s is empty and can not be loaded.", what,
                                 orv::FileNameToAnsi(orv::cfg::PathTitle(path)).c_str()),
                    orv::FormatC("%s Not Loaded", what), orv::MB_OK | orv::MB_ICONERROR);
    return false;
  }
  // The archive only views `data`, which is enough because MySerialize copies what it needs before
  // it returns.
  return MySerialize(IcfArchive{path, data, false, slot});
}

// Reads just the header and shows no message. 0 stands for a file that can not be read, is too
// short or has another magic number. Any other result is the raw code from the header and need not
// be a known kind.
std::int32_t CConfigDoc::ReadIcfType(const std::string& path) {
  std::string data, reason;
  if (!ReadFilePrefix(path, icf_file::kHeaderSize, data, reason)) return 0;
  std::optional<IcfHeader> h = IcfHeader::Decode(data);
  if (!h || h->magic != icf_file::kMagic) return 0;
  return static_cast<std::int32_t>(h->kind);
}

// Works on its own copy of the ".gcf" and leaves the open document untouched, so it can be called
// on any path. It shows no message, and it does not look at the version, which is left to the
// load.
bool CConfigDoc::IsValidGlobalFolder(const std::string& path) {
  if (!IsFolder(path)) return false;
  std::optional<std::string> gcf = FindGcf(path);
  if (!gcf) return false;
  std::string data, reason;
  if (!ReadFilePrefix(orv::JoinPath(path, *gcf), MaxIcfFileSize(), data, reason)) return false;
  std::optional<IcfHeader> h = IcfHeader::Decode(data);
  if (!h || h->magic != icf_file::kMagic || h->kind != static_cast<std::uint32_t>(IcfType::GlobalFolder))
    return false;
  const std::string_view body = std::string_view(data).substr(icf_file::kHeaderSize);
  // The record only views `data`, so it must not outlive this function.
  ConstGlobalFolderRecord g(ImageView(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  for (IcfType t : kRequired)
    if (!g.IsPresent(t)) return false;
  return true;
}

// The folder is tested before DeleteContents, so choosing an unsuitable one leaves the open
// document as it was. After that the ".gcf" comes first, because its record says which ICFs to
// read and under which names. Single ICFs that fail are dropped, and the open still succeeds.
bool CConfigDoc::OnOpenDocument(const std::string& path) {
  if (!IsValidGlobalFolder(path)) {
    orv::MessageBox("This is not a valid global config folder.", "Invalid Global Config",
                    orv::MB_OK | orv::MB_ICONEXCLAMATION);
    return false;
  }
  DeleteContents();
  // Holds only while loading; the real state is set near the end. A failure at the ".gcf" returns
  // before that and leaves the flag set.
  SetModifiedFlag(true);
  m_upgraded = false;
  std::optional<std::string> gcf = FindGcf(path);
  // Passing the slot makes the reader refuse a ".gcf" whose header names another kind.
  if (!gcf || !LoadIcfFile(path, *gcf, IcfType::GlobalFolder)) return false;  // e.g. a ".gcf" newer than this program
  {
    // What an interrupted save of this folder left behind goes now: only
    // temporary files of the folder's own files.
    std::vector<std::string> names = {*gcf, icf_file::kInfoTxtName};
    for (IcfType t : kSaveOrder) {
      if (!IsIcfPresent(t)) continue;
      // A stored name that is not a bare file name is skipped, so the cleanup stays inside this
      // folder.
      if (std::optional<std::string> name = orv::cfg::StoredFileName(Global().FileName(t))) names.push_back(*name);
    }
    orv::RemoveAtomicWriteTemps(path, names);
  }
  // Opening only reports collisions. The names are changed by the next save, in OnSaveDocument.
  if (const auto collisions = FindNameCollisions(std::as_const(*this).Global(), orv::cfg::PathTitle(path)); !collisions.empty()) {
    std::string text = "Some ICFs of this folder are stored under a name that another file of the folder holds "
                       "too, so they may not be as they were saved:";
    for (const NameCollision& c : collisions)
      text += orv::FormatC("\n%s: \"%s\" (also %s)", IcfKind(c.type).displayName, orv::SafeName(c.name).c_str(),
                           orv::SafeName(c.takenBy).c_str());
    orv::MessageBox(text, "ICF Names Collide", orv::MB_OK | orv::MB_ICONEXCLAMATION);
  }
  for (IcfType t : kOpenOrder) {
    if (!IsIcfPresent(t)) continue;
    const std::string stored = Global().FileName(t);
    std::optional<std::string> name = orv::cfg::StoredFileName(stored);
    if (!name) {
      orv::MessageBox(orv::FormatC("The file name \"%s\" stored for the %s is not a plain file name. The %s is "
                                   "treated as missing.",
                                   stored.c_str(), IcfKind(t).displayName, IcfKind(t).displayName),
                      "ICF Not Loaded", orv::MB_OK | orv::MB_ICONEXCLAMATION);
      // Clearing the flag keeps the later steps and the next save from treating the ICF as loaded.
      Global().SetPresent(t, false);
      continue;
    }
    // If no entry matches, the load is tried under the stored name all the same, so that the
    // failure is reported with that name.
    std::optional<std::string> onDisk = FindInFolder(path, *name);
    // A file that cannot be read or that the reader refused has been
    // reported; the ICF no longer counts as part of the folder, so a save
    // never writes an empty image over it.
    if (!LoadIcfFile(path, onDisk.value_or(*name), t)) Global().SetPresent(t, false);
  }
  std::fill(m_learnedCells.begin(), m_learnedCells.end(), 0);
  // Has to wait until all ICFs are read, because the inputs and outputs are spread over several
  // images, among them System, Idle and the optional ones.
  m_ioMgr.RemapAllIo(false);
  m_ioMgr.AssignInjectorDrivers();
  // A range check that had to respace something (and said so) leaves the
  // folder changed: it is not what the files hold.
  const std::vector<std::uint8_t> beforeChecks = m_block;
  CheckMapCalibrationRange(false);
  CheckLoadAxesRange(false);
  // An upgraded file or a respaced table marks the folder as changed; a folder of current files
  // that pass the checks opens unmodified. What happened before the snapshot, such as a cleared
  // present flag, does not count.
  SetModifiedFlag(m_upgraded || m_block != beforeChecks);
  if (m_ioMgr.HasIoOnMissingConnectors()) {
    orv::MessageBox("Warning: Inputs or Outputs Pin-Mapped to non-available connector.\nThis must be fixed before "
                    "syncing.",
                    "Pin Map Problem", orv::MB_OK | orv::MB_ICONEXCLAMATION);
  }
  return true;
}

bool CConfigDoc::AddIcfFile(const std::string& path) {
  // Refused before loading, since a ".gcf" would replace the whole record, with the names and
  // flags of all ICFs.
  if (ReadIcfType(path) == static_cast<std::int32_t>(IcfType::GlobalFolder)) {
    orv::MessageBox("A Global Folder file can not be added as an ICF.", "Not an ICF",
                    orv::MB_OK | orv::MB_ICONEXCLAMATION);
    return false;
  }
  // Everything the reader may touch, restored when it refuses the file.
  const std::vector<std::uint8_t> saved = m_block;
  // Kept beside the block because the reader sets it before the file is finished; a refused file
  // must not make the document look upgraded.
  const bool savedUpgraded = m_upgraded;
  // No slot is given, so the file's own header decides which image it fills, and an ICF of the
  // same kind is replaced.
  if (!LoadIcfFile(path, std::string())) {
    m_block = saved;
    m_upgraded = savedUpgraded;
    return false;
  }
  SetModifiedFlag(true);
  return true;
}

bool CConfigDoc::OpenIcfFileDialog(const std::string& title, const std::string& filterDescription,
                                   const std::string& filterPattern, const std::string& initialFolder) {
  orv::FileDialogRequest r;
  r.save = false;
  r.title = title;
  r.initialDir = initialFolder;
  // The filter has the form "description|pattern||", as in "Orvane EFI Fuel Config
  // (*.fuel)|*.fuel||".
  r.filter = filterDescription + "|" + filterPattern + "||";
  r.mustExist = true;
  std::optional<std::string> chosen = PromptService().ChooseFile(r);
  // A cancelled dialog and a refused file both return false; only the refused file has shown a
  // message.
  if (!chosen) return false;
  return LoadIcfFile(*chosen, std::string());
}

bool CConfigDoc::NewFromLibraryIcfs() {
  struct Step {
    IcfType type;
    const char* title;
    const char* description;
    const char* pattern;
  };
  // These are the five kinds of kRequired, so a completed run yields a document that DoSave
  // accepts.
  static const Step kSteps[] = {
      {IcfType::Fuel, "Choose Fuel File", "Orvane EFI Fuel Config (*.fuel)", "*.fuel"},
      {IcfType::Sensor, "Choose Sensor File", "Orvane EFI Sensor Config (*.sensor)", "*.sensor"},
      {IcfType::Idle, "Choose Idle File", "Orvane EFI Idle Config (*.idle)", "*.idle"},
      {IcfType::System, "Choose System File", "Orvane EFI System Config (*.system)", "*.system"},
      {IcfType::Spark, "Choose Spark File", "Orvane EFI Spark Config (*.spark)", "*.spark"},
  };
  for (const Step& s : kSteps) {
    // Each dialog starts in the library's subfolder for its kind.
    const std::string folder = orv::JoinPath(CPrefs::GetIcfLibraryPath(), IcfKind(s.type).subFolder);
    // Stops at the first cancel or failure. Files loaded by earlier steps stay in the document, so
    // the caller must handle a half-filled one.
    if (!OpenIcfFileDialog(s.title, s.description, s.pattern, folder)) return false;
  }
  // The same finishing steps as after opening a folder, again only once all images are in place.
  m_ioMgr.RemapAllIo(false);
  m_ioMgr.AssignInjectorDrivers();
  CheckMapCalibrationRange(false);
  CheckLoadAxesRange(false);
  return true;
}

// ---- writing -----------------------------------------------------------------

bool CConfigDoc::WriteIcf(std::int32_t typeCode, const std::string& folder, const std::string& fileName,
                          ImageView image, std::size_t length) const {
  // Built before the name is checked so that the failure message can show it; nothing is written
  // to it until the check has passed.
  const std::string path = orv::JoinPath(folder, fileName);
  if (!orv::cfg::IsBareFileName(fileName)) {
    ReportSaveFailure(path, "ICF Not Saved");
    return false;
  }
  return WriteReported(path, IcfFileBytes(typeCode, image, length), "ICF Not Saved");
}

// With a path it saves there without asking for a folder; with an empty one the user picks the
// folder. `replace` tells a normal save from a copy: only with it does the document take over the
// new path.
bool CConfigDoc::DoSave(const std::string& path, bool replace) {
  for (IcfType t : kRequired) {
    if (IsIcfPresent(t)) continue;
    orv::MessageBox("Valid GF requires Fuel, Sensor, System, Idle and Spark", "Invalid GF",
                    orv::MB_OK | orv::MB_ICONERROR);
    return false;
  }
  std::string target = path;
  if (target.empty()) {
    std::string start = GetPathName();
    // A document that was never saved offers its title as the folder name. The title is cut at the
    // first character that would act as a path separator or drive mark: "Car: new" becomes "Car".
    if (start.empty() && replace) {
      start = GetTitle();
      std::size_t cut = start.find_first_of(":/\\");
      if (cut != std::string::npos) start.resize(cut);
    }
    std::optional<std::string> chosen;
    const std::string caption = "Save Global Config";
    const std::string prompt = "Select or enter name for global config\n";
    if (Picker()) chosen = Picker()(caption, prompt, start, PromptService());
    else chosen = PromptService().ChooseFolder(caption, start);
    // Cancelling is not an error, so it returns without a message.
    if (!chosen || chosen->empty()) return false;
    target = *chosen;
    if (!orv::DirectoryExists(target)) {
      const int answer = orv::MessageBox(orv::FormatC("The directory %s does not exist, would you like to create it?",
                                                      orv::FileNameToAnsi(target).c_str()),
                                         "Create Directory", orv::MB_YESNO);
      if (answer != orv::IDYES) return false;
      std::error_code ec;
      // The error_code form does not throw on a file system error. Success is judged by whether
      // the folder exists afterwards, not by the code.
      std::filesystem::create_directories(target, ec);
      if (!orv::DirectoryExists(target)) return false;
    }
    // Remembered before the files are written, so the choice is kept even if the save then fails.
    Preferences().SetLastConfig(target);
  }
  if (!OnSaveDocument(target)) return false;
  // Done only after a successful save, so a failed one leaves the document tied to its old folder.
  if (replace && target != GetPathName()) SetPathName(target);
  return true;
}

// Asks its questions first, then settles all names in the record, then builds every file in memory
// and only then writes. The record has to be final before the \".gcf\" is built from it, or the
// folder would describe other names than it holds.
bool CConfigDoc::OnSaveDocument(const std::string& path) {
  if (m_ioMgr.HasUnmappedIo() &&
      orv::MessageBox("Some I/O are not mapped, do you want to continue?", "Unmapped I/O", orv::MB_YESNO) !=
          orv::IDYES)
    return false;
  if (m_ioMgr.HasIoOnMissingConnectors() &&
      orv::MessageBox("Warning: Inputs or Outputs Pin-Mapped to non-available connector, do you want to continue?",
                      "Pin Map Problem", orv::MB_YESNO) != orv::IDYES)
    return false;
  // The ".gcf" carries the folder's own name (the title once the path is
  // taken), so the folder stays valid even when saved as a copy.
  const std::string title = orv::cfg::PathTitle(path);
  // The record and the messages use this Windows-1252 form, while the file on disk is named from
  // the UTF-8 title.
  const std::string ansiTitle = orv::FileNameToAnsi(title);
  bool nameChanged = false;
  // Compared first so that an ordinary save of an unchanged folder does not send the record to the
  // ECU.
  if (ansiTitle != Global().FolderName()) {
    Global().SetFolderName(ansiTitle);
    nameChanged = true;
  }
  // No ICF is written over another file of the folder: a colliding name
  // gets a free one, kept in the record, and the user is told once.
  if (const auto collisions = FindNameCollisions(std::as_const(*this).Global(), title); !collisions.empty()) {
    // Holds the names of all present ICFs, also those later in the order, so that a new name can
    // not hit one of them.
    std::vector<std::string> taken = {ansiTitle + ".gcf", icf_file::kInfoTxtName};
    for (IcfType t : kSaveOrder)
      if (IsIcfPresent(t)) taken.push_back(Global().FileName(t));
    std::string text = "Some ICFs would have been written over another file of the folder and are saved under "
                       "new names:";
    for (const NameCollision& c : collisions) {
      const std::string fresh = FreeFileName(path, c.name, taken);
      // Keeps two renamed ICFs apart: if Fuel, Idle and Spark all hold "a.fuel", Fuel keeps it,
      // Idle gets "a (2).fuel" and Spark "a (3).fuel", provided the folder has no such files yet.
      taken.push_back(fresh);
      Global().SetFileName(c.type, fresh);
      text += orv::FormatC("\n%s: \"%s\" is now \"%s\"", IcfKind(c.type).displayName,
                           orv::SafeName(c.name).c_str(), orv::SafeName(fresh).c_str());
    }
    orv::MessageBox(text, "ICF Names Changed", orv::MB_OK | orv::MB_ICONEXCLAMATION);
    nameChanged = true;  // the ECU's record names the files too
  }
  // Every name is checked before anything is written (a record from the ECU
  // may carry any name). Then every file is written in one step, so a save
  // that fails leaves all old files as they were.
  std::vector<FolderFile> files;
  for (IcfType t : kSaveOrder) {
    if (!IsIcfPresent(t)) continue;
    const std::string stored = Global().FileName(t);
    std::optional<std::string> name = orv::cfg::StoredFileName(stored);
    // Returns before the first write, so one unusable name stops the save with the old folder
    // intact.
    if (!name) {
      ReportSaveFailure(orv::JoinPath(path, orv::AnsiToFileName(stored)), "ICF Not Saved");
      return false;
    }
    // The bytes are copied out of the image here, so the batch no longer depends on the document.
    files.push_back({orv::JoinPath(path, *name), IcfFileBytes(static_cast<std::int32_t>(t), Image(t), IcfImageSize(t)),
                     "ICF Not Saved"});
  }
  const ImageView record = Image(IcfType::GlobalFolder);
  // Comes after the ICFs, so an installed writer that fails on one of them never reaches the
  // ".gcf" and the old one stays.
  files.push_back({orv::JoinPath(path, title + ".gcf"),
                   IcfFileBytes(static_cast<std::int32_t>(IcfType::GlobalFolder), record, record.size()),
                   "ICF Not Saved"});
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // The reentrant form fills our own struct instead of a buffer shared by the whole process.
  localtime_r(&now, &local);
  files.push_back({orv::JoinPath(path, icf_file::kInfoTxtName), orv::cfg::FormatInfoTxt(path, record, local),
                   "info.txt Not Saved"});
  // What an interrupted save of these files left behind goes now.
  std::vector<std::string> names;
  for (const FolderFile& f : files) names.push_back(orv::cfg::PathTitle(f.path));
  // Has to run before the write starts, since the write creates temporary files for these same
  // names.
  orv::RemoveAtomicWriteTemps(path, names);
  if (!WriteFolderFiles(files)) return false;
  // Reached only when all files are written; after a failure the document still counts as changed.
  SetModifiedFlag(false);
  // The ECU has its own copy of the record, so it is sent only if the folder name or a file name
  // changed and the link is both open and online. The files are already saved by then, and being
  // offline does not fail the save.
  if (nameChanged && m_link->IsOpen() && m_link->IsOnline())
    m_link->QueueMessage(IcfKind(IcfType::GlobalFolder).send, 0, 0, IcfImageSize(IcfType::GlobalFolder), this);
  return true;
}

void orv::cfg::InstallIcfLibraryWriter() {
  SetIcfLibraryWriter([](const CConfigDoc& doc, IcfType type, const std::string& folder, const std::string& fileName) {
    // Passes the full image size, so an exported ICF has the same form as one saved in a folder
    // and can be read back by the same loader.
    return doc.WriteIcf(static_cast<std::int32_t>(type), folder, fileName, doc.Image(type), IcfImageSize(type));
  });
}

namespace {
// In place from the start, as the library export expects.
[[maybe_unused]] const bool kLibraryWriterInstalled = [] {
  // Initialising the constant is what runs this call at start-up; its value is not read anywhere,
  // hence the maybe_unused.
  orv::cfg::InstallIcfLibraryWriter();
  return true;
}();
}  // namespace
