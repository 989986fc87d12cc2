/*
 * Makes temporary folders for tests and points ORVANE_DOCUMENTS at them, for one object's lifetime
 * or for the whole process. The variable belongs to the process, so overlapping TempDocuments
 * objects must end in reverse order to restore it properly.
 */
#include "support/temp_documents.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/core/paths.h"

namespace orvtest {
namespace {

std::string MakeTempDir() {
  // mkdtemp writes the chosen name over the six X characters, so the string must be writable and
  // afterwards holds the real path.
  std::string tmpl = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

// Global because an atexit handler takes no arguments.
std::string g_processDocs;

void RemoveProcessDocs() {
  std::error_code ec;
  if (!g_processDocs.empty()) std::filesystem::remove_all(g_processDocs, ec);
}

}  // namespace

TempDocuments::TempDocuments() : m_root(MakeTempDir()) {
  if (const char* p = std::getenv("ORVANE_DOCUMENTS")) {
    m_previous = p;
    // Tells a variable set to empty text from one not set at all.
    m_hadPrevious = true;
  }
  ::setenv("ORVANE_DOCUMENTS", m_root.c_str(), 1);
}

TempDocuments::~TempDocuments() {
  if (m_hadPrevious) ::setenv("ORVANE_DOCUMENTS", m_previous.c_str(), 1);
  else ::unsetenv("ORVANE_DOCUMENTS");
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
}

std::string TempDocuments::ProgramFolder() const { return orv::GetDocumentsFolder(); }

TempDir::TempDir() : m_path(MakeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders a test made read-only must be writable again to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // The walk visits only what lies below the folder, so the folder itself is handled here.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(m_path, ec);
}

void InstallProcessDocuments() {
  g_processDocs = MakeTempDir();
  ::setenv("ORVANE_DOCUMENTS", g_processDocs.c_str(), 1);
  std::atexit(RemoveProcessDocs);
}

}  // namespace orvtest
