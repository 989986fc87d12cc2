/*
 * Keeps a document's path, title, modified flag and views in step while it is opened, saved and
 * closed. Saving goes through DoSave, which takes over the new path only after OnSaveDocument has
 * succeeded. The Close command asks SaveModified first, then OnCloseDocument takes down the
 * frames, the views, the contents and perhaps the object itself. Views and document point at each
 * other, so the destructor of either one unlinks the other side. The close and recent-file hooks
 * are shared by all documents.
 */
#include "platform/framework/core/document.h"

#include <algorithm>
#include <utility>

#include "platform/core/prompts.h"
#include "platform/framework/core/doctemplate.h"

namespace {
// The static is built on the first call, so a hook can be set even during static initialisation.
// It stays empty until then, which is why callers test it before calling.
std::function<void(CDocument*)>& CloseHandler() {
  static std::function<void(CDocument*)> h;
  return h;
}
std::function<void(const std::string&)>& RecentHandler() {
  static std::function<void(const std::string&)> h;
  return h;
}
}  // namespace

CViewBase::~CViewBase() {
  if (m_document) m_document->RemoveView(this);
}

CDocument::CDocument() {
  OnCommand(orvfw::ID_FILE_SAVE, [this] { DoFileSave(); });
  OnCommand(orvfw::ID_FILE_SAVE_AS, [this] { DoSave(std::string()); });
  OnCommand(orvfw::ID_FILE_CLOSE, [this] { OnFileClose(); });
}

CDocument::~CDocument() {
  // Clears the back pointers directly: RemoveView would erase from the list being walked here.
  for (CViewBase* v : m_views) v->m_document = nullptr;
  if (m_template) m_template->RemoveDocument(this);
}

void CDocument::SetCloseHandler(std::function<void(CDocument*)> handler) { CloseHandler() = std::move(handler); }
void CDocument::SetRecentFileHandler(std::function<void(const std::string&)> handler) {
  RecentHandler() = std::move(handler);
}

void CDocument::SetTitle(const std::string& title) {
  if (title == m_title) return;
  m_title = title;
  // Every window of the document shows the new name at once.
  if (m_template)
    for (CDocFrame* frame : m_template->GetFrames(this)) frame->OnDocumentTitleChanged();
}

void CDocument::SetPathName(const std::string& path, bool addToMru) {
  m_pathName = path;
  // Trailing slashes are dropped from the title only; m_pathName keeps the path as given.
  // "/work/a.dl" is titled "a.dl" and "/work/set/" is titled "set".
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  SetTitle(name);
  if (addToMru && RecentHandler()) RecentHandler()(path);
}

void CDocument::AddView(CViewBase* view) {
  if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  // A view belongs to one document at a time, so it leaves the old one's list before joining this
  // one.
  if (view->m_document && view->m_document != this) view->m_document->RemoveView(view);
  m_views.push_back(view);
  view->m_document = this;
}

void CDocument::RemoveView(CViewBase* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_document = nullptr;
}

void CDocument::UpdateAllViews(CViewBase* sender, std::intptr_t hint, CObject* object) {
  // A view may go away while others are updated: walk a copy and skip the gone.
  std::vector<CViewBase*> views = m_views;
  for (CViewBase* v : views) {
    if (v == sender) continue;
    if (std::find(m_views.begin(), m_views.end(), v) == m_views.end()) continue;
    v->OnUpdate(sender, hint, object);
  }
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const std::string&) {
  DeleteContents();
  SetModifiedFlag(true);  // dirty while loading; the loader clears it on success
  return true;
}

bool CDocument::OnSaveDocument(const std::string&) {
  SetModifiedFlag(false);
  return true;
}

void CDocument::OnCloseDocument() {
  // With the flag down, a nested OnCloseDocument call during the teardown cannot delete the object
  // while this one still uses it.
  bool autoDelete = m_autoDelete;
  m_autoDelete = false;  // not while the frames go
  if (m_template) m_template->DocumentClosing(this);
  if (CloseHandler()) CloseHandler()(this);
  // Walks a copy because RemoveView erases from m_views. The views go before DeleteContents, so an
  // update sent from there reaches none of them.
  std::vector<CViewBase*> views = m_views;
  for (CViewBase* v : views) RemoveView(v);
  DeleteContents();
  m_autoDelete = autoDelete;
  // No member may be touched after this, and callers must not use the document again unless
  // auto-delete is off.
  if (m_autoDelete) delete this;
}

bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  std::string name = m_pathName.empty() ? m_title : m_pathName;
  std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
  switch (orv::AfxMessageBox("Save changes to " + name + "?", orv::MB_YESNOCANCEL | orv::MB_ICONQUESTION)) {
    // A failed save, or a cancelled file chooser, answers false just like Cancel, so the document
    // stays open with its changes.
    case orv::IDYES: return DoFileSave();
    case orv::IDNO: return true;
    default: return false;
  }
}

orv::IPromptService& CDocument::PromptService() const { return orv::PromptsOr(m_prompts); }

bool CDocument::PromptForSavePath(std::string& path) {
  orv::FileDialogRequest r;
  r.save = true;
  r.fileName = m_title;
  auto chosen = PromptService().ChooseFile(r);
  if (!chosen) return false;
  path = *chosen;
  return true;
}

bool CDocument::DoSave(const std::string& path, bool replace) {
  std::string target = path;
  if (target.empty() && !PromptForSavePath(target)) return false;
  if (!OnSaveDocument(target)) return false;
  // Without replace, the document keeps its old path and title, and nothing goes to the
  // recent-file list.
  if (replace) SetPathName(target);
  return true;
}

bool CDocument::DoFileSave() { return DoSave(m_pathName); }

bool CDocument::OnFileClose() {
  if (!SaveModified()) return false;
  OnCloseDocument();
  return true;
}

bool CDocument::CanCloseFrame(CDocFrame* frame) {
  if (m_template) {
    for (CDocFrame* f : m_template->GetFrames(this))
      if (f != frame) return true;  // another frame still shows the document
  }
  return SaveModified();
}
