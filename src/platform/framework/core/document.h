#pragma once
// The document base of the program's small document/view framework.
//
// A document owns its data; views observe it. Everything here runs without
// windows: a view is anything that implements CViewBase (windows do, and so
// do test observers), so documents and their hint traffic are tested without
// a display. The window side (frames, the MDI host) lives in framework/ui.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/core/cmdtarget.h"  // CObject, CCmdTarget

class CDocument;
class CDocTemplate;
class CDocFrame;
namespace orv {
class IPromptService;
}

// CObject (cmdtarget.h) is anything a view update may carry besides its hint
// number.

// One view of a document.
class CViewBase {
 public:
  virtual ~CViewBase();
  CDocument* GetDocument() const { return m_document; }
  // Called by CDocument::UpdateAllViews for every view but the sender.
  virtual void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) = 0;
  // First update after the view was attached and the document loaded.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  // The frame that shows this view, when it is a window inside one.
  virtual CDocFrame* GetParentDocFrame() const { return nullptr; }

 private:
  friend class CDocument;
  CDocument* m_document = nullptr;
};

// A document is also a command target: it carries out Save (57603),
// Save As (57604) and Close (57602) when a command reaches it through the
// active view of its frame.
class CDocument : public CCmdTarget {
 public:
  CDocument();
  virtual ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // Title: "Untitled" until set; the path's file name once a path is set.
  const std::string& GetTitle() const { return m_title; }
  virtual void SetTitle(const std::string& title);
  const std::string& GetPathName() const { return m_pathName; }
  // Sets the path and the title from it; with addToMru the path goes to the
  // recent-file list.
  virtual void SetPathName(const std::string& path, bool addToMru = true);
  void ClearPathName() { m_pathName.clear(); }

  virtual bool IsModified() const { return m_modified; }
  virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

  CDocTemplate* GetDocTemplate() const { return m_template; }
  void SetDocTemplate(CDocTemplate* t) { m_template = t; }

  // The service the document's file and folder choosers ask, set by whoever
  // makes the document (none: orv::QuietPrompts, which chooses nothing).
  void SetPromptService(orv::IPromptService* prompts) { m_prompts = prompts; }
  orv::IPromptService& PromptService() const;

  // Views in the order they were attached.
  void AddView(CViewBase* view);
  void RemoveView(CViewBase* view);
  const std::vector<CViewBase*>& GetViews() const { return m_views; }
  // Every view but `sender` gets OnUpdate(sender, hint, object), in attach order.
  void UpdateAllViews(CViewBase* sender, std::intptr_t hint = 0, CObject* object = nullptr);

  // Lifecycle, overridden by the program's documents.
  virtual void DeleteContents() {}
  // Runs DeleteContents and clears the modified flag.
  virtual bool OnNewDocument();
  // Runs DeleteContents and marks the document modified while it loads;
  // the base does no reading and answers true.
  virtual bool OnOpenDocument(const std::string& path);
  // A template about to open `path` into this new document calls this
  // before it makes the document's frame, then OnOpenDocument(path) once
  // the frame is made. A document may start reading the file here, so that
  // the reading and the making of the frame overlap; OnOpenDocument then
  // finishes it and says what went wrong. A document deleted in between
  // (its frame could not be made) stops what it started. Does nothing here.
  virtual void PrepareOpen(const std::string& path) { (void)path; }
  virtual bool OnSaveDocument(const std::string& path);
  // Closes the document: its template destroys its frames and lets go of
  // it (and the close hook runs), the views are detached, DeleteContents
  // runs, then the document is deleted (unless it is owned elsewhere, see
  // SetAutoDelete).
  virtual void OnCloseDocument();
  // Asks "Save changes to <title>?" (Yes/No/Cancel) through the message-box
  // service when modified: Yes saves through DoSave, No discards, Cancel
  // answers false. Unmodified documents answer true without asking.
  virtual bool SaveModified();
  // Saves to `path`, or asks for one through the file chooser when empty.
  // With replace, the document takes the new path and title.
  virtual bool DoSave(const std::string& path, bool replace = true);
  bool DoFileSave();  // DoSave with the current path
  // The Close command: SaveModified, then OnCloseDocument. False when the
  // user kept the document.
  virtual bool OnFileClose();
  // Asked before the user closes `frame`: closing the last frame of the
  // document closes the document, so only then SaveModified is asked.
  virtual bool CanCloseFrame(CDocFrame* frame);

  // Hooks the window side installs: destroying a closing document's frames
  // (and detaching it from its template), and adding a path to the
  // recent-file list. Without them closing only detaches the views.
  static void SetCloseHandler(std::function<void(CDocument*)> handler);
  static void SetRecentFileHandler(std::function<void(const std::string&)> handler);

  // When false, OnCloseDocument does not delete the object (a document on
  // the stack in a test, or one owned by a single-document template).
  void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
  bool GetAutoDelete() const { return m_autoDelete; }

 protected:
  // The file chooser request that DoSave uses for a first save.
  virtual bool PromptForSavePath(std::string& path);

 private:
  std::string m_title = "Untitled";
  std::string m_pathName;
  bool m_modified = false;
  bool m_autoDelete = true;
  CDocTemplate* m_template = nullptr;
  orv::IPromptService* m_prompts = nullptr;
  std::vector<CViewBase*> m_views;
};
