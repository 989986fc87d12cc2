/*
 * Fills a held bitmap from the program's resources or from raw bytes, and blurs a text glow
 * directly on a painter's surface. Loading tries a picture drawn in code first, then a resource
 * file whose bytes go through the same decoder as raw bytes. Each load empties the object first,
 * so a failed one leaves nothing of the earlier picture.
 */
#include "controls/widgets/gdip_bitmap.h"

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/widgets/gdip_buffer.h"
#include "controls/widgets/widget_artwork.h"
#include "platform/qt/qtcolors.h"

// ---------------------------------------------------------------- resources

void CGDIPBitmapResource::Release() {
  m_bitmap = QImage();
  m_memory.clear();
}

bool CGDIPBitmapResource::LoadImageBytes(const QByteArray& bytes) {
  Release();
  if (bytes.isEmpty()) return false;
  // The pointer and size constructor makes a deep copy, so the kept bytes do not depend on the
  // caller's buffer.
  m_memory = QByteArray(bytes.constData(), bytes.size());
  QImage decoded;
  if (!decoded.loadFromData(m_memory) || decoded.isNull()) {
    Release();
    return false;
  }
  m_bitmap = decoded;
  return true;
}

bool CGDIPBitmapResource::LoadResourceImage(int id, const char* type, const void* module) {
  (void)module;
  Release();
  const QImage drawn = orv::LoadBitmapResource(id);
  if (!drawn.isNull()) {
    m_bitmap = drawn;
    return true;
  }
  // Resource paths are case-sensitive: id 607 with the default "PNG" gives ":/images/607.png".
  const QString suffix = QString::fromLatin1(type ? type : "").toLower();
  QFile file(QStringLiteral(":/images/%1.%2").arg(id).arg(suffix));
  if (!file.open(QIODevice::ReadOnly)) return false;
  return LoadImageBytes(file.readAll());
}

// ---------------------------------------------------------------- glow in place

void DrawGlowTextInPlace(QPainter& g, const QRectF& layoutRect, QImage& bitmap, const QString& text, int length,
                         const QFont& font, Qt::Alignment format, orv::ARGB colour, double radius, int passes) {
  const QString s = length < 0 ? text : text.left(length);
  g.save();
  g.setFont(font);
  g.setPen(orv::FromArgb(colour));
  // Sixteen steps of 22.5 degrees close the circle; with radius 2, k = 4 stamps the text 2 units
  // lower.
  for (int k = 0; k < 16; ++k) {
    const double a = k * 22.5 * M_PI / 180.0;
    g.drawText(layoutRect.translated(radius * std::cos(a), radius * std::sin(a)), static_cast<int>(format), s);
  }
  g.restore();
  if (passes <= 0 || bitmap.isNull()) return;

  // The blur reads and writes the surface's own pixels: a copy of the part it
  // touches (one pixel around) is blurred and put back in place.
  const QPointF origin = g.worldTransform().map(layoutRect.topLeft());
  if (!std::isfinite(origin.x()) || !std::isfinite(origin.y())) return;
  const QRect limit(static_cast<int>(origin.x()), static_cast<int>(origin.y()), static_cast<int>(layoutRect.width()),
                    static_cast<int>(layoutRect.height()));
  // BlurBitmap changes the pixels one right of and below its rectangle: a limit over x 10 to 29
  // changes 11 to 30. The extra edge pixels supply neighbours, and local shifts the limit into the
  // copy.
  const QRect touched = limit.adjusted(0, 0, 2, 2).intersected(bitmap.rect());
  if (touched.isEmpty()) return;
  const QRect area = touched.adjusted(-1, -1, 1, 1).intersected(bitmap.rect());
  QImage part = bitmap.copy(area).convertToFormat(QImage::Format_ARGB32);
  const QRect local = limit.translated(-area.topLeft());
  static const int kKernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  for (int i = 0; i < passes; ++i) BlurBitmap(part, kKernel, 16, 0, &local);
  g.save();
  g.resetTransform();
  g.setClipping(false);
  // Source mode replaces the sharp stamps; blending would leave them showing through translucent
  // blurred pixels.
  g.setCompositionMode(QPainter::CompositionMode_Source);
  g.drawImage(area.topLeft(), part);
  g.restore();
}
