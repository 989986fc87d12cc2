#pragma once
// Rendering and input helpers of the widget tests.

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <functional>

namespace wt {

// A plain black window to hold widgets under test.
inline QWidget* MakeBlackHost(int w, int h) {
  auto* host = new QWidget;
  host->setAutoFillBackground(true);
  QPalette pal = host->palette();
  pal.setColor(QPalette::Window, Qt::black);
  host->setPalette(pal);
  host->resize(w, h);
  return host;
}

inline QImage Render(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

inline int CountPixels(const QImage& img, const QRect& area, const std::function<bool(QRgb)>& pred) {
  int n = 0;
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
  QRect box;
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (pred(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

inline bool IsWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }
inline bool IsRedGlow(QRgb c) { return qRed(c) > 60 && qGreen(c) < qRed(c) / 3 && qBlue(c) < qRed(c) / 3; }
inline bool IsPureRed(QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }

inline void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
  if (at.x() < 0) at = w->rect().center();
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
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
