/*
 * Draws widgets into images, sends them synthetic input and counts or bounds the pixels a
 * predicate accepts, so that a test can check both look and behaviour. Input goes through
 * sendEvent, so the widget has handled it when the helper returns, while repaints it asks for with
 * update() wait until ProcessEvents runs.
 */
#pragma once
// Rendering and input helpers of the widget tests.

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <functional>

namespace wt {

// A plain black window to hold widgets under test.
inline QWidget* MakeBlackHost(int w, int h) {
  auto* host = new QWidget;
  // Without this flag a plain QWidget doesn't fill itself with the palette's Window colour. The
  // host has no parent, so the caller owns it.
  host->setAutoFillBackground(true);
  QPalette pal = host->palette();
  pal.setColor(QPalette::Window, Qt::black);
  host->setPalette(pal);
  host->resize(w, h);
  return host;
}

// Paint events a widget gets while it lives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    // False passes the event on, so the widget still paints while being counted.
    return false;
  }
};

// Runs what is posted, the widgets' paints among it.
inline void ProcessEvents() {
  // Several rounds, because handling one event can post another.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// grab() also draws a widget that was never shown. The fixed format lets two renderings be
// compared with ==.
inline QImage Render(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

inline int CountPixels(const QImage& img, const QRect& area, const std::function<bool(QRgb)>& pred) {
  int n = 0;
  // Clipping keeps pixel() inside the image; an area wholly outside gives an empty rectangle and a
  // count of 0.
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (pred(img.pixel(x, y))) ++n;
  return n;
}
inline int CountPixels(const QImage& img, const std::function<bool(QRgb)>& pred) {
  return CountPixels(img, img.rect(), pred);
}

// The bounding box of the pixels that match.
inline QRect BoundingBox(const QImage& img, const QRect& area, const std::function<bool(QRgb)>& pred) {
  // Starts null, so the first match becomes the box and no match returns a null rectangle. Matches
  // at (3,2) and (5,4) give x 3, y 2, size 3 by 3.
  QRect box;
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (pred(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

inline bool IsWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }
// Integer division sets the limit: with red 90, green 29 passes and 30 doesn't.
inline bool IsRedGlow(QRgb c) { return qRed(c) > 60 && qGreen(c) < qRed(c) / 3 && qBlue(c) < qRed(c) / 3; }
inline bool IsPureRed(QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }

inline void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
  // A negative x selects the centre, whatever y is.
  if (at.x() < 0) at = w->rect().center();
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

// A mouse event of `type` at `at` (a move carries no button).
inline void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // A move reports `button` as held, so the default is a drag; pass Qt::NoButton for a hover.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent ev(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons, mods);
  QCoreApplication::sendEvent(w, &ev);
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QCoreApplication::sendEvent(w, &press);
}

// The build's screenshots folder (beside CMakeCache.txt).
inline QString ScreenshotFolder() {
  QDir dir(QCoreApplication::applicationDirPath());
  // Climbs from the executable's folder; at the root cdUp() fails and the temporary folder is used
  // instead.
  while (!dir.exists(QStringLiteral("CMakeCache.txt")))
    if (!dir.cdUp()) return QDir::tempPath();
  return dir.filePath(QStringLiteral("screenshots"));
}

inline void Enter(QWidget* w, QPoint at = QPoint(2, 2)) {
  const QPointF local(at);
  QEnterEvent ev{local, local, QPointF(w->mapToGlobal(at))};
  QCoreApplication::sendEvent(w, &ev);
}

inline void Leave(QWidget* w) {
  QEvent ev(QEvent::Leave);
  QCoreApplication::sendEvent(w, &ev);
}

}  // namespace wt
