/*
 * Keeps a stack of navigation panes inside a scroll area and routes document updates, closing and
 * scrolling to them. ShowNavPane finds a pane or has MakeNavPane build one, puts it at the front
 * of m_panes, and LayoutNavPanes turns that order into positions and a scroll size. SizeContent
 * then fits the background widget to the larger of that size and the viewport. Since panes can
 * leave the list while they are being updated, code that calls into them must not rely on m_panes
 * staying unchanged.
 */
#include "app/nav/navview.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "shared/settings/prefs.h"
#include "app/nav/navdialog.h"
#include "app/nav/navids.h"
#include "app/nav/navpanes.h"
#include "configdoc/configdoc.h"
#include "platform/core/prompts.h"

namespace {

// The form behind the panes: black with a faint sheen at the top.
class CNavBackground : public QWidget {
 public:
  // With this attribute Qt does not erase the background first, so paintEvent has to cover the
  // whole widget itself.
  explicit CNavBackground(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Fades from grey 0x30 at the top to black at 160 pixels, about 0x18 halfway at 80, so it
    // meets the black fill below without an edge.
    QLinearGradient sheen(0, 0, 0, 160);
    sheen.setColorAt(0, QColor(0x30, 0x30, 0x30));
    sheen.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(QRect(0, 0, width(), 160), sheen);
  }
};

}  // namespace

CNavView::CNavView(QWidget* parent) : CView(parent), m_scroll(new QScrollArea(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_scroll);
  m_scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area leaves the content's size alone, which makes SizeContent responsible for it
  // after each layout or resize.
  m_scroll->setWidgetResizable(false);
  m_scroll->setWidget(new CNavBackground(m_scroll));
  m_scroll->viewport()->installEventFilter(this);
  QPalette pal = m_scroll->palette();
  pal.setColor(QPalette::Window, Qt::black);
  m_scroll->setPalette(pal);
  SizeContent();
}

// Emptying m_panes before the deletes means that a pane calling back into the view while it is
// destroyed finds no list of half-deleted panes. Qt drops a deleted child from its parent, so the
// content widget does not delete the panes again.
CNavView::~CNavView() {
  m_scroll->viewport()->removeEventFilter(this);
  std::vector<CNavDialog*> panes;
  panes.swap(m_panes);
  for (CNavDialog* pane : panes) delete pane;
}

CConfigDoc* CNavView::GetConfigDoc() const { return dynamic_cast<CConfigDoc*>(GetDocument()); }

// Looks the id up in a table of titles and maker functions. The pane info is set before the pane
// is returned, so it is in place when ShowNavPane calls Create. The caller receives the new
// object.
CNavDialog* CNavView::MakeNavPane(int dialogId, CNavView* view) {
  struct Kind {
    int id;
    const char* title;
    bool oneLine;
    CNavDialog* (*make)(CNavView*);
  };
  static const Kind kinds[] = {
      {nav::IDD_NAV_FUEL, "FUEL", false, [](CNavView* v) -> CNavDialog* { return new CNavFuel(v); }},
      {nav::IDD_NAV_SENSORS, "SENSORS", false, [](CNavView* v) -> CNavDialog* { return new CNavSensors(v); }},
      {nav::IDD_NAV_SYSTEM, "SYSTEM PARAMETERS", false, [](CNavView* v) -> CNavDialog* { return new CNavSystem(v); }},
      {nav::IDD_NAV_IDLE, "IDLE", false, [](CNavView* v) -> CNavDialog* { return new CNavIdle(v); }},
      {nav::IDD_NAV_SPARK, "SPARK", false, [](CNavView* v) -> CNavDialog* { return new CNavSpark(v); }},
      {nav::IDD_NAV_IO, "INPUTS/OUTPUTS", false, [](CNavView* v) -> CNavDialog* { return new CNavIO(v); }},
      {nav::IDD_NAV_BOOST, "BOOST", false, [](CNavView* v) -> CNavDialog* { return new CNavBoost(v); }},
      {nav::IDD_NAV_WM, "WATER/METH INJECTION", false, [](CNavView* v) -> CNavDialog* { return new CNavWM(v); }},
      {nav::IDD_NAV_NITROUS, "NITROUS", false, [](CNavView* v) -> CNavDialog* { return new CNavNitrous(v); }},
      {nav::IDD_NAV_TRANSMISSION, "TRANSMISSION", false,
       [](CNavView* v) -> CNavDialog* { return new CNavTransmission(v); }},
      {nav::IDD_NAV_DBW, "DRIVE BY WIRE", true, [](CNavView* v) -> CNavDialog* { return new CNavDBW(v); }},
      {nav::IDD_NAV_TRACTION, "TRACTION", true, [](CNavView* v) -> CNavDialog* { return new CNavTraction(v); }},
  };
  for (const Kind& k : kinds) {
    if (k.id != dialogId) continue;
    CNavDialog* pane = k.make(view);
    pane->SetPaneInfo(QString::fromLatin1(k.title), k.id, k.oneLine);
    return pane;
  }
  return nullptr;
}

CNavDialog* CNavView::FindNavPane(int dialogId) const {
  for (CNavDialog* pane : m_panes)
    if (pane->GetDialogId() == dialogId) return pane;
  return nullptr;
}

bool CNavView::ShowNavPane(int dialogId) {
  if (CNavDialog* pane = FindNavPane(dialogId)) {
    m_scroll->verticalScrollBar()->setValue(0);
    m_scroll->horizontalScrollBar()->setValue(0);
    // FindNavPane has just found this pane, so the search cannot fail. Showing the third of three
    // panes A, B, C gives C, A, B.
    m_panes.erase(std::find(m_panes.begin(), m_panes.end(), pane));
    m_panes.insert(m_panes.begin(), pane);
    LayoutNavPanes();
    if (pane->IsFolded()) pane->OnFoldToggle();
    return true;
  }
  CNavDialog* pane = MakeNavPane(dialogId, this);
  if (!pane) return false;
  m_scroll->verticalScrollBar()->setValue(0);
  m_scroll->horizontalScrollBar()->setValue(0);
  pane->Create(Content());
  // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
  pane->show();
  m_panes.insert(m_panes.begin(), pane);
  LayoutNavPanes();
  return true;
}

bool CNavView::CloseNavPane(int dialogId) {
  CNavDialog* pane = FindNavPane(dialogId);
  if (!pane) return false;
  // Leaves the list before the host or the pane is called, so an update or a second close arriving
  // in between no longer finds it.
  m_panes.erase(std::find(m_panes.begin(), m_panes.end(), pane));
  // The page of one of its buttons goes with the pane.
  if (m_pHost) {
    const int shown = m_pHost->GetShownPageId();
    // This reference points into the pane, so it must be used before DestroyWindow below.
    const std::vector<int>& ids = pane->GetButtonIds();
    if (shown != nav::kNoPage && std::find(ids.begin(), ids.end(), shown) != ids.end())
      m_pHost->ShowPage(nav::kNoPage, 0);
  }
  pane->DestroyWindow();
  LayoutNavPanes();
  return true;
}

// Positions use the current heights, but the scroll size uses the unfolded ones, so folding does
// not shrink it. With unfolded heights 200 and 150 and the first pane folded to 24, the second
// sits at 8 + 24 + 8 = 40, while the scroll height is 8 + 208 + 158 = 374.
void CNavView::LayoutNavPanes() {
  int y = 8;
  int height = 8;
  for (CNavDialog* pane : m_panes) {
    pane->move(8, y);
    // Lowering the panes in turn leaves the last one at the bottom, so where two overlap the upper
    // pane covers the lower.
    pane->lower();
    pane->update();
    y += pane->height() + 8;
    height += pane->GetUnfoldedHeight() + 8;
  }
  m_scrollSize = m_panes.empty() ? QSize() : QSize(8 + m_panes.back()->width(), height);
  SizeContent();
  Content()->update();
}

// An empty stack has an invalid size of -1 by -1, so the viewport's size wins and the background
// still fills the view.
void CNavView::SizeContent() {
  const QSize viewport = m_scroll->viewport()->size();
  Content()->resize(std::max(viewport.width(), m_scrollSize.width()),
                    std::max(viewport.height(), m_scrollSize.height()));
}

void CNavView::RepaintOtherNavPanes(CNavDialog* except) {
  for (CNavDialog* pane : m_panes) {
    if (pane == except) continue;
    pane->update();
    for (QWidget* child : pane->findChildren<QWidget*>()) child->update();
  }
}

void CNavView::OnUpdate(CViewBase*, std::intptr_t, CObject*) {
  // A pane may close itself (busy): walk a copy, skipping panes gone meanwhile.
  const std::vector<CNavDialog*> panes = m_panes;
  // The search compares pointers without following them, so a pane destroyed earlier in the walk
  // is skipped.
  for (auto it = panes.rbegin(); it != panes.rend(); ++it)
    if (std::find(m_panes.begin(), m_panes.end(), *it) != m_panes.end()) (*it)->UpdateButtons(0, 0, 0);
}

void CNavView::OnInitialUpdate() { Content()->update(); }

int CNavView::OnHelpHitTest() {
  orv::HtmlHelp(CPrefs::GetHelpFilePath() + "::/definitions/config_navigation.htm");
  return 1;
}

bool CNavView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport()) {
    if (event->type() == QEvent::Wheel) {
      // Shift or Ctrl with the wheel belongs to someone else: no scrolling.
      const auto* wheel = static_cast<QWheelEvent*>(event);
      // Returning true swallows the event. A plain wheel turn goes on to the base filter below.
      if (wheel->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return true;
    } else if (event->type() == QEvent::Resize) {
      // The viewport can change size while the view does not, for instance when a scroll bar
      // appears, so resizeEvent alone would miss it.
      SizeContent();
    }
  }
  return CView::eventFilter(watched, event);
}

void CNavView::resizeEvent(QResizeEvent* event) {
  CView::resizeEvent(event);
  SizeContent();
  update();
}
