/*
 * Opens a path with the registered template that claims it most strongly. OpenDocumentFile cleans
 * the path, lets MatchTemplate ask the templates in order, then either brings forward the document
 * that is already open or hands the path to the winner. Saving, closing and counting run over the
 * same template list.
 */
#include "platform/framework/core/docmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "platform/core/prompts.h"
#include "platform/framework/core/document.h"

const char* const CDocManager::kOpenFailedText = "Failed to open document.";

CDocManager::~CDocManager() {
  // Newest template first, so documents go before what registered earlier.
  while (!m_templates.empty()) m_templates.pop_back();
}

CDocTemplate* CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl) {
  if (!tmpl) return nullptr;
  // The returned pointer stays good while the list grows, because only the owning pointers move.
  m_templates.push_back(std::move(tmpl));
  return m_templates.back().get();
}

std::string CDocManager::CleanOpenPath(const std::string& raw) {
  std::string path = raw;
  // Only a path that opens with a quote is a quoted one; elsewhere a quote
  // is part of the name (a log saved as `Run, "first" day.dl`).
  if (!path.empty() && path.front() == '"') {
    path.erase(path.begin());
    // For `"/logs/a.dl" -x` the first quote is gone by now, and cutting at the last one leaves
    // /logs/a.dl.
    const std::size_t quote = path.find_last_of('"');
    if (quote != std::string::npos) path.erase(quote);
  }
  // An empty path stays empty, which the templates' OpenDocumentFile takes as a request for a new
  // document.
  if (path.empty()) return path;
  QString q = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  QFileInfo info(q);
  QString abs = QDir::cleanPath(info.absoluteFilePath());
  QFileInfo absInfo(abs);
  // Following the link lets a document opened under its real name be recognized when asked for
  // through the link. A link that leads nowhere keeps its own path.
  if (absInfo.isSymLink()) {
    QString target = absInfo.canonicalFilePath();  // empty when the link leads nowhere
    if (!target.isEmpty()) abs = target;
  }
  return abs.toStdString();
}

CDocTemplate* CDocManager::MatchTemplate(const std::string& path, CDocTemplate::Confidence& confidence,
                                         CDocument*& openDoc) const {
  CDocTemplate* best = nullptr;
  confidence = CDocTemplate::noAttempt;
  openDoc = nullptr;
  for (const auto& t : m_templates) {
    CDocument* match = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(path, match);
    if (c > confidence) {  // strictly higher: ties stay with the earlier template
      confidence = c;
      best = t.get();
      // Nothing can beat an open document, so the remaining templates are not asked.
      if (c == CDocTemplate::yesAlreadyOpen) {
        openDoc = match;
        break;
      }
    }
  }
  return best;
}

CDocument* CDocManager::OpenDocumentFile(const std::string& rawPath) {
  std::string path = CleanOpenPath(rawPath);
  CDocTemplate::Confidence confidence;
  CDocument* open = nullptr;
  CDocTemplate* best = MatchTemplate(path, confidence, open);
  if (open) {
    // The first view's frame is preferred; the template's own list serves when there is no view or
    // it names no frame. best is set whenever open is.
    CDocFrame* frame = nullptr;
    if (!open->GetViews().empty()) frame = open->GetViews().front()->GetParentDocFrame();
    if (!frame) {
      std::vector<CDocFrame*> frames = best->GetFrames(open);
      if (!frames.empty()) frame = frames.front();
    }
    if (frame) frame->ActivateFrame();
    return open;
  }
  if (!best) {
    orv::AfxMessageBox(kOpenFailedText, orv::MB_ICONEXCLAMATION);
    return nullptr;
  }
  return best->OpenDocumentFile(path, true);
}

bool CDocManager::SaveAllModified() {
  // The first refusal ends the pass, and later templates are not asked.
  for (const auto& t : m_templates)
    if (!t->SaveAllModified()) return false;
  return true;
}

void CDocManager::CloseAllDocuments(bool endSession) {
  for (const auto& t : m_templates) t->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() const {
  int n = 0;
  for (const auto& t : m_templates) n += static_cast<int>(t->GetDocuments().size());
  return n;
}
