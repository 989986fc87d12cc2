#pragma once
// The document manager: the registered templates in their order, and
// opening a path with the template that fits it best.

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/core/doctemplate.h"

class CDocManager {
 public:
  CDocManager() = default;
  virtual ~CDocManager();
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  // Registration order decides ties. The manager owns the templates.
  CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);
  const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }

  // The path as typed or passed on a command line made usable: a path that
  // opens with a double quote loses it and is cut at its last double quote
  // (other quotes are part of the name), made absolute, and a symbolic link
  // replaced by what it points to.
  static std::string CleanOpenPath(const std::string& raw);

  // The template that fits `path` best (nullptr when there is none), with
  // its confidence and, when the document is already open, that document.
  CDocTemplate* MatchTemplate(const std::string& path, CDocTemplate::Confidence& confidence,
                              CDocument*& openDoc) const;

  // Opens a path: an open document's frame is activated and the document
  // answered; otherwise the best template opens it (visible). With no
  // template it says "Failed to open document." and answers nullptr.
  virtual CDocument* OpenDocumentFile(const std::string& path);

  static const char* const kOpenFailedText;  // "Failed to open document."

  bool SaveAllModified();
  void CloseAllDocuments(bool endSession = false);
  int GetOpenDocumentCount() const;

 private:
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};
