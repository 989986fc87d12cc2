/*
 * Shows a cell's full text in a pop-up and passes input on to the windows beneath. Show measures
 * the text, places the window, converts the hover rectangle to the tip's coordinates and grabs the
 * mouse, so later mouse events arrive here first. A move out of that rectangle, a press or a key
 * hides the tip, and a copy of the event is then posted to the window it was meant for.
 */
#include "controls/grid/titletip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include "platform/core/text.h"
#include "platform/qt/qtcolors.h"

namespace {
constexpr orv::COLORREF kDefaultColor = 0xFF000000u;
}

CTitleTip::CTitleTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, moves with no button held would not arrive and the pointer's leaving would
  // go unnoticed.
  setMouseTracking(true);
  m_doubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  m_clock.start();
}

CTitleTip::~CTitleTip() = default;

bool CTitleTip::Create(QWidget* parent) {
  // After a success, later calls keep the first parent, whatever they pass.
  if (m_created) return true;
  m_parent = parent;
  if (!parent) return false;
  m_created = true;
  return true;
}

void CTitleTip::Show(const QRect& titleRect, const std::string& text, int xOffset, const QRect* hoverRect,
                     const QFont* font, orv::COLORREF textColor, orv::COLORREF backColor) {
  if (!m_created && !Create(m_parent)) return;
  if (titleRect.isEmpty() || isVisible() || !m_parent) return;
  // No widget has the focus while another program is active, for instance; no tip pops up then.
  if (!QApplication::focusWidget()) return;

  m_shown = QStringLiteral(" ") + orv::FromAnsi(text) + QStringLiteral(" ");
  m_font = font ? *font : m_parent->font();
  const int width = QFontMetrics(m_font).horizontalAdvance(m_shown);

  const QRect screenTitle(m_parent->mapToGlobal(titleRect.topLeft()), titleRect.size());
  // The added spaces count towards the width. With a title 80 wide at left 100 (right is 179) and
  // an offset of 4, text up to 67 pixels wide counts as fitting.
  if (screenTitle.left() + xOffset + width + xOffset <= screenTitle.right() - xOffset) return;  // it fits

  setGeometry(screenTitle.left() + xOffset, screenTitle.top(), width + xOffset, titleRect.height());
  const QRect hoverInParent = (hoverRect ? *hoverRect : titleRect).adjusted(0, 0, 1, 1);
  // Needs the position set by setGeometry above. With equal rectangles and an offset of 4, the
  // hover area starts at x = -4, left of the tip itself.
  m_hover = QRect(hoverInParent.topLeft() + m_parent->mapToGlobal(QPoint(0, 0)) - pos(), hoverInParent.size());
  const QPalette& pal = QApplication::palette();
  m_back = backColor != kDefaultColor ? orv::FromColorRef(backColor) : pal.color(QPalette::ToolTipBase);
  m_textColor = textColor != kDefaultColor ? orv::FromColorRef(textColor) : pal.color(QPalette::ToolTipText);
  show();
  raise();
  grabMouse();
}

bool CTitleTip::Hide() {
  if (!m_created) return false;
  // Releases only the tip's own grab, leaving one held by another widget alone.
  if (QWidget::mouseGrabber() == this) releaseMouse();
  hide();
  return true;
}

void CTitleTip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_back);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(m_font);
  painter.setPen(m_textColor);
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_shown);
}

QWidget* CTitleTip::WindowUnder(const QPoint& global) const {
  QWidget* under = QApplication::widgetAt(global);
  if (under == this) under = m_parent;
  return under;
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event) {
  const QPoint local = event->position().toPoint();
  if (m_hover.contains(local)) return;
  const QPoint global = mapToGlobal(local);
  // Hiding comes before the lookup, so that the grab is gone and widgetAt can find what lay
  // beneath the tip.
  Hide();
  QWidget* under = WindowUnder(global);
  if (!under) return;
  const QPointF target = under->mapFromGlobal(QPointF(global));
  // The event queue takes ownership of the posted event and deletes it after delivery.
  QCoreApplication::postEvent(under, new QMouseEvent(QEvent::MouseMove, target, QPointF(global), Qt::NoButton,
                                                     event->buttons(), event->modifiers()));
}

void CTitleTip::ForwardPress(QMouseEvent* event) {
  bool doubleClick = false;
  if (event->button() == Qt::LeftButton) {
    const qint64 now = m_clock.elapsed();
    // Posted presses bypass Qt's own double-click detection, so the tip times them itself; -1
    // means no left press yet. With an interval of 500 ms, presses at 1000 and 1400 make a double
    // click.
    doubleClick = m_lastLeftPress >= 0 && now - m_lastLeftPress <= m_doubleClickTime;
    m_lastLeftPress = now;
  }
  const QPoint global = mapToGlobal(event->position().toPoint());
  Hide();
  QWidget* under = WindowUnder(global);
  if (!under) return;
  const QPointF target = under->mapFromGlobal(QPointF(global));
  const QEvent::Type type = doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
  QCoreApplication::postEvent(under, new QMouseEvent(type, target, QPointF(global), event->button(),
                                                     event->buttons(), event->modifiers()));
}

bool CTitleTip::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      Hide();
      // Keys go to the parent, wherever the pointer is; the guarded pointer is null once the
      // parent is destroyed.
      if (m_parent)
        QCoreApplication::postEvent(m_parent, new QKeyEvent(key->type(), key->key(), key->modifiers(), key->text(),
                                                            key->isAutoRepeat(), key->count()));
      return true;
    }
    case QEvent::MouseButtonPress:
    // Qt's own double click is treated as a plain press too, since ForwardPress decides the type
    // from its clock.
    case QEvent::MouseButtonDblClick:
      ForwardPress(static_cast<QMouseEvent*>(event));
      return true;
    default: return QWidget::event(event);
  }
}
