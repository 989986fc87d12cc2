/*
 * Draws themed control parts by translating a class name, part number and state number into QStyle
 * primitives, with hand-drawn classic shapes as the alternative. A control asks QueryAppThemed,
 * opens a handle and calls DrawBackground; a false result tells it to use the classic functions.
 * The themed answer comes from a process-wide override if one is set, otherwise from a binding
 * made once. A handle holds just a class name and a guarded widget pointer, so opening and closing
 * it acquires no system resource.
 */
#include "controls/widgets/theme_handle.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>

namespace {

// Empty means no override, so the style binding decides.
std::optional<bool> g_override;

// The binding to the system look: made once, when an application with a
// style exists; a missing one is asked again later, never cached as absent
// before the application is up.
struct StyleBinding {
  bool tried = false;
  bool available = false;
};

StyleBinding& Binding() {
  static StyleBinding b;
  // The cast fails while there is no application object or only a non-widget one. `tried` then
  // stays false and the next call asks again; after the first success the answer is fixed.
  if (!b.tried && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    b.tried = true;
    b.available = QApplication::style() != nullptr;
  }
  return b;
}

// A widget may carry its own style, so it is preferred over the application's.
QStyle* Style(const QWidget* w) { return w ? w->style() : QApplication::style(); }

// Names are kept in upper case because Open converts the requested name before comparing.
const QStringList& KnownClasses() {
  static const QStringList k = {QStringLiteral("BUTTON"), QStringLiteral("SCROLLBAR"), QStringLiteral("EDIT"),
                                QStringLiteral("COMBOBOX"), QStringLiteral("TRACKBAR"), QStringLiteral("WINDOW")};
  return k;
}

// Normal / hot / pressed / disabled of a four-state group (index 0..3).
void ApplyFourStates(QStyleOption& opt, int sub) {
  // This assigns the state rather than adding to it, so callers must set further flags afterwards.
  opt.state = QStyle::State_Raised;
  if (sub != 3) opt.state |= QStyle::State_Enabled;
  if (sub == 1) opt.state |= QStyle::State_MouseOver;
  if (sub == 2) opt.state |= QStyle::State_Sunken;
}

void DrawArrowButton(QPainter& p, const QWidget* w, const QRect& r, QStyle::PrimitiveElement arrow, int sub) {
  QStyleOptionButton panel;
  panel.rect = r;
  panel.palette = w ? w->palette() : QApplication::palette();
  ApplyFourStates(panel, sub);
  QStyle* style = Style(w);
  style->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, &p, w);
  // The arrow reuses the panel's palette and state flags, so both show the same hover, pressed or
  // disabled look.
  QStyleOption a = panel;
  // Leaves a 2-pixel rim of the panel visible: a 17 x 17 button gets a 13 x 13 arrow area.
  a.rect = r.adjusted(2, 2, -2, -2);
  style->drawPrimitive(arrow, &a, &p, w);
}

}  // namespace

bool ThemeHandle::Open(QWidget* window, const QString& classList) {
  // Closing first means a failed Open leaves the handle empty rather than holding the former
  // class.
  Close();
  if (!QueryAppThemed()) return false;
  const auto names = classList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& name : names) {
    // Case and surrounding spaces do not matter: "foo; button" skips the unknown name and opens
    // BUTTON.
    const QString upper = name.trimmed().toUpper();
    if (KnownClasses().contains(upper)) {
      m_class = upper;
      m_window = window;
      return true;
    }
  }
  return false;
}

void ThemeHandle::Close() {
  m_class.clear();
  m_window = nullptr;
}

bool ThemeHandle::DrawBackground(QPainter& p, int part, int state, const QRect& rect, const QRect* clip) const {
  if (IsEmpty()) return false;
  // The pointer turns null if the widget is destroyed. The handle still counts as held, and
  // drawing falls back to the application's style and palette.
  const QWidget* w = m_window.data();
  QStyle* style = Style(w);
  if (!style) return false;
  // Paired with the restore at the end, so clip, pen and render hint changes do not leak to the
  // caller. Branches must not return early.
  p.save();
  // Intersecting keeps whatever clip the caller had already set.
  if (clip) p.setClipRect(*clip, Qt::IntersectClip);
  bool done = true;
  const QPalette pal = w ? w->palette() : QApplication::palette();

  if (m_class == QLatin1String("BUTTON") && part == 3 && state >= 1 && state <= 8) {
    QStyleOptionButton opt;
    opt.rect = rect;
    opt.palette = pal;
    // Both groups of four share one mapping: state 7 gives 6 % 4 = 2, pressed, and being at least
    // 5 it is also checked.
    ApplyFourStates(opt, (state - 1) % 4);
    opt.state &= ~QStyle::State_Raised;
    opt.state |= state >= 5 ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, w);
  } else if (m_class == QLatin1String("SCROLLBAR") && part == 1 && state >= 1 && state <= 16) {
    static const QStyle::PrimitiveElement arrows[4] = {QStyle::PE_IndicatorArrowUp, QStyle::PE_IndicatorArrowDown,
                                                       QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
    // The quotient picks the direction and the remainder the look. State 14 gives 13 / 4 = 3,
    // right, and 13 % 4 = 1, hot.
    DrawArrowButton(p, w, rect, arrows[(state - 1) / 4], (state - 1) % 4);
  } else if (m_class == QLatin1String("EDIT") && part == 1 && state >= 1 && state <= 6) {
    QStyleOptionFrame opt;
    opt.rect = rect;
    opt.palette = pal;
    opt.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, w);
    opt.state = QStyle::State_Sunken;
    if (state != 4) opt.state |= QStyle::State_Enabled;
    if (state == 2) opt.state |= QStyle::State_MouseOver;
    // Selected and focused fields look the same here, as both only set the focus flag.
    if (state == 3 || state == 5) opt.state |= QStyle::State_HasFocus;
    if (state == 6) opt.state |= QStyle::State_ReadOnly;
    style->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, w);
  } else if (m_class == QLatin1String("COMBOBOX") && part == 1 && state >= 1 && state <= 4) {
    DrawArrowButton(p, w, rect, QStyle::PE_IndicatorArrowDown, state - 1);
  } else if (m_class == QLatin1String("TRACKBAR") && (part == 1 || part == 3) && state >= 1 && state <= 5) {
    QStyleOptionButton opt;
    opt.rect = rect;
    opt.palette = pal;
    // Focused comes before disabled in this class, so the plain state - 1 fits only states 1 to 3.
    // State 5 becomes index 3, disabled, and state 4 is drawn as normal.
    ApplyFourStates(opt, state == 5 ? 3 : (state == 4 ? 0 : state - 1));
    if (part == 1) {
      opt.state |= QStyle::State_Sunken;
      style->drawPrimitive(QStyle::PE_Frame, &opt, &p, w);
    } else {
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, w);
    }
  } else if (m_class == QLatin1String("WINDOW") && part == 19 && state >= 1 && state <= 4) {
    QStyleOptionButton opt;
    opt.rect = rect;
    opt.palette = pal;
    ApplyFourStates(opt, state - 1);
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(state == 4 ? pal.color(QPalette::Disabled, QPalette::ButtonText) : pal.color(QPalette::ButtonText),
                  1.5));
    // Insets of 30 percent leave the middle 40 percent for the cross: a 20-pixel button gets one 8
    // pixels wide.
    const QRectF x = QRectF(rect).adjusted(rect.width() * 0.3, rect.height() * 0.3, -rect.width() * 0.3,
                                           -rect.height() * 0.3);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
  } else {
    // Nothing has been painted for an unknown combination, so the caller can draw its classic form
    // on untouched pixels.
    done = false;
  }
  p.restore();
  return done;
}

bool QueryAppThemed() {
  // The override is read first, so while it is set the binding is not consulted.
  if (g_override) return *g_override;
  return Binding().available;
}

namespace orv {

// Only stores the answer. Held handles stay open and no widget is repainted, so a visible change
// waits for the next paint.
void SetVisualStylesOverride(std::optional<bool> themed) { g_override = themed; }

void DrawClassicCheckBox(QPainter& p, const QRect& box, bool checked, bool pushed, bool inactive, bool hot) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // A 1-pixel outline drawn by drawRect extends one pixel past the rectangle's width and height.
  // Shrinking by one keeps it inside the box.
  const QRect r = box.adjusted(0, 0, -1, -1);
  p.fillRect(box, (pushed || inactive) ? QColor(0xC0, 0xC0, 0xC0) : Qt::white);
  p.setPen(hot ? QColor(0x33, 0x33, 0x99) : QColor(0x80, 0x80, 0x80));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  if (checked) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(inactive ? QColor(0x80, 0x80, 0x80) : Qt::black, 2));
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    // The tick scales with the box. At the origin with 13 x 13 pixels it runs from (2.86, 6.5)
    // down to (5.46, 9.36) and up to (10.14, 3.64).
    const QPointF pts[3] = {{x + w * 0.22, y + h * 0.50}, {x + w * 0.42, y + h * 0.72}, {x + w * 0.78, y + h * 0.28}};
    p.drawPolyline(pts, 3);
  }
  p.restore();
}

void DrawClassicScrollArrow(QPainter& p, const QRect& rect, bool left, bool pushed, bool inactive, bool hot) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Hover lightens the face only while the button is not pushed.
  p.fillRect(rect, hot && !pushed ? QColor(0xF8, 0xF8, 0xF8) : QColor(0xF0, 0xF0, 0xF0));
  const QRect r = rect.adjusted(0, 0, -1, -1);
  if (pushed) {
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r);
  } else {
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The dark edges are drawn after the light ones and so own the corners they share, giving a
    // raised look.
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  // The arrow moves one pixel right and down while pushed, so it appears to sink with the button.
  const QPointF c = QRectF(rect).center() + (pushed ? QPointF(1, 1) : QPointF(0, 0));
  // `s` is half the arrow's height and also its full width. A 17 x 17 button gives 4.25, so the
  // triangle is 4.25 wide and 8.5 high; the floor of 2 keeps it visible on tiny buttons.
  const double s = std::max(2.0, std::min(rect.width(), rect.height()) / 4.0);
  QPolygonF tri;
  if (left)
    tri << QPointF(c.x() - s / 2, c.y()) << QPointF(c.x() + s / 2, c.y() - s) << QPointF(c.x() + s / 2, c.y() + s);
  else
    tri << QPointF(c.x() + s / 2, c.y()) << QPointF(c.x() - s / 2, c.y() - s) << QPointF(c.x() - s / 2, c.y() + s);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(inactive ? QColor(0xA0, 0xA0, 0xA0) : Qt::black);
  p.drawPolygon(tri);
  p.restore();
}

void OnThemedButtonMouseMove(QWidget* button, bool& hot) {
  // `hot` belongs to the caller and persists between calls, so repeated moves cause no further
  // repaints.
  if (hot) return;
  hot = true;
  if (button) button->update();
}

// Repaints even if `hot` was already false; a null button only has its flag cleared.
void OnThemedButtonMouseLeave(QWidget* button, bool& hot) {
  hot = false;
  if (button) button->update();
}

}  // namespace orv
