/*
 * Drives real Qt widgets to check how frame windows route commands, refresh menu items, buttons
 * and status panes, and free themselves. The Host fixture builds an application, a main frame and
 * a template whose child frames report to one event log. The timed update pass is switched off, so
 * tests run it by calling OnIdleUpdate or by emitting a menu's aboutToShow. Frames are deleted
 * later, not inside their own close, so a test must call RunDeferredDeletes before it checks that
 * one is gone. The last test covers a pane that destroys itself from its own handler.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/core/winapp.h"
#include "platform/framework/ui/frames.h"
#include "platform/framework/ui/mdiframe.h"
#include "platform/framework/ui/toplevelframe.h"
#include "platform/framework/ui/wnd.h"
#include "support/scripted_prompts.h"
#include "support/temp_documents.h"

namespace {

// Outside a running event loop processEvents does not deliver deleteLater requests, so they are
// sent by type first; the second call handles whatever the deletions queued.
void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

struct TestView : CView {
  using CView::CView;
};

// A child frame split like a document window: a view on the left, a view on
// the right, inside one static splitter.
struct SplitFrame : CMDIChildWnd {
  using CMDIChildWnd::CMDIChildWnd;
  // The order is fixed: the splitter needs its one row and two columns before views can be placed
  // in the cells, and it becomes the client widget last. False reports that a part could not be
  // made.
  bool OnCreateClient(const CCreateContext& context) override {
    splitter = new CSplitterWnd(this);
    if (!splitter->CreateStatic(this, 1, 2)) return false;
    auto make = [](QWidget* parent) { return new TestView(parent); };
    left = splitter->CreateView(0, 0, make, QSize(220, 500), context);
    right = splitter->CreateView(0, 1, make, QSize(600, 500), context);
    SetClientWidget(splitter);
    return left && right;
  }
  // Writes one line per event: "on A [A <- B]" means that A was told it is active, with A now
  // active and B before it. A dash stands for no frame. The casts rely on each child of the main
  // frame being a SplitFrame.
  void OnMDIActivate(bool activate, CMDIChildWnd* activated, CMDIChildWnd* deactivated) override {
    (*events).push_back(std::string(activate ? "on " : "off ") + GetPageTitle() + " [" +
                        (activated ? static_cast<SplitFrame*>(activated)->GetPageTitle() : "-") + " <- " +
                        (deactivated ? static_cast<SplitFrame*>(deactivated)->GetPageTitle() : "-") + "]");
  }
  CSplitterWnd* splitter = nullptr;
  CView* left = nullptr;
  CView* right = nullptr;
  // Set by the fixture's factory, and needed before the first activation, since OnMDIActivate
  // writes through it.
  std::vector<std::string>* events = nullptr;
};

class Host : public testing::Test {
 protected:
  void SetUp() override {
    app.LoadStdProfileSettings(4, dir.File("recent.ini"));
    main = std::make_unique<CMDIFrameWnd>();
    main->SetIdleInterval(0);  // tests run the passes themselves
    app.m_pMainWnd = main.get();
    folders = app.AddDocTemplate(std::make_unique<CMultiDocTemplate>(
        126, "\nOrvane EFI\nUntitled\n\n\nOrvaneEFI.config\nOrvane EFI Global Folder", [] { return new CDocument; },
        [this](CDocument* d, CDocTemplate* t) -> CDocFrame* {
          // The factory may return null, so the event log is attached only to a frame that was
          // really made.
          CDocFrame* f = orvfw::MdiFrameFactory<SplitFrame>(main.get())(d, t);
          if (f) static_cast<SplitFrame*>(f)->events = &events;
          return f;
        }));
    main->resize(1024, 768);
    main->show();
  }
  void TearDown() override {
    // Documents close while the main frame still exists, then the queued deletions run, and only
    // then is the main frame destroyed; a child frame deleted later would outlive its host.
    app.CloseAllDocuments(true);
    RunDeferredDeletes();
    main.reset();
  }

  // An empty path makes a new document, whose only frame is the first in the list. The page title
  // is set after the open, so earlier activation events carry no page name.
  SplitFrame* NewChild(const std::string& page) {
    CDocument* doc = folders->OpenDocumentFile(std::string());
    auto* frame = static_cast<SplitFrame*>(folders->GetFrames(doc).front());
    frame->SetPageTitle(page);
    return frame;
  }

  orvtest::TempDir dir;
  std::vector<std::string> events;
  CWinApp app;
  std::unique_ptr<CMDIFrameWnd> main;
  CDocTemplate* folders = nullptr;
};

TEST_F(Host, CommandsFollowTheRoute) {
  SplitFrame* child = NewChild("Base Fuel");
  CDocument* doc = child->GetActiveDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(child->GetActiveView(), child->left);

  std::string who;
  // The name is kept as a pointer, which is fine for string literals, while who is captured by
  // reference and must outlive the calls.
  auto handle = [&who](CCmdTarget& t, int id, const char* name) { t.OnCommand(id, [&who, name] { who = name; }); };
  // Each id is handled by the targets listed; the first on the route wins.
  handle(*child->splitter, 1, "splitter");
  handle(*child->left, 1, "view");
  handle(*child->left, 2, "view");
  handle(*doc, 2, "document");
  handle(*doc, 3, "document");
  handle(*child, 3, "child frame");
  handle(*child, 4, "child frame");
  handle(*main, 4, "main frame");
  handle(*main, 5, "main frame");
  handle(app, 5, "application");
  handle(app, 6, "application");
  // The right view is not active at first, so id 7 has a handler that the route does not reach.
  handle(*child->right, 7, "other view");

  struct Case { int id; const char* want; };
  for (Case c : {Case{1, "splitter"}, Case{2, "view"}, Case{3, "document"}, Case{4, "child frame"},
                 Case{5, "main frame"}, Case{6, "application"}, Case{7, ""}}) {
    who.clear();
    // An empty name in the table means that nobody handles the id: the call returns false and who
    // stays empty.
    EXPECT_EQ(main->ExecuteCommand(c.id), *c.want != '\0') << c.id;
    EXPECT_EQ(who, c.want) << c.id;
  }
  // The view that takes focus becomes the active one.
  QApplication::setActiveWindow(main.get());
  // Qt gives focus only inside the active window, hence the call above. Id 7 now finds its
  // handler, as the right view has taken the left one's place on the route.
  child->right->setFocus();
  EXPECT_EQ(child->GetActiveView(), child->right);
  who.clear();
  EXPECT_TRUE(main->ExecuteCommand(7));
  EXPECT_EQ(who, "other view");
}

TEST_F(Host, UpdatePassEnablesChecksAndNames) {
  SplitFrame* child = NewChild("");
  CDocument* doc = child->GetActiveDocument();
  bool overlay = false;
  main->OnCommand(32863, [&overlay] { overlay = !overlay; });
  main->OnUpdateCommandUI(32863, [&overlay](CCmdUI& ui) {
    ui.SetText(overlay ? "Remove Overlay" : "Activate Overlay");
    ui.SetCheck(overlay);
  });
  // The child frame supplies this pane's text, so the pane loses its source when that frame
  // closes, as the end of the test expects.
  child->OnUpdateCommandUI(32823, [child](CCmdUI& ui) {
    ui.SetText(child->GetActiveDocument()->IsModified() ? "Dirty" : "Clean");
  });
  // Pane 0 is the message pane, so these two become panes 1 and 2.
  main->SetIndicators({{32823, "Clean"}, {orvfw::ID_INDICATOR_CAPS, "CAP"}});

  QMenu menu;
  QAction* toggle = main->AddMenuItem(&menu, 32863, "Enable Overlays");
  QAction* save = main->AddMenuItem(&menu, orvfw::ID_FILE_SAVE, "Save Global Folder");
  QAction* orphan = main->AddMenuItem(&menu, 32812, "Export GF to Library ICFs");
  // Emitting the signal runs the update handlers as opening the menu would, without showing it.
  emit menu.aboutToShow();
  EXPECT_EQ(toggle->text(), "Activate Overlay");
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_TRUE(save->isEnabled());      // the document saves
  EXPECT_FALSE(orphan->isEnabled());   // nobody handles it
  EXPECT_FALSE(main->ExecuteCommand(32812));

  // The trigger flips overlay through the command handler; the item's text and check mark follow
  // only in the next update pass.
  toggle->trigger();
  doc->SetModifiedFlag();
  main->OnIdleUpdate();
  EXPECT_EQ(toggle->text(), "Remove Overlay");
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(main->GetPaneText(1), "Dirty");
  EXPECT_EQ(main->GetPaneText(2), "");  // no one updates it
  EXPECT_EQ(main->GetPaneText(0), "Ready");

  // With no document window the document's commands go grey and the pane blank.
  doc->SetModifiedFlag(false);
  // With its document closed the child frame goes too, taking the document and the child frame off
  // the command route.
  doc->OnCloseDocument();
  RunDeferredDeletes();
  main->OnIdleUpdate();
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(main->GetPaneText(1), "");
  EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(Host, RecentFileItemsFollowTheList) {
  QMenu menu;
  main->AddMenuItem(&menu, orvfw::ID_FILE_MRU_FILE1, "Recent File");
  // With an empty list the placeholder item stays in the menu, greyed out, so the menu is not left
  // empty.
  emit menu.aboutToShow();
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_FALSE(menu.actions()[0]->isEnabled());

  app.AddToRecentFileList("/data/Street");
  app.AddToRecentFileList("/data/Race");
  // The items are matched to the list each time the menu is about to show: one for each path,
  // newest first, with the number as its keyboard mnemonic.
  emit menu.aboutToShow();
  ASSERT_EQ(menu.actions().size(), 2);
  EXPECT_EQ(menu.actions()[0]->text(), "&1 /data/Race");
  EXPECT_EQ(menu.actions()[1]->text(), "&2 /data/Street");
  EXPECT_TRUE(menu.actions()[1]->isEnabled());
}

TEST_F(Host, ChildrenAreMaximisedWithCaptionsAndActivationEvents) {
  SplitFrame* a = NewChild("Base Fuel");
  EXPECT_TRUE(a->SubWindow()->isMaximized());
  QCoreApplication::processEvents();
  // The left pane keeps its ideal width, the right one takes the rest.
  ASSERT_EQ(a->splitter->sizes().size(), 2);
  // The left view was created with an ideal width of 220. The main frame is 1024 wide, which
  // leaves about 800 for the right one; 500 is a loose bound that allows for borders and the
  // splitter handle.
  EXPECT_EQ(a->splitter->sizes()[0], 220);
  EXPECT_GT(a->splitter->sizes()[1], 500);
  // A page title is put before the document title with "::"; an empty one leaves the document
  // title alone.
  EXPECT_EQ(a->SubWindow()->windowTitle(), "Base Fuel::Untitled");
  a->SetPageTitle("");
  EXPECT_EQ(a->SubWindow()->windowTitle(), "Untitled");
  a->SetPageTitle("A");

  auto* multi = static_cast<CMultiDocTemplate*>(folders);
  // Both children have to stay open together, so opening the second must not close the first one's
  // document.
  multi->SetOneDocumentAtATime(false);
  SplitFrame* b = NewChild("B");
  EXPECT_TRUE(b->SubWindow()->isMaximized());
  EXPECT_EQ(main->MDIGetActive(), b);
  a->ActivateFrame();
  EXPECT_EQ(main->MDIGetActive(), a);
  EXPECT_TRUE(a->SubWindow()->isMaximized());

  // The captions were set before the titles; the events name the frames.
  ASSERT_GE(events.size(), 2u);
  // Only the last two events are compared, since opening the frames already produced others. The
  // frame that loses activation hears of it first, and both get the same pair.
  std::vector<std::string> tail(events.end() - 2, events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"off B [A <- B]", "on A [A <- B]"}));

  events.clear();
  // b closes while a is active, so a is still the active child when its own turn comes, and its
  // last event names no successor.
  b->GetActiveDocument()->OnCloseDocument();
  a->GetActiveDocument()->OnCloseDocument();
  RunDeferredDeletes();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "off A [- <- A]");
  EXPECT_TRUE(main->GetChildFrames().empty());
}

TEST_F(Host, ClosingTheLastFrameAsksToSave) {
  orvtest::ScriptedPrompts prompts;
  SplitFrame* child = NewChild("");
  // A QPointer turns null when its object is destroyed, so the test can ask whether the frame is
  // gone without touching freed memory.
  QPointer<SplitFrame> frame = child;
  child->GetActiveDocument()->SetModifiedFlag();

  prompts.Answer(orv::IDCANCEL, "Save changes to Untitled?");
  child->SubWindow()->close();
  // Nothing should be deleted after Cancel; running the queue here would bring a wrongly scheduled
  // deletion to light.
  RunDeferredDeletes();
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(folders->GetDocuments().size(), 1u);

  prompts.Answer(orv::IDNO, "Save changes to Untitled?");
  child->SubWindow()->close();
  EXPECT_FALSE(frame.isNull());  // goes later, not inside its own close
  // The document leaves its template at once, while its frame waits for the event queue.
  EXPECT_TRUE(folders->GetDocuments().empty());
  RunDeferredDeletes();
  EXPECT_TRUE(frame.isNull());
}

// Keys reach the route as commands, except the editing keys of a text field.
TEST_F(Host, AcceleratorsSpareTextFields) {
  SplitFrame* child = NewChild("");
  std::vector<int> ran;
  for (int id : {orvfw::ID_FILE_NEW, orvfw::ID_EDIT_COPY, orvfw::ID_EDIT_UNDO, 1014})
    main->OnCommand(id, [&ran, id] { ran.push_back(id); });
  main->Accelerators().Add(QKeySequence("Ctrl+N"), orvfw::ID_FILE_NEW);
  main->Accelerators().Add(QKeySequence("Ctrl+C"), orvfw::ID_EDIT_COPY);
  main->Accelerators().Add(QKeySequence("Ctrl+Z"), orvfw::ID_EDIT_UNDO);
  main->Accelerators().Add(QKeySequence("Alt+F"), 1014);

  auto* field = new QLineEdit(child->right);
  field->show();
  field->setText("12.5");
  field->selectAll();
  // sendEvent delivers before it returns, so the event can live on the stack and ran can be read
  // straight after a press.
  auto press = [](QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(to, &e);
  };
  main->activateWindow();
  QApplication::setActiveWindow(main.get());

  child->left->setFocus();
  // The view is no text field, so even Ctrl+C becomes a command here.
  press(child->left, Qt::Key_C, Qt::ControlModifier);
  press(child->left, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(ran, (std::vector<int>{orvfw::ID_EDIT_COPY, 1014}));

  ran.clear();
  field->setFocus();
  // Without focus in the field the presses below would prove nothing, so the test stops here if it
  // is missing.
  ASSERT_EQ(QApplication::focusWidget(), field);
  press(field, Qt::Key_C, Qt::ControlModifier);
  press(field, Qt::Key_Z, Qt::ControlModifier);
  press(field, Qt::Key_N, Qt::ControlModifier);
  // Ctrl+C and Ctrl+Z were left to the field; Ctrl+N is no editing key and still runs as a
  // command.
  EXPECT_EQ(ran, std::vector<int>{orvfw::ID_FILE_NEW});
}

// A viewer frame of its own: menu bar, toolbar and status panes driven by
// the same actions and update pass as the main frame, commands routed
// through its views and document, then the application.
struct ViewerFrame : CTopLevelFrameWnd {
  bool OnCreateClient(const CCreateContext& context) override {
    splitter = new CSplitterWnd(this);
    if (!splitter->CreateStatic(this, 1, 2)) return false;
    auto make = [](QWidget* parent) { return new TestView(parent); };
    left = splitter->CreateView(0, 0, make, QSize(235, 520), context);
    right = splitter->CreateView(0, 1, make, QSize(400, 150), context);
    SetClientWidget(splitter);
    return left && right;
  }
  CSplitterWnd* splitter = nullptr;
  CView* left = nullptr;
  CView* right = nullptr;
};

TEST_F(Host, TopLevelFramesHaveTheirOwnBarsAndUpdatePass) {
  CDocTemplate* logs = app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
      127, "Log\nLog\nUntitled\nLogs (*.dl)\n.dl\nlog\nLog", [] { return new CDocument; },
      orvfw::TopLevelFrameFactory<ViewerFrame>()));
  CDocument* doc = logs->OpenDocumentFile(std::string());
  ASSERT_NE(doc, nullptr);
  auto* frame = dynamic_cast<ViewerFrame*>(logs->GetFrames(doc).front());
  ASSERT_NE(frame, nullptr);
  // This frame runs an update pass of its own, so switching off the main frame's timer does not
  // stop it.
  frame->Commands().SetIdleInterval(0);
  EXPECT_TRUE(frame->isWindow());
  EXPECT_NE(frame->parentWidget(), main.get());

  std::string who;
  // A negative value means no cursor: the close command is then disabled and the zoom pane is
  // blank.
  int cursor = -1;
  frame->left->OnCommand(32926, [&who] { who = "view"; });
  doc->OnCommand(32873, [&who] { who = "document"; });
  doc->OnUpdateCommandUI(32873, [&cursor](CCmdUI& ui) { ui.Enable(cursor >= 0); });
  frame->OnUpdateCommandUI(32826, [&cursor](CCmdUI& ui) { ui.SetText(cursor >= 0 ? "Zoom: 0 to 9 [10]" : ""); });
  app.OnCommand(32835, [&who] { who = "application"; });
  frame->SetIndicators({{32826, "Zoom: 000000 to 000000 [000000]", true}, {32827, "Start Time: 00:00:00.00"}});

  QMenu* menu = frame->MenuBar()->addMenu(QStringLiteral("Comparison"));
  QAction* close = frame->AddMenuItem(menu, 32873, "Close Comparison");
  auto* bar = new QToolBar;
  // The frame keeps an action for each id, so triggering that action below has the effect of
  // pressing the button.
  bar->addAction(frame->GetCommandAction(32926));
  bar->addAction(frame->GetCommandAction(32835));
  frame->AddToolBar(bar);
  // The toolbar was made without a parent; once added, the frame owns it.
  EXPECT_EQ(bar->parentWidget(), frame);

  // Disabled by its update handler: neither the item nor the key runs it.
  emit menu->aboutToShow();
  EXPECT_FALSE(close->isEnabled());
  // The document does have a handler for this id, but its update handler says disabled, so the
  // command is refused before the handler can run.
  EXPECT_FALSE(frame->ExecuteCommand(32873));
  EXPECT_EQ(who, "");
  cursor = 3;
  // Changing cursor alone alters nothing on screen; the item and the pane follow in this pass.
  frame->OnIdleUpdate();
  EXPECT_TRUE(close->isEnabled());
  EXPECT_EQ(frame->GetPaneText(1), "Zoom: 0 to 9 [10]");
  EXPECT_EQ(frame->Commands().PaneLabel(1)->toolTip(), "Zoom: 0 to 9 [10]");
  // The text given to SetIndicators is not shown by itself: with no update handler for the id, the
  // pane is blank.
  EXPECT_EQ(frame->GetPaneText(2), "");
  EXPECT_EQ(frame->GetPaneText(0), "Ready");
  close->trigger();
  EXPECT_EQ(who, "document");
  frame->GetCommandAction(32926)->trigger();
  EXPECT_EQ(who, "view");
  EXPECT_TRUE(frame->ExecuteCommand(32835));
  EXPECT_EQ(who, "application");

  // The main frame's route never reaches the viewer.
  who.clear();
  // The left view of the viewer handles this id, yet the main frame finds no one for it.
  EXPECT_FALSE(main->ExecuteCommand(32926));
  EXPECT_EQ(who, "");

  // The client area lies between the toolbar and the status bar.
  frame->resize(800, 600);
  frame->show();
  QCoreApplication::processEvents();
  EXPECT_LE(bar->geometry().bottom(), frame->splitter->geometry().top());
  EXPECT_LE(frame->splitter->geometry().bottom(), frame->StatusBar()->geometry().top());

  // Activated while minimised (a viewer put away, then asked for again), the
  // frame comes back as it was: maximised again when it was.
  for (bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "normal");
    if (maximised) frame->showMaximized();
    else frame->showNormal();
    frame->showMinimized();
    ASSERT_TRUE(frame->isMinimized());
    // No show state is passed, so the state from before minimising has to decide how the frame
    // returns.
    frame->ActivateFrame();
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(frame->isMaximized(), maximised);
    EXPECT_TRUE(frame->isVisible());
  }
  doc->OnCloseDocument();
  RunDeferredDeletes();
}

// The message pane takes a new text several times a second (the link's
// frame rate): it shows it without the frame laying itself out again.
TEST_F(Host, TheMessagePaneShowsNewTextsWithoutANewLayout) {
  struct Layouts : QObject {
    int requests = 0;
    // Installed on the application, the filter sees the events of every object; returning false
    // lets them go on to their receivers.
    bool eventFilter(QObject*, QEvent* e) override {
      requests += e->type() == QEvent::LayoutRequest ? 1 : 0;
      return false;
    }
  } layouts;
  QStatusBar* bar = main->findChild<QStatusBar*>();
  ASSERT_NE(bar, nullptr);
  QCoreApplication::processEvents();  // the frame's own layout comes first
  const QImage ready = bar->grab().toImage();
  // Whatever the grab itself queued is handled here, before the counting starts.
  QCoreApplication::processEvents();
  for (const char* text : {"41 fps", "42 fps", "A much longer message than the others, from the link", "40 fps"}) {
    qApp->installEventFilter(&layouts);
    // The long text is the hard case: a label that grew with its text would ask for a new layout.
    main->SetMessageText(text);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&layouts);
    EXPECT_EQ(main->GetPaneText(0), text);
  }
  EXPECT_EQ(layouts.requests, 0);
  const QImage shown = bar->grab().toImage();
  main->SetMessageText("");
  EXPECT_EQ(main->GetPaneText(0), "Ready");
  // The same pixels as at the start show that nothing of the longer messages is left behind.
  EXPECT_EQ(bar->grab().toImage(), ready);
  // Proves that the last text was really painted, so the zero count above does not come from a bar
  // that ignored the messages.
  EXPECT_NE(shown, ready);
}

TEST(SelfDeleting, GoesAfterItsOwnHandler) {
  struct Pane : orvfw::CSelfDeletingWnd {
    explicit Pane(bool* gone) : gone(gone) {}
    // DestroyWindow hides the pane at once but only schedules its deletion, which is why a member
    // can still be written after it.
    void OnButton() {
      DestroyWindow();
      stillHere = true;  // the object is still valid inside its handler
    }
    // The result goes through a pointer to a flag outside the pane, because the pane cannot be
    // asked once it is gone.
    void PostNcDestroy() override { *gone = true; }
    bool* gone;
    bool stillHere = false;
  };
  bool gone = false;
  QWidget parent;
  QPointer<Pane> pane = new Pane(&gone);
  pane->setParent(&parent);
  pane->OnButton();
  EXPECT_TRUE(pane->stillHere);
  EXPECT_TRUE(pane->isHidden());
  EXPECT_FALSE(gone);
  QCoreApplication::processEvents();
  EXPECT_TRUE(gone);
  EXPECT_TRUE(pane.isNull());

  // A parent that goes first takes the pane with it, and nothing runs later.
  bool gone2 = false;
  auto* parent2 = new QWidget;
  auto* pane2 = new Pane(&gone2);
  pane2->setParent(parent2);
  // A destruction is now pending when the parent is deleted and frees its child, so the pending
  // step must not touch the pane again.
  pane2->DestroyWindow();
  delete parent2;
  QCoreApplication::processEvents();
  // The flag stays false because PostNcDestroy runs only for the pane's own delayed destruction,
  // not when the parent deletes it.
  EXPECT_FALSE(gone2);
}

}  // namespace
