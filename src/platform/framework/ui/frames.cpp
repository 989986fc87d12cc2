/*
 * Builds the windows that show documents and passes commands through them. A frame makes views
 * from a factory, joins them to the current document and remembers one as active; a static
 * splitter does the same for its cells and shares out its length by their ideal sizes. Commands
 * try the splitters, the active view with its document, then the frame, and in a plain frame the
 * application after that. Closing takes two steps: DestroyFrame cuts the ties to template and
 * documents and hides the window, and the object itself is deleted later from the event loop.
 */
#include "platform/framework/ui/frames.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/prompts.h"
#include "platform/framework/core/winapp.h"
#include "platform/framework/ui/mdiframe.h"
#include "platform/framework/ui/wnd.h"

// ---- CView ----

CView::CView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

CView::~CView() {
  // Clears the frame's pointer while this is still a whole view. The QPointer would clear itself
  // only once the base class destructor runs.
  if (CFrameWnd* f = GetParentFrame(); f && f->GetActiveView() == this) f->SetActiveView(nullptr);
}

CFrameWnd* CView::GetParentFrame() const {
  // The search starts at the parent and climbs past splitters, so a view nested in several of them
  // still finds its frame.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* f = qobject_cast<CFrameWnd*>(w)) return f;
  return nullptr;
}

CDocFrame* CView::GetParentDocFrame() const { return GetParentFrame(); }

void CView::OnUpdate(CViewBase*, std::intptr_t, CObject*) { update(); }

bool CView::OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) {
  if (HandleOwnCommand(id, kind, ui)) return true;
  CDocument* doc = GetDocument();
  return doc && doc->OnCmdMsg(id, kind, ui);
}

// ---- CSplitterWnd ----

CSplitterWnd::CSplitterWnd(QWidget* parent) : QSplitter(parent) {
  setChildrenCollapsible(false);
  connect(this, &QSplitter::splitterMoved, this, [this](int, int handle) {
    QList<int> now = sizes();
    // Qt counts handles so that handle 1 lies between panes 0 and 1; dragging it sets the size of
    // pane 0. The layout is then shared out again, and the last pane absorbs the difference.
    int index = handle - 1;  // the pane before the dragged bar
    if (index >= 0 && index < now.size()) TrackSize(index, now[index]);
    RecalcLayout();
  });
}

void CSplitterWnd::TrackSize(int index, int size) {
  // `index` counts the panes present; map it to its cell.
  int seen = -1;
  // Empty cells have no widget in the splitter, so the two counts can differ. With cells 0 and 2
  // filled and cell 1 empty, index 1 means cell 2.
  for (std::size_t cell = 0; cell < m_panes.size(); ++cell) {
    if (m_panes[cell] && ++seen == index) {
      m_ideal[cell] = size;
      return;
    }
  }
}

bool CSplitterWnd::CreateStatic(QWidget* parent, int rows, int cols) {
  // Only a single strip is possible: 1x3 and 3x1 pass, 2x2 is refused.
  if (rows < 1 || cols < 1 || (rows > 1 && cols > 1)) return false;
  if (parent && parent != parentWidget()) setParent(parent);
  m_rows = rows;
  m_cols = cols;
  setOrientation(rows == 1 ? Qt::Horizontal : Qt::Vertical);
  std::size_t n = static_cast<std::size_t>(rows * cols);
  // Every cell starts empty with size 0. This must run before SetPane, SetColumnInfo or
  // SetRowInfo, which find no cells until then and return without effect.
  m_panes.assign(n, nullptr);
  m_ideal.assign(n, 0);
  m_minimum.assign(n, 0);
  return true;
}

void CSplitterWnd::SetPane(int row, int col, QWidget* pane, QSize idealSize) {
  int i = IndexOf(row, col);
  if (i < 0 || i >= static_cast<int>(m_panes.size()) || !pane) return;
  m_panes[static_cast<std::size_t>(i)] = pane;
  // Keep the splitter's order equal to the cells' order.
  int at = 0;
  // The position is the number of filled cells before this one. If cells 0 and 2 are filled, a
  // pane for cell 1 goes in at position 1, between them.
  for (int k = 0; k < i; ++k)
    if (m_panes[static_cast<std::size_t>(k)]) ++at;
  // A widget that is already in the splitter is moved to this position, not added twice.
  insertWidget(at, pane);
  // A default QSize is invalid, so leaving the argument out keeps an ideal size set earlier
  // through SetColumnInfo or SetRowInfo.
  if (idealSize.isValid())
    m_ideal[static_cast<std::size_t>(i)] = orientation() == Qt::Horizontal ? idealSize.width() : idealSize.height();
}

QWidget* CSplitterWnd::GetPane(int row, int col) const {
  int i = IndexOf(row, col);
  if (i < 0 || i >= static_cast<int>(m_panes.size())) return nullptr;
  return m_panes[static_cast<std::size_t>(i)];
}

CView* CSplitterWnd::CreateView(int row, int col, const CCreateContext::ViewFactory& factory, QSize idealSize,
                                const CCreateContext& context) {
  if (!factory) return nullptr;
  CView* view = factory(this);
  if (!view) return nullptr;
  if (context.m_pCurrentDoc) context.m_pCurrentDoc->AddView(view);
  SetPane(row, col, view, idealSize);
  // This works only if the splitter already sits inside a frame. Otherwise no view becomes active
  // here, and InitialUpdateFrame picks one later.
  if (CFrameWnd* f = view->GetParentFrame(); f && !f->GetActiveView()) f->SetActiveView(view);
  return view;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
  if (m_rows != 1 || col < 0 || col >= m_cols) return;
  m_ideal[static_cast<std::size_t>(col)] = ideal;
  m_minimum[static_cast<std::size_t>(col)] = minimum;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (m_cols != 1 || row < 0 || row >= m_rows) return;
  m_ideal[static_cast<std::size_t>(row)] = ideal;
  m_minimum[static_cast<std::size_t>(row)] = minimum;
}

int CSplitterWnd::GetIdealSize(int index) const {
  return index >= 0 && index < static_cast<int>(m_ideal.size()) ? m_ideal[static_cast<std::size_t>(index)] : 0;
}

int CSplitterWnd::GetMinimumSize(int index) const {
  return index >= 0 && index < static_cast<int>(m_minimum.size()) ? m_minimum[static_cast<std::size_t>(index)] : 0;
}

void CSplitterWnd::RecalcLayout() {
  int n = count();
  if (n == 0) return;
  // The handles between the panes take their share first: 604 pixels with three panes and handles
  // of 4 leave 596.
  int space = std::max(0, (orientation() == Qt::Horizontal ? width() : height()) - handleWidth() * (n - 1));
  QList<int> sizes;
  int cell = 0;
  for (int k = 0; k < n; ++k) {
    while (cell < static_cast<int>(m_panes.size()) && !m_panes[static_cast<std::size_t>(cell)]) ++cell;
    // `k` counts widgets and `cell` counts cells, so each widget gets the ideal size of its own
    // cell even when cells before it are empty.
    int ideal = GetIdealSize(cell++);
    // Panes are served in order and the last takes what is left. With ideals 100 and 200, a space
    // of 596 gives 100, 200 and 296; a space of 250 gives 100, 150 and 0.
    int size = k == n - 1 ? space : std::min(ideal, space);
    sizes.push_back(size);
    space -= size;
  }
  setSizes(sizes);
}

void CSplitterWnd::resizeEvent(QResizeEvent* event) {
  // The base class lays the panes out by its own rules first; the recalculation then puts the
  // ideal sizes back, so the last pane gains or loses the length.
  QSplitter::resizeEvent(event);
  RecalcLayout();
}

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd(QWidget* parent) : QWidget(parent) {}

CFrameWnd::~CFrameWnd() {
  // Views inside go with the frame: they must not keep receiving updates.
  for (CView* v : GetViews())
    if (v->GetDocument()) v->GetDocument()->RemoveView(v);
}

bool CFrameWnd::LoadFrame(const CCreateContext& context) { return OnCreateClient(context); }

bool CFrameWnd::OnCreateClient(const CCreateContext& context) {
  // No factory counts as success, with the client area left empty.
  if (!context.m_newView) return true;
  CView* view = CreateView(context, context.m_newView);
  if (!view) return false;
  SetClientWidget(view);
  return true;
}

CView* CFrameWnd::CreateView(const CCreateContext& context, const CCreateContext::ViewFactory& factory,
                             QWidget* parent) {
  if (!factory) return nullptr;
  CView* view = factory(parent ? parent : this);
  if (!view) return nullptr;
  if (context.m_pCurrentDoc) context.m_pCurrentDoc->AddView(view);
  // Only the first view becomes active by itself; views made later leave the choice alone.
  if (!m_activeView) SetActiveView(view);
  return view;
}

void CFrameWnd::SetClientWidget(QWidget* client) {
  auto* box = qobject_cast<QVBoxLayout*>(layout());
  if (!box) {
    box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
  }
  // A bar that has not been put in the layout gives -1, and the client is then appended. The
  // stretch of 1 hands the client the spare height, and the bar keeps its own.
  const int at = m_bottomBar ? box->indexOf(m_bottomBar) : -1;
  if (at >= 0)
    box->insertWidget(at, client, 1);
  else
    box->addWidget(client, 1);
}

void CFrameWnd::SetActiveView(CView* view) { m_activeView = view; }

CDocument* CFrameWnd::GetActiveDocument() const {
  if (m_destroying) return nullptr;  // its document may be gone already
  if (m_activeView && m_activeView->GetDocument()) return m_activeView->GetDocument();
  return GetFrameDocument();
}

std::vector<CView*> CFrameWnd::GetViews() const {
  // The search is recursive, so views inside nested splitters are included. Callers get a copy of
  // the list and may detach views while they walk it.
  QList<CView*> views = findChildren<CView*>();
  return std::vector<CView*>(views.begin(), views.end());
}

bool CFrameWnd::RouteInsideFrame(int id, CmdKind kind, CCmdUI* ui) {
  // Outer splitters before the ones inside them.
  for (CSplitterWnd* s : findChildren<CSplitterWnd*>())
    if (s->OnCmdMsg(id, kind, ui)) return true;
  // The view passes the command on to its own document, which is why the frame's document is asked
  // below only when there is no active view.
  if (m_activeView && m_activeView->OnCmdMsg(id, kind, ui)) return true;
  if (!m_activeView) {
    // No view: the frame's document still gets its commands.
    if (CDocument* doc = GetFrameDocument(); doc && doc->OnCmdMsg(id, kind, ui)) return true;
  }
  return HandleOwnCommand(id, kind, ui);
}

bool CFrameWnd::OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) {
  if (RouteInsideFrame(id, kind, ui)) return true;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, kind, ui);
}

void CFrameWnd::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  if (QWidget* outer = OuterWindow(); outer != this) outer->setWindowTitle(caption);
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
  CDocument* doc = GetActiveDocument();
  if (m_addToTitle && addToTitle && doc)
    SetCaption(orvfw::ToQt(doc->GetTitle()));
  else
    SetCaption(orvfw::ToQt(m_title));
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc) {
    // A refusal leaves the frame open and unchanged.
    if (!doc->CanCloseFrame(this)) return;
    std::vector<CDocFrame*> others;
    if (CDocTemplate* t = doc->GetDocTemplate())
      for (CDocFrame* f : t->GetFrames(doc))
        if (f != this) others.push_back(f);
    // Frames that still show the document keep it alive, so only the last one closes it; otherwise
    // just this window goes.
    if (others.empty()) {
      doc->OnCloseDocument();  // takes this frame down too
      // The flag can still be read because DestroyFrame deletes the frame only later. It tells
      // whether closing the document already took this frame down. `doc` must not be used after
      // the call, as it may be gone.
      if (!m_destroying) DestroyFrame();
      return;
    }
  }
  DestroyFrame();
}

void CFrameWnd::closeEvent(QCloseEvent* event) {
  // The frame goes through DestroyFrame (later), never by Qt's close. The
  // save question it may ask belongs to this window.
  event->ignore();
  const orv::PromptOwnerScope owner(window());
  OnClose();
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool makeVisible) {
  // The order matters: the active view is chosen first because the caption is taken from its
  // document, and the window is shown last, when its views have had their initial update. With a
  // null `doc` all views are updated, otherwise only those of that document.
  std::vector<CView*> views = GetViews();
  if (!m_activeView && !views.empty()) SetActiveView(views.front());
  for (CView* v : views)
    if (!doc || v->GetDocument() == doc) v->OnInitialUpdate();
  OnUpdateFrameTitle(true);
  if (makeVisible) ActivateFrame();
}

void CFrameWnd::ActivateFrame(FrameShow how) {
  QWidget* w = OuterWindow();
  switch (how) {
    // Returns at once, since raising and activating below are for a window that is shown.
    case FrameShow::Hidden: w->hide(); return;
    case FrameShow::Maximized: w->showMaximized(); break;
    case FrameShow::Normal: w->showNormal(); break;
    case FrameShow::Default:
      // Shown as it was: a hidden frame appears, a minimised one comes back
      // (maximised again if it was).
      if (!w->isVisible()) w->show();
      else if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
      break;
  }
  w->raise();
  w->activateWindow();
}

void CFrameWnd::DestroyFrame() {
  if (m_destroying) return;
  // Set before anything else, so that a call coming back from the steps below ends at the check
  // above and GetActiveDocument answers null from here on.
  m_destroying = true;
  DetachFromTemplate();
  for (CView* v : GetViews())
    if (v->GetDocument()) v->GetDocument()->RemoveView(v);
  // The frame object is what goes; an MDI child takes its sub-window along.
  OuterWindow()->hide();
  OnFrameHidden();
  // The deletion waits for the event loop because this may run inside one of the frame's own
  // handlers, such as closeEvent, which still has to return.
  deleteLater();
}

// ---- CMDIChildWnd ----

CMDIChildWnd::CMDIChildWnd(CMDIFrameWnd* mainFrame) : CFrameWnd(nullptr), m_main(mainFrame) {
  // Without a main frame there is no sub-window, and the object behaves as an ordinary frame
  // window.
  if (m_main) {
    m_sub = m_main->MDIClient()->addSubWindow(this);
    m_sub->setAttribute(Qt::WA_DeleteOnClose, false);  // the frame decides when it goes
    m_sub->setWindowIcon(m_main->windowIcon());        // document windows wear the program's icon
    // The filter catches the sub-window's close event, which does not arrive at this frame's
    // closeEvent.
    m_sub->installEventFilter(this);
  }
}

CMDIChildWnd::~CMDIChildWnd() {
  // After DestroyFrame this is the second call, as OnFrameHidden made the first; it covers a frame
  // that is deleted directly.
  if (m_main) m_main->ChildGoing(this);
  if (QMdiSubWindow* sub = m_sub) {
    // Cleared before the deletion, so that OuterWindow answers with the frame itself from here on.
    m_sub = nullptr;
    sub->removeEventFilter(this);
    sub->setWidget(nullptr);  // this frame is no longer the sub-window's to delete
    delete sub;
  }
}

QWidget* CMDIChildWnd::OuterWindow() { return m_sub ? static_cast<QWidget*>(m_sub) : this; }

bool CMDIChildWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_sub && event->type() == QEvent::Close) {
    // The sub-window never closes by itself: OnClose decides, and returning true keeps the event
    // from Qt's own handling.
    event->ignore();
    OnClose();
    return true;
  }
  return CFrameWnd::eventFilter(watched, event);
}

void CMDIChildWnd::OnMDIActivate(bool, CMDIChildWnd*, CMDIChildWnd*) {}

void CMDIChildWnd::OnFrameHidden() {
  // Deactivated while still whole, not from the destructor.
  if (m_main) m_main->ChildGoing(this);
}

void CMDIChildWnd::SetPageTitle(const std::string& title) {
  m_pageTitle = title;
  OnUpdateFrameTitle(true);
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
  // When the frame or the caller does not want the document's title, the base class sets the
  // frame's own title and the page title is left out.
  if (!GetAddToTitle() || !addToTitle) {
    CFrameWnd::OnUpdateFrameTitle(addToTitle);
    return;
  }
  CDocument* doc = GetActiveDocument();
  std::string caption = m_pageTitle;
  if (!m_pageTitle.empty()) caption += "::";
  // Without a document the frame's own title stands in: page "Log" and title "Main" give
  // "Log::Main".
  caption += doc ? doc->GetTitle() : GetTitle();
  SetCaption(orvfw::ToQt(caption));
}

// Unlike the base class this does not ask the application, which would otherwise answer ahead of
// the main frame.
bool CMDIChildWnd::OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) {
  // The main frame (and after it the application) comes next on the route.
  return RouteInsideFrame(id, kind, ui);
}

void CMDIChildWnd::ActivateFrame(FrameShow show) {
  if (!m_sub || !m_main) {
    CFrameWnd::ActivateFrame(show);
    return;
  }
  // Handled first, because the steps below would show the child and make it the active one.
  if (show == FrameShow::Hidden) {
    m_sub->hide();
    return;
  }
  // Children are always maximised.
  m_sub->showMaximized();
  m_main->MDIClient()->setActiveSubWindow(m_sub);
  setFocus();
}
