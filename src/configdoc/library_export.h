#pragma once
// Writing one ICF of a Global Folder into the ICF library, as the export
// dialog does for each ticked row.
//
// The ICF file writer (header, version, image) belongs to the ICF file code;
// it is installed here with SetIcfLibraryWriter. Until one is installed, a
// write fails with the program's save message, so an export never reports a
// file it did not write.

#include <functional>
#include <string>

#include "configdoc/icf_types.h"

class CConfigDoc;

// Folder and file name are file-system names (UTF-8), as the paths helpers
// use them. Writes the image of `type` as the file `fileName` in `folder` (replacing
// a file of that name) and reports its own failure to the user ("There was
// a problem saving %s.", "ICF Not Saved"); true when written.
using IcfLibraryWriter =
    std::function<bool(const CConfigDoc& doc, IcfType type, const std::string& folder, const std::string& fileName)>;

// Installs the writer; an empty function removes it.
void SetIcfLibraryWriter(IcfLibraryWriter writer);
bool WriteIcfToLibrary(const CConfigDoc& doc, IcfType type, const std::string& folder, const std::string& fileName);

// The library folder of a kind: its sub-folder of the ICF library.
std::string IcfLibraryFolder(IcfType type);

// Creates the library's twelve kind folders where missing (at start-up, like
// the program's other folders: without them a fresh machine cannot export an
// ICF), and writes the kind's default ICF (DefaultLibraryFileName) into each
// folder it creates. A folder that exists is left as it is. False when a
// folder or a default file could not be made.
bool EnsureIcfLibraryFolders();
// "Default" followed by the kind's library extension ("Default.fuel").
std::string DefaultLibraryFileName(IcfType type);
