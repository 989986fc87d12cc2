#pragma once
// Points the documents folder ($ORVANE_DOCUMENTS) at a fresh temporary
// folder for the lifetime of the object, so no test touches a real home.

#include <string>

namespace orvtest {

class TempDocuments {
 public:
  TempDocuments();
  ~TempDocuments();
  TempDocuments(const TempDocuments&) = delete;
  TempDocuments& operator=(const TempDocuments&) = delete;

  const std::string& Root() const { return m_root; }          // the documents folder
  std::string ProgramFolder() const;                           // .../Orvane/ORVX V3/

 private:
  std::string m_root;
  std::string m_previous;
  bool m_hadPrevious = false;
};

// A fresh empty temporary directory, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Installs a process-wide temporary documents folder; called by the test mains.
void InstallProcessDocuments();

}  // namespace orvtest
