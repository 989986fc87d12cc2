#pragma once
// Views, splitters and frame windows.
//
// A frame (CFrameWnd) holds views of one document, directly or in static
// splitters. Commands reach a frame's targets in this order: its splitters
// (outer before inner), its active view, the view's document, the frame
// itself; an MDI child then hands on to the main frame (CMDIFrameWnd), and
// that to the application object.

#include <QMdiSubWindow>
#include <QPointer>
#include <QSize>
#include <QSplitter>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/core/cmdtarget.h"
#include "platform/framework/core/doctemplate.h"
#include "platform/framework/core/document.h"

class CFrameWnd;
class CMDIFrameWnd;
class CView;

// What a frame needs to build its client area for a document.
struct CCreateContext {
  using ViewFactory = std::function<CView*(QWidget* parent)>;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  ViewFactory m_newView;  // the frame's default view (none: the frame makes its own)
};

// A window that shows a document. OnUpdate's default repaints.
class CView : public QWidget, public CViewBase, public CCmdTarget {
  Q_OBJECT
 public:
  explicit CView(QWidget* parent = nullptr);
  ~CView() override;

  CFrameWnd* GetParentFrame() const;
  CDocFrame* GetParentDocFrame() const override;
  void OnUpdate(CViewBase* sender, std::intptr_t hint, CObject* object) override;
  // The view's own table, then its document's.
  bool OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) override;
};

// A static splitter of one row or one column of panes. Panes are given
// their ideal sizes, the last one takes the rest (RecalcLayout).
class CSplitterWnd : public QSplitter, public CCmdTarget {
  Q_OBJECT
 public:
  explicit CSplitterWnd(QWidget* parent = nullptr);

  // rows x cols with rows == 1 or cols == 1. False for anything else.
  bool CreateStatic(QWidget* parent, int rows, int cols);
  int GetRowCount() const { return m_rows; }
  int GetColumnCount() const { return m_cols; }

  // Puts `pane` (a view, or another splitter) into a cell.
  void SetPane(int row, int col, QWidget* pane, QSize idealSize = QSize());
  QWidget* GetPane(int row, int col) const;
  // Makes a view with the context's document in a cell.
  CView* CreateView(int row, int col, const CCreateContext::ViewFactory& factory, QSize idealSize,
                    const CCreateContext& context);

  void SetColumnInfo(int col, int ideal, int minimum);
  void SetRowInfo(int row, int ideal, int minimum);
  int GetIdealSize(int index) const;
  int GetMinimumSize(int index) const;
  // Shares the splitter's length among the panes.
  virtual void RecalcLayout();
  // The user dragged the bar after pane `index` to give it `size`; the
  // default makes that its ideal size.
  virtual void TrackSize(int index, int size);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  int IndexOf(int row, int col) const { return m_rows == 1 ? col : row; }

 private:
  int m_rows = 0;
  int m_cols = 0;
  std::vector<QWidget*> m_panes;
  std::vector<int> m_ideal;
  std::vector<int> m_minimum;
};

class CFrameWnd : public QWidget, public CCmdTarget, public CDocFrame {
  Q_OBJECT
 public:
  explicit CFrameWnd(QWidget* parent = nullptr);
  ~CFrameWnd() override;

  // Builds the client area (OnCreateClient); false when that failed.
  bool LoadFrame(const CCreateContext& context);
  // Default: one view from the context's factory filling the frame.
  virtual bool OnCreateClient(const CCreateContext& context);
  // Makes a view with the context's document, child of `parent` (the frame
  // when null). The first view made becomes the active one.
  CView* CreateView(const CCreateContext& context, const CCreateContext::ViewFactory& factory,
                    QWidget* parent = nullptr);
  // A widget that fills the frame's client area (above a bottom bar).
  void SetClientWidget(QWidget* client);

  CView* GetActiveView() const { return m_activeView; }
  void SetActiveView(CView* view);
  // The active view's document, else the document the frame was made for.
  virtual CDocument* GetActiveDocument() const;
  std::vector<CView*> GetViews() const;

  bool OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) override;
  // Splitters, active view (and its document), then this frame's table.
  bool RouteInsideFrame(int id, CmdKind kind, CCmdUI* ui);

  // Caption: the frame's own title, or the active document's title when
  // the frame adds it (the default).
  void SetTitle(const std::string& title) { m_title = title; }
  const std::string& GetTitle() const { return m_title; }
  void SetAddToTitle(bool add) { m_addToTitle = add; }
  bool GetAddToTitle() const { return m_addToTitle; }
  virtual void OnUpdateFrameTitle(bool addToTitle);
  void SetCaption(const QString& caption);

  // The user asked to close the frame: a document's last frame asks
  // SaveModified and closes the document; other frames just go.
  virtual void OnClose();

  // CDocFrame
  void InitialUpdateFrame(CDocument* doc, bool makeVisible) override;
  void ActivateFrame(FrameShow show = FrameShow::Default) override;
  void DestroyFrame() override;
  void OnDocumentTitleChanged() override { OnUpdateFrameTitle(true); }
  bool IsBeingDestroyed() const { return m_destroying; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The window that is shown and hidden for the frame (the MDI child's
  // sub-window).
  virtual QWidget* OuterWindow() { return this; }
  // DestroyFrame has hidden the frame; it is deleted later.
  virtual void OnFrameHidden() {}
  // A bar that stays below the client area (a status bar).
  void SetBottomBar(QWidget* bar) { m_bottomBar = bar; }

 private:
  QPointer<CView> m_activeView;
  QWidget* m_bottomBar = nullptr;
  std::string m_title;
  bool m_addToTitle = true;
  bool m_destroying = false;
};

// A document frame inside the main frame's MDI area; always maximised.
class CMDIChildWnd : public CFrameWnd {
  Q_OBJECT
 public:
  explicit CMDIChildWnd(CMDIFrameWnd* mainFrame);
  ~CMDIChildWnd() override;

  CMDIFrameWnd* GetMDIFrame() const { return m_main; }
  QMdiSubWindow* SubWindow() const { return m_sub; }

  // Called when this frame becomes the active child (activate true) or
  // stops being it. `activated` is the child that becomes active (null
  // when none does), `deactivated` the one that was.
  virtual void OnMDIActivate(bool activate, CMDIChildWnd* activated, CMDIChildWnd* deactivated);

  // The caption is "<page title>::<document title>", or the document title
  // alone while the page title is empty.
  void SetPageTitle(const std::string& title);
  const std::string& GetPageTitle() const { return m_pageTitle; }
  void OnUpdateFrameTitle(bool addToTitle) override;

  bool OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) override;
  void ActivateFrame(FrameShow show = FrameShow::Default) override;

 protected:
  QWidget* OuterWindow() override;
  void OnFrameHidden() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CMDIFrameWnd;
  CMDIFrameWnd* m_main;
  QPointer<QMdiSubWindow> m_sub;
  std::string m_pageTitle;
};

namespace orvfw {

// A template's frame factory for MDI children of `mainFrame`: a frame of
// type Frame (constructed from the main frame) whose client area its own
// OnCreateClient builds, by default one view from `view`.
template <class Frame = CMDIChildWnd>
CDocTemplate::FrameFactory MdiFrameFactory(CMDIFrameWnd* mainFrame, CCreateContext::ViewFactory view = {}) {
  return [mainFrame, view](CDocument* doc, CDocTemplate* tmpl) -> CDocFrame* {
    auto* frame = new Frame(mainFrame);
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = tmpl;
    context.m_newView = view;
    if (!frame->LoadFrame(context)) {
      frame->DestroyFrame();
      return nullptr;
    }
    return frame;
  };
}

// The same for frames that are windows of their own (top-level); `make`
// constructs the frame when it needs more than its default constructor.
template <class Frame = CFrameWnd>
CDocTemplate::FrameFactory TopLevelFrameFactory(CCreateContext::ViewFactory view = {},
                                                std::function<Frame*()> make = {}) {
  return [view, make](CDocument* doc, CDocTemplate* tmpl) -> CDocFrame* {
    Frame* frame = make ? make() : new Frame();
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = tmpl;
    context.m_newView = view;
    if (!frame->LoadFrame(context)) {
      frame->DestroyFrame();
      return nullptr;
    }
    return frame;
  };
}

}  // namespace orvfw
