#pragma once
// Document templates: what kind of document a file is, and how a document,
// its frame and its views are made.
//
// A template makes documents and frames through factories. The frames are
// windows (framework/ui) or, in tests, plain objects: the template sees
// them only as CDocFrame. It keeps its documents and the frames it made for
// each of them, and destroys those frames when the document closes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/core/cmdtarget.h"

class CDocument;
class CDocTemplate;

// How a frame is shown when activated.
enum class FrameShow { Default, Normal, Maximized, Hidden };

// The template's view of a frame window that shows a document.
class CDocFrame {
 public:
  CDocFrame() = default;
  virtual ~CDocFrame();
  CDocFrame(const CDocFrame&) = delete;
  CDocFrame& operator=(const CDocFrame&) = delete;

  // First update of a new (or reused) frame: its views get OnInitialUpdate;
  // with makeVisible the frame is shown and activated.
  virtual void InitialUpdateFrame(CDocument* doc, bool makeVisible) = 0;
  virtual void ActivateFrame(FrameShow show = FrameShow::Default) = 0;
  // Takes the frame down. Windows go later (never inside their own event
  // handler); the frame is already detached from its template and its
  // views from their document when this returns.
  virtual void DestroyFrame() = 0;
  // The frame's document took a new title (a save under a new name): the
  // caption follows it.
  virtual void OnDocumentTitleChanged() {}

  CDocTemplate* GetFrameTemplate() const { return m_template; }
  // The document the template made this frame for.
  CDocument* GetFrameDocument() const { return m_frameDoc; }

 protected:
  // Lets the template forget this frame (windows call it when they go).
  void DetachFromTemplate();

 private:
  friend class CDocTemplate;
  CDocTemplate* m_template = nullptr;
  CDocument* m_frameDoc = nullptr;
};

class CDocTemplate : public CCmdTarget {
 public:
  // How well a template matches a path; the highest wins, the first
  // registered on a tie.
  enum Confidence {
    noAttempt = 0,
    maybeAttemptForeign = 1,
    maybeAttemptNative = 2,
    yesAttemptForeign = 3,  // the template could try
    yesAttemptNative = 4,   // the extension matches
    yesAlreadyOpen = 5,     // the document is open
  };
  // Fields of the document string, separated by "\n".
  enum DocStringIndex {
    windowTitle = 0,
    docName = 1,
    fileNewName = 2,
    filterName = 3,
    filterExt = 4,  // ".dl;.dlz"
    regFileTypeId = 5,
    regFileTypeName = 6,
  };

  using DocFactory = std::function<CDocument*()>;
  // Makes a frame (with its views attached to `doc`) or answers nullptr.
  using FrameFactory = std::function<CDocFrame*(CDocument* doc, CDocTemplate* tmpl)>;

  CDocTemplate(int resourceId, std::string docString, DocFactory docFactory, FrameFactory frameFactory);
  ~CDocTemplate() override;

  int GetResourceId() const { return m_resourceId; }
  std::string GetDocString(DocStringIndex index) const;
  // The extensions of the filterExt field, each with its dot (".dl").
  std::vector<std::string> GetFilterExtensions() const;
  // The chooser filter "Name|*.a;*.b|" of this template, empty without one.
  std::string GetFileFilter() const;

  // Documents.
  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);
  const std::vector<CDocument*>& GetDocuments() const { return m_docs; }
  CDocument* GetFirstDocument() const { return m_docs.empty() ? nullptr : m_docs.front(); }

  // Matching: already open (same path) > extension in filterExt (without
  // regard to case; never for a folder) > could try.
  virtual Confidence MatchDocType(const std::string& path, CDocument*& match) const;

  // The three steps of making a document by hand (a template driven by
  // its caller does these itself).
  virtual CDocument* CreateNewDocument();
  virtual CDocFrame* CreateNewFrame(CDocument* doc);
  virtual void InitialUpdateFrame(CDocFrame* frame, CDocument* doc, bool makeVisible = true);

  // Opens `path`, or makes a new document when it is empty. Answers the
  // document or nullptr (the reason has been shown).
  virtual CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) = 0;
  // The title of a new document: the fileNewName field, "Untitled" without.
  virtual void SetDefaultTitle(CDocument* doc);

  // Asks SaveModified of every document; false when one was kept.
  virtual bool SaveAllModified();
  // Closes every document without asking.
  virtual void CloseAllDocuments(bool endSession = false);

  // Frames made for `doc`, oldest first.
  std::vector<CDocFrame*> GetFrames(const CDocument* doc) const;
  // Called by CDocument::OnCloseDocument: destroys the document's frames
  // and lets go of the document.
  virtual void DocumentClosing(CDocument* doc);

  // The text shown when a document or frame cannot be made.
  static const char* const kCreateFailedText;  // "Failed to create empty document."

 protected:
  // New document + frame, with the failure message. Answers false when
  // either could not be made (nothing is left behind). With `path` the
  // document is told it will open that file before its frame is made.
  bool CreateDocumentAndFrame(CDocument*& doc, CDocFrame*& frame, const std::string& path);
  // Destroys `frame` and a document that failed to load.
  void DiscardNew(CDocument* doc, CDocFrame* frame);
  // Activates the application's main window when `frame` is not it.
  static void ActivateMainWindow(CDocFrame* frame);
  unsigned m_untitledCount = 0;

 private:
  friend class CDocFrame;
  void FrameGone(CDocFrame* frame);

  int m_resourceId;
  std::string m_docString;
  DocFactory m_docFactory;
  FrameFactory m_frameFactory;
  std::vector<CDocument*> m_docs;
  std::vector<CDocFrame*> m_frames;
};

// Many documents, each in frames of its own, shown maximised. With
// SetOneDocumentAtATime, opening or making a document first offers to save
// the open one (a refusal cancels) and closes it.
class CMultiDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
  void SetOneDocumentAtATime(bool one) { m_oneAtATime = one; }
  bool IsOneDocumentAtATime() const { return m_oneAtATime; }
  unsigned GetUntitledCount() const { return m_untitledCount; }

 private:
  bool m_oneAtATime = false;
};

// One document at most: opening another file reuses the document (after
// offering to save it) and its frame; the frame is shown maximised after
// its initial update.
class CSingleDocTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
};
