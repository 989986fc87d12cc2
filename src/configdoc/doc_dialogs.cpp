// The document operations that run its dialogs, and the hook through which
// the library export writes its files.

#include "shared/settings/prefs.h"
#include "configdoc/configdoc.h"
#include "configdoc/default_contents.h"
#include "configdoc/library_export.h"
#include "platform/core/paths.h"
#include "platform/core/prompts.h"
#include "platform/core/text.h"

#include <filesystem>
#include <utility>

namespace {

// The ECU logging setup: nine words of the System image.
inline constexpr std::uint32_t kEcuLoggingSetupOffset = 1348;
inline constexpr std::uint32_t kEcuLoggingSetupLength = 36;

IcfLibraryWriter& InstalledWriter() {
  static IcfLibraryWriter writer;
  return writer;
}

int Run(const std::function<int(CConfigDoc&)>& dialog, CConfigDoc& doc) {
  return dialog ? dialog(doc) : orv::IDCANCEL;
}

bool LinkOnline(const IEcuLink& link) { return link.IsOpen() && link.IsOnline(); }

}  // namespace

CConfigDoc::DialogHooks& CConfigDoc::Dialogs() {
  static DialogHooks hooks;
  return hooks;
}

bool CConfigDoc::ChooseMapSensor() {
  Run(Dialogs().chooseMapSensor, *this);
  return true;
}

void CConfigDoc::ShowProperties() {
  const std::string before = Global().Description();
  if (Run(Dialogs().properties, *this) != orv::IDOK) return;
  if (Global().Description() == before) return;
  // A new description is a change to the folder like any other edit.
  SetModifiedFlag(true);
  if (LinkOnline(Link()))
    Link().QueueMessage(IcfKind(IcfType::GlobalFolder).send, 0, 0, IcfKind(IcfType::GlobalFolder).size, this);
}

void CConfigDoc::ShowExportToLibrary() { Run(Dialogs().exportToLibrary, *this); }

int CConfigDoc::SetupEcuLogging() {
  const int result = Run(Dialogs().ecuLogging, *this);
  if (result == orv::IDOK && LinkOnline(Link()))
    Link().QueueMessage(IcfKind(IcfType::System).send, 0, kEcuLoggingSetupOffset, kEcuLoggingSetupLength, this);
  return result;
}

void SetIcfLibraryWriter(IcfLibraryWriter writer) { InstalledWriter() = std::move(writer); }

bool WriteIcfToLibrary(const CConfigDoc& doc, IcfType type, const std::string& folder, const std::string& fileName) {
  if (IcfLibraryWriter& writer = InstalledWriter()) return writer(doc, type, folder, fileName);
  orv::MessageBox("There was a problem saving " + orv::FileNameToAnsi(orv::JoinPath(folder, fileName)) + ".",
                  "ICF Not Saved", orv::MB_OK);
  return false;
}

std::string IcfLibraryFolder(IcfType type) {
  return orv::JoinPath(CPrefs::GetIcfLibraryPath(), IcfKind(type).subFolder);
}

bool EnsureIcfLibraryFolders() {
  if (CPrefs::GetDocumentsFolder().empty()) return false;
  bool ok = true;
  for (const IcfKindInfo& k : kIcfKinds) {
    if (!k.subFolder || !*k.subFolder) continue;
    const std::string folder = IcfLibraryFolder(k.type);
    if (orv::DirectoryExists(folder)) continue;  // a folder the user already has is never touched
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!orv::DirectoryExists(folder)) {
      ok = false;
      continue;
    }
    // A new kind folder starts with the kind's default ICF, as an installer
    // would leave it, so that a new Global Folder can be built on a fresh machine.
    IcfHeader header;
    header.kind = static_cast<std::uint32_t>(k.type);
    const std::vector<std::uint8_t> image = orv::cfg::DefaultImage(k.type);
    std::string bytes = header.Encode();
    bytes.append(reinterpret_cast<const char*>(image.data()), image.size());
    ok = orv::WriteFileAtomic(orv::JoinPath(folder, DefaultLibraryFileName(k.type)), bytes) && ok;
  }
  return ok;
}

std::string DefaultLibraryFileName(IcfType type) { return std::string("Default") + IcfKind(type).extension; }
