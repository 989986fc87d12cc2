/*
 * Keeps one QAction per command id and ties it to a command route. Triggering an action ends in
 * ExecuteCommand, which asks the route for the command's state before sending the command itself.
 * The same state query sets the look of actions and status panes, once when a watched menu opens
 * and again at each tick of a timer. Recent-file ids are the exception: they are filled from the
 * application's list when their menu opens, and the timer passes over them. Indicator panes can be
 * made only after AttachStatusBar.
 */
#include "platform/framework/ui/commandactions.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>

#include "platform/core/prompts.h"
#include "platform/framework/core/cmdtarget.h"
#include "platform/framework/core/winapp.h"
#include "platform/framework/ui/wnd.h"

namespace {
// The command id an action stands for.
constexpr const char* kIdProperty = "orvCommandId";
}  // namespace

// The route is kept as a reference, so it must outlive this object: the timer asks it again at
// each tick.
CCommandActions::CCommandActions(QWidget* owner, CCmdTarget& route)
    : QObject(owner), m_owner(owner), m_route(route) {
  connect(&m_idle, &QTimer::timeout, this, &CCommandActions::OnIdleUpdate);
  // 250 ms gives about four passes a second until SetIdleInterval changes it.
  m_idle.start(250);
}

CCommandActions::~CCommandActions() { m_idle.stop(); }

// ---- Commands ----

QAction* CCommandActions::GetCommandAction(int id) {
  // One action per id: menus that hold the same command share its text, check mark and enabled
  // state.
  auto it = m_actions.find(id);
  if (it != m_actions.end()) return it->second;
  auto* action = new QAction(m_owner);
  action->setProperty(kIdProperty, id);
  connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  m_actions[id] = action;
  return action;
}

QAction* CCommandActions::AddCommand(int id, const std::string& text, const std::string& prompt) {
  QAction* a = GetCommandAction(id);
  // An empty text or prompt leaves the present one alone, so a second call for the same id does
  // not wipe what the first one set.
  if (!text.empty()) a->setText(orvfw::ToQt(text));
  if (!prompt.empty()) a->setStatusTip(orvfw::ToQt(prompt));
  return a;
}

QAction* CCommandActions::AddMenuItem(QMenu* menu, int id, const std::string& text) {
  QAction* a = AddCommand(id, text);
  menu->addAction(a);
  WatchMenu(menu);
  return a;
}

void CCommandActions::WatchMenu(QMenu* menu) {
  // AddMenuItem comes here once per item. Without this mark a menu of ten items would be connected
  // ten times and run ten update passes at each opening.
  if (menu->property("orvWatched").toBool()) return;
  menu->setProperty("orvWatched", true);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateCommandUI(menu); });
}

// Gives 0 for a null action and for one without the property, such as a separator or a submenu's
// entry; callers take 0 as "no command".
int CCommandActions::CommandIdOf(const QAction* action) {
  QVariant v = action ? action->property(kIdProperty) : QVariant();
  return v.isValid() ? v.toInt() : 0;
}

bool CCommandActions::ExecuteCommand(int id) {
  // A disabled item is not carried out (keys reach here without a menu).
  CCmdUI state(id);
  // The state is asked afresh instead of read from the QAction, whose enabled flag is only as
  // recent as the last pass.
  UpdateCommandState(m_route, state);
  if (!state.IsEnabled()) return false;
  // Whatever the command asks, it asks over the window it came from.
  const orv::PromptOwnerScope owner(m_owner ? m_owner->window() : nullptr);
  return m_route.OnCmdMsg(id, CmdKind::Command, nullptr);
}

// ---- Update-UI ----

void CCommandActions::ApplyState(QAction* action, const CCmdUI& ui) {
  action->setEnabled(ui.IsEnabled());
  // A handler that says nothing about the check leaves the mark as it was. Any nonzero state shows
  // as checked, so 2 looks the same as 1.
  if (ui.Check()) {
    action->setCheckable(true);
    action->setChecked(*ui.Check() != 0);
  }
  if (ui.Text()) action->setText(orvfw::ToQt(*ui.Text()));
}

void CCommandActions::UpdateAction(QAction* action) {
  int id = CommandIdOf(action);
  if (id == 0 || action->isSeparator()) return;
  CCmdUI ui(id);
  UpdateCommandState(m_route, ui);
  ApplyState(action, ui);
}

// The item `first` stays in the menu for good: it marks the place of the list and takes entry 0.
// Further entries get the ids after it and are inserted behind it, so three entries use
// ID_FILE_MRU_FILE1 and the next two ids.
void CCommandActions::UpdateRecentFileItems(QMenu* menu, QAction* first) {
  CWinApp* app = AfxGetApp();
  CRecentFileList* list = app ? app->GetRecentFileList() : nullptr;
  // Drop the entries made last time (all but the first item).
  for (QAction* a : menu->actions()) {
    int id = CommandIdOf(a);
    // removeAction only takes the action out of the menu; the object stays in m_actions and is
    // used again below. The loop runs over a copy of the list, so removing does not disturb it.
    if (a != first && id > orvfw::ID_FILE_MRU_FILE1 && id <= orvfw::ID_FILE_MRU_LAST) menu->removeAction(a);
  }
  std::vector<std::string> entries = list ? list->Entries() : std::vector<std::string>();
  // With nothing to list, the first item remains as a disabled placeholder, so that the next
  // opening can still find it.
  if (entries.empty()) {
    first->setText(QStringLiteral("Recent File"));
    first->setEnabled(false);
    return;
  }
  QList<QAction*> all = menu->actions();
  int at = static_cast<int>(all.indexOf(first));
  // A null `before` makes insertAction append, which is right when `first` is the last item.
  // Inserting each entry before the same item keeps them in list order.
  QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QAction* a = GetCommandAction(orvfw::ID_FILE_MRU_FILE1 + static_cast<int>(i));
    if (i > 0) menu->insertAction(before, a);
    // The number is the item's mnemonic: entry 0 named "a.txt" reads "1 a.txt" and is picked with
    // the key 1.
    a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(orvfw::ToQt(entries[i])));
    a->setEnabled(true);
  }
}

void CCommandActions::UpdateCommandUI(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (CommandIdOf(a) == orvfw::ID_FILE_MRU_FILE1) {
      UpdateRecentFileItems(menu, a);
      break;  // the entries follow; they were set just now
    }
  }
  // The list is fetched again because the recent-file step may have added or removed items.
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->menu()) continue;
    int id = CommandIdOf(a);
    // These items were set from the list; asking the route about them could overwrite their text
    // or state.
    if (id >= orvfw::ID_FILE_MRU_FILE1 && id <= orvfw::ID_FILE_MRU_LAST) continue;
    UpdateAction(a);
  }
}

void CCommandActions::OnIdleUpdate() {
  for (auto& [id, action] : m_actions) {
    if (id >= orvfw::ID_FILE_MRU_FILE1 && id <= orvfw::ID_FILE_MRU_LAST) continue;
    UpdateAction(action);
  }
  for (Pane& pane : m_panes) {
    CCmdUI ui(pane.id);
    bool handled = UpdateCommandState(m_route, ui, false);
    // There are three outcomes: an unhandled or disabled pane goes blank, one given a text shows
    // it, and one that is handled without a text keeps what it showed before.
    if (!handled || !ui.IsEnabled())
      pane.label->setText(QString());
    else if (ui.Text())
      pane.label->setText(orvfw::ToQt(*ui.Text()));
    if (pane.tipIsText) pane.label->setToolTip(pane.label->text());
  }
}

void CCommandActions::SetIdleInterval(int ms) {
  if (ms <= 0)
    m_idle.stop();
  else
    m_idle.start(ms);
}

// ---- Status bar ----

// The message pane. Its text may change several times a second (the link
// shows its frame rate there); a label would ask the whole frame for a new
// layout at each change, as its size hint follows its text. The pane is a
// line high and as wide as the bar leaves it: a new text only repaints it,
// drawn as a label draws plain text.
class CMessagePane final : public QWidget {
 public:
  explicit CMessagePane(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  void SetText(const QString& text) {
    // An unchanged text costs no repaint.
    if (text == m_text) return;
    m_text = text;
    update();
  }
  const QString& Text() const { return m_text; }
  QSize sizeHint() const override { return {0, fontMetrics().height()}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), m_text,
                          foregroundRole());
  }

 private:
  QString m_text;
};

void CCommandActions::AttachStatusBar(QStatusBar* bar) {
  m_statusBar = bar;
  m_message = new CMessagePane(bar);
  bar->addWidget(m_message, 1);
  // A later SetIdleMessage does not reach the pane by itself; it shows at the next SetMessageText
  // with an empty text.
  m_message->SetText(orvfw::ToQt(m_idleMessage));
}

void CCommandActions::SetIndicators(const std::vector<Indicator>& panes) {
  // Deleting a label also takes it off the bar, so a second call replaces the panes instead of
  // adding to them.
  for (Pane& p : m_panes) delete p.label;
  m_panes.clear();
  if (!m_statusBar) return;
  for (const Indicator& p : panes) {
    auto* label = new QLabel(m_statusBar);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // The width is a minimum, 8 pixels more than the sizing text: a text 40 pixels wide gives 48.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(orvfw::ToQt(p.sizingText)) + 8);
    m_statusBar->addPermanentWidget(label);
    m_panes.push_back({p.id, label, p.tipIsText});
  }
}

void CCommandActions::SetMessageText(const std::string& text) {
  if (m_message) m_message->SetText(orvfw::ToQt(text.empty() ? m_idleMessage : text));
}

QLabel* CCommandActions::PaneLabel(int index) const {
  // Index 1 is m_panes[0]. Index 0 gives null here because the message pane is not a QLabel;
  // GetPaneText handles it separately.
  if (index < 1 || index > static_cast<int>(m_panes.size())) return nullptr;
  return m_panes[static_cast<std::size_t>(index - 1)].label;
}

QString CCommandActions::GetPaneText(int index) const {
  if (index == 0) return m_message ? m_message->Text() : QString();
  QLabel* label = PaneLabel(index);
  return label ? label->text() : QString();
}
