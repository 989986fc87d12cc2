#pragma once
// Nothing of the user's: for the lifetime of the object the program's
// folders ($ORVANE_DOCUMENTS) go to a scratch folder, removed at the end.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace orvbench {

class ScratchDocuments {
 public:
  ScratchDocuments() {
    char path[] = "/tmp/orvane-bench-XXXXXX";
    if (::mkdtemp(path)) {
      m_path = path;
      ::setenv("ORVANE_DOCUMENTS", path, 1);
    }
  }
  ~ScratchDocuments() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScratchDocuments(const ScratchDocuments&) = delete;
  ScratchDocuments& operator=(const ScratchDocuments&) = delete;

 private:
  std::string m_path;
};

}  // namespace orvbench
