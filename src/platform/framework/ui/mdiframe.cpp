#include "platform/framework/ui/mdiframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>

#include "platform/framework/core/winapp.h"
#include "platform/framework/ui/wnd.h"

namespace {

// The command id an action stands for.
constexpr const char* kIdProperty = "orvCommandId";

// The update state of one pane: an update handler decides, nothing else.
class PaneCmdUI : public CCmdUI {
 public:
  using CCmdUI::CCmdUI;
};

}  // namespace

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)) {
  m_mdi->setObjectName("MDIClient");
  m_mdi->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(m_mdi);
  connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::OnSubWindowActivated);

  m_message = new QLabel(this);
  statusBar()->addWidget(m_message, 1);
  m_message->setText(QString::fromLatin1(kReady));

  // The view that gets focus becomes its frame's active view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
      if (auto* view = qobject_cast<CView*>(w)) {
        if (CFrameWnd* f = view->GetParentFrame()) f->SetActiveView(view);
        return;
      }
    }
  });

  m_accelerators.Attach(this, [this](int id) { return ExecuteCommand(id); });
  connect(&m_idle, &QTimer::timeout, this, &CMDIFrameWnd::OnIdleUpdate);
  m_idle.start(250);
}

CMDIFrameWnd::~CMDIFrameWnd() {
  m_idle.stop();
  disconnect(m_mdi, nullptr, this, nullptr);
  // Children go first, while this frame and its MDI area are whole.
  for (CMDIChildWnd* c : m_mdi->findChildren<CMDIChildWnd*>()) c->m_main = nullptr;
  for (QPointer<CMDIChildWnd> c : m_mdi->findChildren<CMDIChildWnd*>()) delete c.data();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  if (m_active && !m_active->IsBeingDestroyed()) return m_active;
  return nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
  std::vector<CMDIChildWnd*> out;
  for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
    if (auto* c = qobject_cast<CMDIChildWnd*>(sub->widget()); c && !c->IsBeingDestroyed()) out.push_back(c);
  return out;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* sub) {
  auto* next = sub ? qobject_cast<CMDIChildWnd*>(sub->widget()) : nullptr;
  if (next && next->IsBeingDestroyed()) next = nullptr;
  CMDIChildWnd* prev = m_active;
  if (!next && prev && !prev->IsBeingDestroyed() && prev->SubWindow() && prev->SubWindow()->isVisible() &&
      m_mdi->subWindowList().contains(prev->SubWindow()))
    return;  // the application lost focus; the child is still the active one
  if (next == prev) return;
  m_active = next;
  if (prev) prev->OnMDIActivate(false, next, prev);
  if (next) {
    if (next->SubWindow() && !next->SubWindow()->isMaximized()) next->SubWindow()->showMaximized();
    next->OnMDIActivate(true, next, prev);
  }
  emit childActivated(next, prev);
}

void CMDIFrameWnd::ChildGoing(CMDIChildWnd* child) {
  if (m_active == child) {
    m_active = nullptr;
    child->OnMDIActivate(false, nullptr, child);
    emit childActivated(nullptr, child);
  }
}

// ---- Commands ----

QAction* CMDIFrameWnd::GetCommandAction(int id) {
  auto it = m_actions.find(id);
  if (it != m_actions.end()) return it->second;
  auto* action = new QAction(this);
  action->setProperty(kIdProperty, id);
  connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  m_actions[id] = action;
  return action;
}

QAction* CMDIFrameWnd::AddCommand(int id, const std::string& text, const std::string& prompt) {
  QAction* a = GetCommandAction(id);
  if (!text.empty()) a->setText(orvfw::ToQt(text));
  if (!prompt.empty()) a->setStatusTip(orvfw::ToQt(prompt));
  return a;
}

QAction* CMDIFrameWnd::AddMenuItem(QMenu* menu, int id, const std::string& text) {
  QAction* a = AddCommand(id, text);
  menu->addAction(a);
  WatchMenu(menu);
  return a;
}

void CMDIFrameWnd::WatchMenu(QMenu* menu) {
  if (menu->property("orvWatched").toBool()) return;
  menu->setProperty("orvWatched", true);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommandUI(menu); });
}

int CMDIFrameWnd::CommandIdOf(const QAction* action) const {
  QVariant v = action ? action->property(kIdProperty) : QVariant();
  return v.isValid() ? v.toInt() : 0;
}

bool CMDIFrameWnd::ExecuteCommand(int id) {
  // A disabled item is not carried out (keys reach here without a menu).
  CCmdUI state(id);
  UpdateCommandState(*this, state);
  if (!state.IsEnabled()) return false;
  return OnCmdMsg(id, CmdKind::Command, nullptr);
}

bool CMDIFrameWnd::OnCmdMsg(int id, CmdKind kind, CCmdUI* ui) {
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, kind, ui)) return true;
  if (HandleOwnCommand(id, kind, ui)) return true;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, kind, ui);
}

// ---- Update-UI ----

void CMDIFrameWnd::ApplyState(QAction* action, const CCmdUI& ui) {
  action->setEnabled(ui.IsEnabled());
  if (ui.Check()) {
    action->setCheckable(true);
    action->setChecked(*ui.Check() != 0);
  }
  if (ui.Text()) action->setText(orvfw::ToQt(*ui.Text()));
}

void CMDIFrameWnd::UpdateAction(QAction* action) {
  int id = CommandIdOf(action);
  if (id == 0 || action->isSeparator()) return;
  CCmdUI ui(id);
  UpdateCommandState(*this, ui);
  ApplyState(action, ui);
}

void CMDIFrameWnd::UpdateRecentFileItems(QMenu* menu, QAction* first) {
  CWinApp* app = AfxGetApp();
  CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
  // Drop the entries made last time (all but the first item).
  for (QAction* a : menu->actions()) {
    int id = CommandIdOf(a);
    if (a != first && id > orvfw::ID_FILE_MRU_FILE1 && id <= orvfw::ID_FILE_MRU_LAST) menu->removeAction(a);
  }
  std::vector<std::string> entries = list ? list->Entries() : std::vector<std::string>();
  if (entries.empty()) {
    first->setText(QStringLiteral("Recent File"));
    first->setEnabled(false);
    return;
  }
  QList<QAction*> all = menu->actions();
  int at = static_cast<int>(all.indexOf(first));
  QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QAction* a = GetCommandAction(orvfw::ID_FILE_MRU_FILE1 + static_cast<int>(i));
    if (i > 0) menu->insertAction(before, a);
    a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(orvfw::ToQt(entries[i])));
    a->setEnabled(true);
  }
}

void CMDIFrameWnd::UpdateCommandUI(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (CommandIdOf(a) == orvfw::ID_FILE_MRU_FILE1) {
      UpdateRecentFileItems(menu, a);
      break;  // the entries follow; they were set just now
    }
  }
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->menu()) continue;
    int id = CommandIdOf(a);
    if (id >= orvfw::ID_FILE_MRU_FILE1 && id <= orvfw::ID_FILE_MRU_LAST) continue;
    UpdateAction(a);
  }
}

void CMDIFrameWnd::OnIdleUpdate() {
  for (auto& [id, action] : m_actions) {
    if (id >= orvfw::ID_FILE_MRU_FILE1 && id <= orvfw::ID_FILE_MRU_LAST) continue;
    UpdateAction(action);
  }
  for (auto& [id, label] : m_panes) {
    PaneCmdUI ui(id);
    bool handled = UpdateCommandState(*this, ui, false);
    if (!handled || !ui.IsEnabled())
      label->setText(QString());
    else if (ui.Text())
      label->setText(orvfw::ToQt(*ui.Text()));
  }
}

void CMDIFrameWnd::SetIdleInterval(int ms) {
  if (ms <= 0)
    m_idle.stop();
  else
    m_idle.start(ms);
}

// ---- Status bar ----

void CMDIFrameWnd::SetIndicators(const std::vector<Indicator>& panes) {
  for (auto& [id, label] : m_panes) delete label;
  m_panes.clear();
  for (const Indicator& p : panes) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(orvfw::ToQt(p.sizingText)) + 8);
    statusBar()->addPermanentWidget(label);
    m_panes.emplace_back(p.id, label);
  }
}

void CMDIFrameWnd::SetMessageText(const std::string& text) {
  m_message->setText(orvfw::ToQt(text.empty() ? m_idleMessage : text));
}

QString CMDIFrameWnd::GetPaneText(int index) const {
  if (index == 0) return m_message->text();
  if (index < 1 || index > static_cast<int>(m_panes.size())) return QString();
  return m_panes[static_cast<std::size_t>(index - 1)].second->text();
}

void CMDIFrameWnd::SetTitle(const std::string& title) { setWindowTitle(orvfw::ToQt(title)); }

// ---- CDocFrame ----

void CMDIFrameWnd::ActivateFrame(FrameShow how) {
  switch (how) {
    case FrameShow::Hidden: hide(); return;
    case FrameShow::Maximized: showMaximized(); break;
    case FrameShow::Normal: showNormal(); break;
    case FrameShow::Default: if (!isVisible()) show(); break;
  }
  raise();
  activateWindow();
}

void CMDIFrameWnd::DestroyFrame() {
  DetachFromTemplate();
  orvfw::DestroyWindowLater(this);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
  // Closing the program offers to save every modified document first.
  CWinApp* app = AfxGetApp();
  if (app && !app->SaveAllModified()) {
    event->ignore();
    return;
  }
  if (app) app->CloseAllDocuments(true);
  event->accept();
}
