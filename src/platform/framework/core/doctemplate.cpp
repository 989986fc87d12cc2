/*
 * Creates documents with their frames, tracks both and takes them down together. The template
 * keeps plain pointers in m_docs and m_frames, so whatever closes must leave these lists before it
 * is destroyed. An open runs in a fixed order: make the document, make its frame, load or
 * initialize, set the path, then update and show the frame. CMultiDocTemplate makes a new document
 * for each open, while CSingleDocTemplate reuses the one it has. A failure after creation goes
 * through DiscardNew.
 */
#include "platform/framework/core/doctemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <utility>

#include "platform/core/prompts.h"
#include "platform/framework/core/document.h"
#include "platform/framework/core/winapp.h"

namespace {

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Paths compare exactly (the file system tells case apart) once "." and ".."
// parts and trailing "/" are gone.
QString ComparablePath(const std::string& path) {
  // An empty path must stay empty, so that untitled documents are not compared as if they had a
  // file.
  if (path.empty()) return QString();
  return QDir::cleanPath(QFileInfo(ToQ(path)).absoluteFilePath());
}

// Folds only A to Z, so ".DL" equals ".dl" while bytes outside ASCII must match exactly.
bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string ExtensionOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/a.b/log" has no extension,
  // "/logs/run.tar.gz" has ".gz".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

// ---- CDocFrame ----

CDocFrame::~CDocFrame() { DetachFromTemplate(); }

// Clearing the pointer makes a second call do nothing, so the destructor may follow an earlier
// detach.
void CDocFrame::DetachFromTemplate() {
  if (m_template) m_template->FrameGone(this);
  m_template = nullptr;
}

// ---- CDocTemplate ----

const char* const CDocTemplate::kCreateFailedText = "Failed to create empty document.";

CDocTemplate::CDocTemplate(int resourceId, std::string docString, DocFactory docFactory, FrameFactory frameFactory)
    : m_resourceId(resourceId),
      m_docString(std::move(docString)),
      m_docFactory(std::move(docFactory)),
      m_frameFactory(std::move(frameFactory)) {}

CDocTemplate::~CDocTemplate() {
  // Documents still open go with their template (their frames too).
  std::vector<CDocument*> docs = m_docs;
  // Closing a document edits m_docs, hence the copy; the lookup skips those that went away while
  // another was closing.
  for (CDocument* d : docs) {
    if (std::find(m_docs.begin(), m_docs.end(), d) != m_docs.end()) d->OnCloseDocument();
  }
  for (CDocument* d : m_docs) d->SetDocTemplate(nullptr);  // kept alive by their owners
  // A frame that outlives the template must not call FrameGone on it from its own destructor.
  for (CDocFrame* f : m_frames) f->m_template = nullptr;
}

// Fields are separated by newlines and counted from 0: in "\nLog\nLog files", index 1 gives "Log".
// An index past the last field gives an empty string.
std::string CDocTemplate::GetDocString(DocStringIndex index) const {
  std::size_t start = 0;
  for (int i = 0; i < index; ++i) {
    std::size_t nl = m_docString.find('\n', start);
    if (nl == std::string::npos) return {};
    start = nl + 1;
  }
  std::size_t end = m_docString.find('\n', start);
  return m_docString.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> CDocTemplate::GetFilterExtensions() const {
  std::vector<std::string> out;
  std::string field = GetDocString(filterExt);
  std::size_t start = 0;
  // "*.dl; log;" gives ".dl" and ".log": spaces and the leading star go, and a missing dot is
  // added. The empty piece after the last semicolon is dropped, as is a lone "*" or ".".
  while (start <= field.size()) {
    std::size_t semi = field.find(';', start);
    std::string ext = field.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    while (!ext.empty() && ext.front() == ' ') ext.erase(ext.begin());
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    if (!ext.empty() && ext.front() == '*') ext.erase(ext.begin());
    if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
    if (ext.size() > 1) out.push_back(ext);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return out;
}

std::string CDocTemplate::GetFileFilter() const {
  std::vector<std::string> exts = GetFilterExtensions();
  std::string name = GetDocString(filterName);
  if (exts.empty() || name.empty()) return {};
  std::string patterns;
  // The name "Logs" with .dl and .log becomes "Logs|*.dl;*.log|".
  for (const std::string& e : exts) patterns += (patterns.empty() ? "*" : ";*") + e;
  return name + "|" + patterns + "|";
}

void CDocTemplate::AddDocument(CDocument* doc) {
  if (!doc || std::find(m_docs.begin(), m_docs.end(), doc) != m_docs.end()) return;
  // A document belongs to one template at a time. Leaving the old one clears the document's
  // template pointer, so this has to come before the new one is set.
  if (doc->GetDocTemplate() && doc->GetDocTemplate() != this) doc->GetDocTemplate()->RemoveDocument(doc);
  m_docs.push_back(doc);
  doc->SetDocTemplate(this);
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  auto it = std::find(m_docs.begin(), m_docs.end(), doc);
  if (it == m_docs.end()) return;
  m_docs.erase(it);
  doc->SetDocTemplate(nullptr);
  // The frames stay listed but no longer count as this document's in GetFrames. The document
  // itself is not deleted here.
  for (CDocFrame* f : m_frames)
    if (f->m_frameDoc == doc) f->m_frameDoc = nullptr;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const std::string& path, CDocument*& match) const {
  match = nullptr;
  QString wanted = ComparablePath(path);
  for (CDocument* d : m_docs) {
    // An open document wins over any extension. The empty test keeps a request without a path from
    // matching an untitled document.
    if (!wanted.isEmpty() && ComparablePath(d->GetPathName()) == wanted) {
      match = d;
      return yesAlreadyOpen;
    }
  }
  std::vector<std::string> exts = GetFilterExtensions();
  // A directory named like "old.dl" must not pass for a native file.
  if (!exts.empty() && !QFileInfo(ToQ(path)).isDir()) {
    std::string ext = ExtensionOf(path);
    for (const std::string& e : exts)
      if (EqualsNoCase(ext, e)) return yesAttemptNative;
  }
  // An unknown extension is still accepted at this lower level, so a path no template knows goes
  // to the first one registered.
  return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_docFactory) return nullptr;
  CDocument* doc = m_docFactory();
  if (doc) AddDocument(doc);
  return doc;
}

CDocFrame* CDocTemplate::CreateNewFrame(CDocument* doc) {
  if (!m_frameFactory) return nullptr;
  // A frame that fails half-way must not take the document with it.
  bool autoDelete = doc ? doc->GetAutoDelete() : false;
  if (doc) doc->SetAutoDelete(false);
  CDocFrame* frame = m_frameFactory(doc, this);
  if (doc) doc->SetAutoDelete(autoDelete);
  if (!frame) return nullptr;
  // The frame is linked and listed only once the factory has delivered it, so a null result leaves
  // nothing to undo.
  frame->m_template = this;
  frame->m_frameDoc = doc;
  m_frames.push_back(frame);
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CDocFrame* frame, CDocument* doc, bool makeVisible) {
  if (frame) frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
  std::string title = GetDocString(fileNewName);
  doc->SetTitle(title.empty() ? "Untitled" : title);
}

bool CDocTemplate::SaveAllModified() {
  // Saving may change the list, so the loop runs over a copy. One refusal answers false and leaves
  // the rest unasked.
  std::vector<CDocument*> docs = m_docs;
  for (CDocument* d : docs)
    if (!d->SaveModified()) return false;
  return true;
}

void CDocTemplate::CloseAllDocuments(bool) {
  std::vector<CDocument*> docs = m_docs;
  for (CDocument* d : docs) {
    if (std::find(m_docs.begin(), m_docs.end(), d) != m_docs.end()) d->OnCloseDocument();
  }
}

std::vector<CDocFrame*> CDocTemplate::GetFrames(const CDocument* doc) const {
  std::vector<CDocFrame*> out;
  for (CDocFrame* f : m_frames)
    if (f->m_frameDoc == doc) out.push_back(f);
  return out;
}

void CDocTemplate::DocumentClosing(CDocument* doc) {
  // GetFrames returns a copy, which lets FrameGone shorten m_frames during the loop. The frame is
  // cut loose before DestroyFrame so that its destructor does not call back here.
  for (CDocFrame* f : GetFrames(doc)) {
    FrameGone(f);
    f->m_template = nullptr;
    f->DestroyFrame();
  }
  RemoveDocument(doc);
}

void CDocTemplate::FrameGone(CDocFrame* frame) {
  auto it = std::find(m_frames.begin(), m_frames.end(), frame);
  if (it != m_frames.end()) m_frames.erase(it);
}

// On failure the user has been told and both pointers are null, so callers simply return.
bool CDocTemplate::CreateDocumentAndFrame(CDocument*& doc, CDocFrame*& frame, const std::string& path) {
  doc = CreateNewDocument();
  frame = nullptr;
  if (!doc) {
    orv::AfxMessageBox(kCreateFailedText, orv::MB_ICONEXCLAMATION);
    return false;
  }
  // The document learns the path before its frame is built, so the frame factory receives a
  // prepared document.
  if (!path.empty()) doc->PrepareOpen(path);
  frame = CreateNewFrame(doc);
  if (!frame) {
    orv::AfxMessageBox(kCreateFailedText, orv::MB_ICONEXCLAMATION);
    // Off the list first, so that no dangling pointer stays in m_docs. A document without
    // auto-delete is left to its owner.
    RemoveDocument(doc);
    if (doc->GetAutoDelete()) delete doc;
    doc = nullptr;
    return false;
  }
  return true;
}

// Undoes a creation whose loading failed: the frame goes first, then the remaining views are
// detached, and the document is last, since frame and views may still refer to it.
void CDocTemplate::DiscardNew(CDocument* doc, CDocFrame* frame) {
  if (frame) {
    FrameGone(frame);
    frame->m_template = nullptr;
    frame->DestroyFrame();
  }
  if (doc) {
    std::vector<CViewBase*> views = doc->GetViews();
    for (CViewBase* v : views) doc->RemoveView(v);
    RemoveDocument(doc);
    if (doc->GetAutoDelete()) delete doc;
  }
}

void CDocTemplate::ActivateMainWindow(CDocFrame* frame) {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd && app->m_pMainWnd != frame) app->m_pMainWnd->ActivateFrame();
}

// ---- CMultiDocTemplate ----

CDocument* CMultiDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
  // Here the open document has to make room first. If its SaveModified refuses, it stays and
  // nothing is opened.
  if (m_oneAtATime && !GetDocuments().empty()) {
    CDocument* open = GetDocuments().front();
    if (!open->SaveModified()) return nullptr;
    open->OnCloseDocument();
  }
  CDocument* doc = nullptr;
  CDocFrame* frame = nullptr;
  if (!CreateDocumentAndFrame(doc, frame, path)) return nullptr;

  if (path.empty()) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      DiscardNew(doc, frame);
      return nullptr;
    }
    ++m_untitledCount;
  } else {
    if (!doc->OnOpenDocument(path)) {
      DiscardNew(doc, frame);
      return nullptr;
    }
    // The path is set only after a successful load, so a failed one never gives the document that
    // name.
    doc->SetPathName(path);
  }
  // The first update waits until the contents are in place.
  InitialUpdateFrame(frame, doc, makeVisible);
  if (makeVisible) frame->ActivateFrame(FrameShow::Maximized);
  ActivateMainWindow(frame);
  return doc;
}

// ---- CSingleDocTemplate ----

CDocument* CSingleDocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
  CDocument* doc = nullptr;
  CDocFrame* frame = nullptr;
  // Remembers whether this call made the document: a failure may discard only a new one, never the
  // reused one.
  bool created = false;
  if (!GetDocuments().empty()) {
    doc = GetDocuments().front();
    if (!doc->SaveModified()) return nullptr;
    // The frame of the document's first view; the frame made for it when
    // the views do not say.
    if (!doc->GetViews().empty()) frame = doc->GetViews().front()->GetParentDocFrame();
    if (!frame) {
      std::vector<CDocFrame*> frames = GetFrames(doc);
      if (!frames.empty()) frame = frames.front();
    }
    // A reused document may have lost its frame; it then gets a new one and keeps its place in the
    // list.
    if (!frame) frame = CreateNewFrame(doc);
    if (!frame) {
      orv::AfxMessageBox(kCreateFailedText, orv::MB_ICONEXCLAMATION);
      return nullptr;
    }
  } else {
    if (!CreateDocumentAndFrame(doc, frame, path)) return nullptr;
    created = true;
  }

  if (path.empty()) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      if (created) DiscardNew(doc, frame);
      return nullptr;
    }
    ++m_untitledCount;
  } else if (!doc->OnOpenDocument(path)) {
    if (created) {
      DiscardNew(doc, frame);
    } else {
      // The reused document lost its old contents while loading: leave it
      // as a clean new document rather than half of a file under an old name.
      doc->ClearPathName();
      SetDefaultTitle(doc);
      doc->OnNewDocument();
      doc->UpdateAllViews(nullptr);
    }
    // Null reports the failed load even when the reused document is still open.
    return nullptr;
  } else {
    doc->SetPathName(path);
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  if (makeVisible) frame->ActivateFrame(FrameShow::Maximized);
  return doc;
}
