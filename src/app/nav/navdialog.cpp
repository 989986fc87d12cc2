/*
 * Builds, paints and folds a navigation pane: a column of page buttons under a painted header.
 * Create turns the subclass's Template into buttons, records the header geometry that painting,
 * folding and help later read, and adds the fold and close buttons last. A click on a page button
 * passes through the view to its host, which shows the page, and then the panes are repainted. The
 * title is measured, split and shrunk by two free functions whose result both the painting and
 * ShownTexts use. Calls that need the view or its host do nothing, or answer with a neutral value,
 * when either is null.
 */
#include "app/nav/navdialog.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "shared/settings/prefs.h"
#include "app/nav/navids.h"
#include "app/nav/navview.h"
#include "configdoc/configdoc.h"
#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/gdip_buttons.h"
#include "platform/core/prompts.h"
#include "platform/qt/controlid.h"
#include "platform/qt/qtcolors.h"

// The first blank wins over a slash and is dropped, while a slash stays at the end of the first
// line: "Input/Output" becomes "Input/" and "Output". A title with neither, or one flagged as
// one-line, stays whole at 10 points and leaves further shrinking to PlaceNavTitle.
NavTitleLayout LayoutNavTitle(const QString& title, bool oneLineTitle, bool needsTwoLines) {
  NavTitleLayout layout;
  layout.first = title;
  if (!needsTwoLines) return layout;
  layout.points = 10;
  if (oneLineTitle) return layout;
  const qsizetype blank = title.indexOf(QLatin1Char(' '));
  if (blank >= 0) {
    layout.first = title.left(blank);
    layout.second = title.mid(blank + 1);
    return layout;
  }
  const qsizetype slash = title.indexOf(QLatin1Char('/'));
  if (slash >= 0) {
    layout.first = title.left(slash + 1);
    layout.second = title.mid(slash + 1);
  }
  return layout;
}

// Expects a layout from LayoutNavTitle; an empty second line means one line, and place.second then
// stays empty.
NavTitlePlacement PlaceNavTitle(const NavTitleLayout& layout, const QRectF& box) {
  NavTitlePlacement place;
  const int lines = layout.second.isEmpty() ? 1 : 2;
  // A line's width is as far as its ink reaches: a heavy face draws past
  // its advance.
  auto width = [](const QFontMetricsF& fm, const QString& line) {
    return line.isEmpty() ? 0.0 : std::max(fm.horizontalAdvance(line), fm.tightBoundingRect(line).right());
  };
  // Tries sizes in half-point steps and stops at the first that fits. When 6.5 points is still too
  // large the loop ends at 6, which is used without a test, so text can still be wider than the
  // box there.
  for (place.points = layout.points; place.points > 6; place.points -= 0.5) {
    const QFontMetricsF fm(orv::ArialBlackFont(place.points, true));
    const double wide = std::max(width(fm, layout.first), width(fm, layout.second));
    if (wide <= box.width() && lines * fm.height() <= box.height()) break;
  }
  const QFontMetricsF fm(orv::ArialBlackFont(place.points, true));
  // The cap keeps the block inside the box even at the untested smallest size: two lines in a box
  // 26 pixels high get at most 13 pixels each.
  const double lineHeight = std::min(fm.height(), box.height() / lines);
  const double top = box.top() + (box.height() - lines * lineHeight) / 2;
  place.first = QRectF(box.left(), top, box.width(), lineHeight);
  if (lines == 2) place.second = place.first.translated(0, lineHeight);
  return place;
}

// The templates' dialog units at the dialog font's base units (6 x 13 pixels
// per 4 x 8 units).
int NavDuX(int du) { return (du * 6 + 2) / 4; }
// Adding half the divisor rounds to the nearest pixel for the non-negative units used here: 15
// units give (195 + 4) / 8 = 24 pixels, and 20 units give 33.
int NavDuY(int du) { return (du * 13 + 4) / 8; }

// Header pixels kept free between the title and the fold button.
constexpr int kTitleClearance = 8;

// ---- fold and close buttons ----

namespace {
constexpr int kThemeNormal = 1, kThemeHot = 2, kThemePushed = 3, kThemeDisabled = 4;

// The order matters: disabled hides pushed, and pushed hides hot. The fold button adds 4 to this
// result, so the values must stay 1 to 4.
int ThemeState(const QAbstractButton& b, bool hot) {
  if (!b.isEnabled()) return kThemeDisabled;
  if (b.isDown()) return kThemePushed;
  return hot || b.underMouse() ? kThemeHot : kThemeNormal;
}

// The classic frame of a small caption or scroll-bar button.
void DrawClassicFrame(QPainter& p, const QRect& r, bool pushed, bool hot) {
  p.fillRect(r, hot ? QColor(0xE8, 0xE8, 0xE8) : QColor(0xD4, 0xD0, 0xC8));
  // The light edge is at the top and left and the dark one at the bottom and right; pushing swaps
  // them so that the button looks sunken.
  p.setPen(pushed ? QColor(0x80, 0x80, 0x80) : Qt::white);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(pushed ? Qt::white : QColor(0x40, 0x40, 0x40));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}
}  // namespace

CNavButtonFold::CNavButtonFold(QWidget* parent) : QAbstractButton(parent) {
  // Without tracking, move events arrive only while a mouse button is held, and mouseMoveEvent
  // would miss plain hovering.
  setMouseTracking(true);
  orv::SetControlId(this, nav::ID_NAV_FOLD);
}

// The pane owns the fold state and hands it over from OnFoldToggle; a click does not change this
// copy by itself, it only selects the arrow's direction.
void CNavButtonFold::SetFolded(bool folded) {
  m_bFolded = folded;
  update();
}

void CNavButtonFold::mouseMoveEvent(QMouseEvent* event) {
  orv::OnThemedButtonMouseMove(this, m_bHot);
  QAbstractButton::mouseMoveEvent(event);
}

void CNavButtonFold::leaveEvent(QEvent* event) {
  orv::OnThemedButtonMouseLeave(this, m_bHot);
  QAbstractButton::leaveEvent(event);
}

void CNavButtonFold::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  // The theme is opened at painting time and tried again on later paints while the handle is
  // empty. If the theme draws nothing, the classic frame and arrow below take over.
  if (m_theme.IsEmpty() && QueryAppThemed()) m_theme.Open(this, QStringLiteral("SCROLLBAR"));
  // Arrow-button states: 1-4 up, 5-8 down.
  const int state = ThemeState(*this, m_bHot) + (m_bFolded ? 4 : 0);
  if (m_theme.DrawBackground(p, 1, state, r)) return;
  DrawClassicFrame(p, r.adjusted(0, 0, -1, -1), isDown(), m_bHot);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
  const QPointF c = QRectF(r).center() + (isDown() ? QPointF(1, 1) : QPointF(0, 0));
  // For the 17-pixel button made in Create this is 4.25, so the arrow is 8.5 pixels wide and 4.25
  // high around the centre.
  const double s = r.width() / 4.0;
  QPolygonF arrow;
  if (m_bFolded)
    arrow << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2) << QPointF(c.x(), c.y() + s / 2);
  else
    arrow << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2) << QPointF(c.x(), c.y() - s / 2);
  p.drawPolygon(arrow);
}

CNavButtonClose::CNavButtonClose(QWidget* parent) : QAbstractButton(parent) {
  setMouseTracking(true);
  orv::SetControlId(this, nav::ID_NAV_CLOSE);
}

void CNavButtonClose::mouseMoveEvent(QMouseEvent* event) {
  orv::OnThemedButtonMouseMove(this, m_bHot);
  QAbstractButton::mouseMoveEvent(event);
}

void CNavButtonClose::leaveEvent(QEvent* event) {
  orv::OnThemedButtonMouseLeave(this, m_bHot);
  QAbstractButton::leaveEvent(event);
}

void CNavButtonClose::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  if (m_theme.IsEmpty() && QueryAppThemed()) m_theme.Open(this, QStringLiteral("WINDOW"));
  if (m_theme.DrawBackground(p, 19, ThemeState(*this, m_bHot), r)) return;
  DrawClassicFrame(p, r.adjusted(0, 0, -1, -1), isDown(), m_bHot);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(isEnabled() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80), 1.6));
  // The uneven insets centre the cross on the classic frame, which is one pixel smaller than the
  // widget: at 17 pixels the cross runs from 4.5 to 11.5. A pressed button shifts it by one pixel.
  const QRectF x = QRectF(r).adjusted(4.5, 4.5, -5.5, -5.5).translated(isDown() ? QPointF(1, 1) : QPointF(0, 0));
  p.drawLine(x.topLeft(), x.bottomRight());
  p.drawLine(x.topRight(), x.bottomLeft());
}

// ---- the pane ----

CNavDialog::CNavDialog(CNavView* view) : m_pView(view) {
  // Tells Qt not to clear the background first, so paintEvent has to cover every pixel of the
  // widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Both buttons are also Qt children of the pane. Deleting them here takes them off its child list,
// so the base destructor does not delete them again. The pointers are null if Create never ran.
CNavDialog::~CNavDialog() {
  delete m_pFold;
  delete m_pClose;
}

void CNavDialog::SetPaneInfo(const QString& title, int dialogId, bool oneLineTitle) {
  m_strTitle = title;
  m_nDialogId = dialogId;
  m_bOneLineTitle = oneLineTitle;
}

void CNavDialog::Create(QWidget* parent) {
  setParent(parent);
  const std::vector<ButtonDef> buttons = Template();
  // With three buttons the height is NavDuY(78) = 127 pixels, and the width is NavDuX(128) = 192.
  const int count = static_cast<int>(buttons.size());
  // Template: 128 units wide, buttons 116 x 15 at x = 5 from y = 20, 18 apart.
  resize(NavDuX(128), NavDuY(20 + 18 * count + 4));
  for (int i = 0; i < count; ++i) {
    auto* b = new CGDIPNavButton(this, QString::fromLatin1(buttons[static_cast<std::size_t>(i)].text));
    b->SetControlId(buttons[static_cast<std::size_t>(i)].id);
    b->setGeometry(NavDuX(5), NavDuY(20 + 18 * i), NavDuX(116), NavDuY(15));
    connect(b, &CGDIPNavButton::command, this, [this](int id) { OnPageButton(id); });
  }
  // Overrides can already find page buttons with Button(), but the header geometry, the button ids
  // and the fold and close buttons do not exist yet.
  OnInitDialog();

  // What the first paint takes: the unfolded size, the header geometry and
  // the ids of the controls inside the pane; then the header's two buttons.
  m_bFirstPaint = true;
  m_rcClient = rect();
  // QRect::right() is the last pixel inside, so one is added to get the edge: 192 for a pane 192
  // pixels wide.
  if (m_nHeaderRight == -1) m_nHeaderRight = m_rcClient.right() + 1;
  const int right = m_nHeaderRight, top = m_rcClient.top(), left = m_rcClient.left();
  // A QRect made from two points includes both corners, hence the -1 terms; each button is 17 x
  // 17. In a pane 192 wide, fold covers x 147 to 163 and close 167 to 183, which leaves the title
  // 147 - 8 - 5 = 134 pixels.
  m_rcFold = QRect(QPoint(right - 45, top + 6), QPoint(right - 28 - 1, top + 23 - 1));
  m_rcClose = QRect(QPoint(right - 25, top + 6), QPoint(right - 8 - 1, top + 23 - 1));
  m_rcHeader = QRectF(left, top, right - left, m_nHeaderHeight);
  // The title keeps clear of the outline's corner and of the fold button.
  m_rcTitle = QRectF(left + 5, top + 2, std::max(0, m_rcFold.left() - kTitleClearance - (left + 5)),
                     m_nHeaderHeight - 4);
  // The ids are collected before the fold and close buttons are made. Otherwise folding would hide
  // those two as well, and the pane could not be opened again. Children without an id, or not
  // fully inside the pane, are left out and stay untouched by folding.
  m_buttonIds.clear();
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (rect().contains(child->geometry()) && orv::ControlId(child) != 0) m_buttonIds.push_back(orv::ControlId(child));

  m_pFold = new CNavButtonFold(this);
  m_pFold->setGeometry(m_rcFold);
  connect(m_pFold, &QAbstractButton::clicked, this, [this] { OnFoldToggle(); });
  m_pClose = new CNavButtonClose(this);
  m_pClose->setGeometry(m_rcClose);
  connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnClosePane(); });
  m_pFold->show();
  m_pClose->show();
}

void CNavDialog::UpdateButtons(int, int, int) {}

// Searches direct children only and returns null for an unknown id; EnableButton, SetInactive and
// SetPlusMarks rely on this to skip ids the pane does not have.
CGDIPNavButton* CNavDialog::Button(int id) const {
  for (CGDIPNavButton* b : findChildren<CGDIPNavButton*>(Qt::FindDirectChildrenOnly))
    if (b->ControlId() == id) return b;
  return nullptr;
}

int CNavDialog::GetShownPageId() const {
  CNavHost* host = m_pView ? m_pView->GetHost() : nullptr;
  return host ? host->GetShownPageId() : nav::kNoPage;
}

void CNavDialog::ShowPage(int pageId, int arg) {
  if (CNavHost* host = m_pView ? m_pView->GetHost() : nullptr) host->ShowPage(pageId, arg);
}

CConfigDoc* CNavDialog::Doc() const { return m_pView ? m_pView->GetConfigDoc() : nullptr; }

bool CNavDialog::IsBusy() const {
  CNavHost* host = m_pView ? m_pView->GetHost() : nullptr;
  return host && host->IsLinkBusy();
}

// The comparison keeps a pane from closing a page that belongs to another button.
void CNavDialog::ClosePage(int id) {
  if (GetShownPageId() == id) ShowPage(nav::kNoPage, 0);
}

void CNavDialog::EnableButton(int id, bool enable) {
  if (CGDIPNavButton* b = Button(id)) b->setEnabled(enable);
}

// Sets only the greyed look and leaves the widget enabled, so clicks still arrive. It repaints
// only on a change, which makes repeated calls cheap.
void CNavDialog::SetInactive(int id, bool inactive) {
  if (CGDIPNavButton* b = Button(id); b && b->m_bGreyed != inactive) {
    b->m_bGreyed = inactive;
    b->update();
  }
}

// Requests no repaint, so a call made after the pane is on screen shows only at the next paint.
void CNavDialog::SetPlusMarks(std::initializer_list<int> ids) {
  for (int id : ids)
    if (CGDIPNavButton* b = Button(id)) b->m_bPlusMarker = true;
}

// The link state is read once, so all listed buttons get the same answer. Going idle enables the
// buttons again but does not reopen a page closed while busy.
void CNavDialog::EnableWhenIdle(std::initializer_list<int> ids) {
  const bool busy = IsBusy();
  for (int id : ids) {
    EnableButton(id, !busy);
    if (busy) ClosePage(id);
  }
}

// The page is switched first, so that the repaints of this pane, its children and the other panes
// see the new shown page.
void CNavDialog::OnPageButton(int id) {
  ShowPage(id, 0);
  update();
  for (QWidget* child : findChildren<QWidget*>()) child->update();
  if (m_pView) m_pView->RepaintOtherNavPanes(this);
}

void CNavDialog::OnClosePane() {
  if (m_pView) m_pView->CloseNavPane(m_nDialogId);
}

void CNavDialog::OnFoldToggle() {
  m_bFolded = !m_bFolded;
  if (m_pFold) m_pFold->SetFolded(m_bFolded);
  // Comes from the size recorded in Create, because height() is only the header's while the pane
  // is folded.
  const int unfolded = m_rcClient.height();
  resize(width(), m_bFolded ? m_nHeaderHeight : unfolded);
  for (int id : m_buttonIds)
    if (QWidget* w = orv::FindControl(this, id)) w->setVisible(!m_bFolded);

  if (QWidget* parent = parentWidget()) {
    // Folding a pane 127 pixels high moves the panes below it up by 127 - 30 = 97 pixels, and
    // unfolding moves them down by the same amount. Only visible sibling panes that start lower
    // and share some horizontal range move; side-by-side columns keep their places.
    const int shift = (unfolded - m_nHeaderHeight) * (m_bFolded ? -1 : 1);
    for (QWidget* other : parent->findChildren<CNavDialog*>(Qt::FindDirectChildrenOnly)) {
      if (other == this || other->isHidden()) continue;
      const bool below = other->y() > y();
      const bool overlaps = other->x() < x() + width() && x() < other->x() + other->width();
      if (below && overlaps) other->move(other->x(), other->y() + shift);
    }
    parent->update();
  }
}

// Help opens even when no control is hit, with the general topic and id 1. A page button without a
// topic of its own gives the same result, and the visibility test skips buttons hidden by folding.
unsigned CNavDialog::OnHelpHitTest(QPoint point) {
  const std::string base = CPrefs::GetHelpFilePath() + "::/definitions/";
  int id = 1;
  std::string topic = "config_navigation.htm";
  if (m_pFold && m_pFold->geometry().contains(point)) {
    id = nav::ID_NAV_FOLD;
    topic = "config_navigation.htm#Toggle";
  } else if (m_pClose && m_pClose->geometry().contains(point)) {
    id = nav::ID_NAV_CLOSE;
    topic = "config_navigation.htm#Close";
  } else {
    for (const ButtonDef& def : Template()) {
      CGDIPNavButton* b = Button(def.id);
      if (b && b->isVisible() && b->geometry().contains(point) && def.topic && *def.topic) {
        id = def.id;
        topic = def.topic;
        break;
      }
    }
  }
  orv::HtmlHelp(base + topic);
  return static_cast<unsigned>(id);
}

void CNavDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // What is outside the rounded pane shows the view's black.
  p.fillRect(rect(), Qt::black);

  const QRectF body = m_bFolded ? m_rcHeader : QRectF(rect());
  // The half-pixel inset puts the one-pixel outline on pixel centres, so straight edges stay sharp
  // under antialiasing.
  const QRectF outline = body.adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath pane;
  pane.addRoundedRect(outline, 10, 10);
  p.fillPath(pane, Qt::black);

  // Header band: rounded at the top (all round when folded).
  QPainterPath header;
  if (m_bFolded) {
    header = pane;
  } else {
    QPainterPath top;
    // Made 10 pixels taller than the header so that its lower rounded corners fall below the band;
    // the intersection cuts them off and leaves a straight lower edge.
    top.addRoundedRect(QRectF(outline.left(), outline.top(), outline.width(), m_nHeaderHeight + 10), 10, 10);
    QPainterPath band;
    band.addRect(QRectF(outline.left(), outline.top(), outline.width(), m_nHeaderHeight));
    header = top.intersected(band);
  }
  QLinearGradient gradient(m_rcHeader.topLeft(), m_rcHeader.bottomLeft());
  gradient.setColorAt(0, QColor(0, 0, 0, 231));
  gradient.setColorAt(1, QColor(0, 0, 0, 255));
  p.fillPath(header, gradient);

  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(pane);

  // Title.
  p.setPen(orv::FromArgb(m_clrTitle));
  for (const orv::ShownText& line : ShownTexts()) {
    p.setFont(line.font);
    p.drawText(line.box, line.flags, line.text);
  }
}

// Needs the title box from Create. The title is measured at 12 points first; only if it is wider
// than the box does LayoutNavTitle drop to 10 points and perhaps split it. paintEvent draws this
// same list, so the reported text and boxes match the painted ones.
std::vector<orv::ShownText> CNavDialog::ShownTexts() const {
  const QFont big = orv::ArialBlackFont(12, true);
  const bool twoLines = QFontMetricsF(big).horizontalAdvance(m_strTitle) > m_rcTitle.width();
  const NavTitleLayout layout = LayoutNavTitle(m_strTitle, m_bOneLineTitle, twoLines);
  const NavTitlePlacement place = PlaceNavTitle(layout, m_rcTitle);
  const QFont font = orv::ArialBlackFont(place.points, true);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter;
  std::vector<orv::ShownText> lines{{layout.first, place.first, font, flags, "title", {}}};
  if (!layout.second.isEmpty()) lines.push_back({layout.second, place.second, font, flags, "title's second line", {}});
  return lines;
}
