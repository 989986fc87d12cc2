#include "controls/grid/gridtableparts.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

QFont TableGridFont(int height) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(QFont::Normal);
  // A Windows request by cell height: Arial's ascent and descent together
  // are 2288/2048 of its em.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 2048.0 / 2288.0))));
  return font;
}

void DrawOperatingLens(QPainter& painter, const QImage& picture, float x, float y, float radius) {
  if (!(radius > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRectF box(x - radius, y - radius, 2 * radius, 2 * radius);
  QPainterPath circle;
  circle.addEllipse(box);
  const QPen rim(LensRimColor(), 2);

  painter.strokePath(circle, rim);
  painter.setClipPath(circle, Qt::ReplaceClip);
  if (!picture.isNull()) {
    // The picture drawn over (-0.1x, -0.1y, 1.1 width, 1.1 height): a point
    // t of the lens shows the picture at (t + 0.1 c) / 1.1, c the centre.
    const qreal ratio = picture.devicePixelRatio();
    const QRectF source(((box.left() + 0.1 * x) / 1.1) * ratio, ((box.top() + 0.1 * y) / 1.1) * ratio,
                        box.width() / 1.1 * ratio, box.height() / 1.1 * ratio);
    painter.drawImage(box, picture, source);
  }
  QRadialGradient gradient(QPointF(x, y), radius);
  gradient.setColorAt(0.0, MarkerCentreColor());
  gradient.setColorAt(1.0, MarkerEdgeColor());
  painter.fillPath(circle, gradient);
  painter.strokePath(circle, rim);
  painter.restore();
}
