#include "controls/widgets/gdip_bitmap.h"

#include <QFile>
#include <QPainter>
#include <QWidget>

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
  g.setCompositionMode(QPainter::CompositionMode_Source);
  g.drawImage(area.topLeft(), part);
  g.restore();
}

// ---------------------------------------------------------------- packed bitmaps

namespace {

void PutU16(QByteArray& b, int at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
void PutU32(QByteArray& b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The image in a layout whose rows are a DIB's rows, and its bits per pixel.
QImage DibLayout(const QImage& image, int& bits) {
  switch (image.format()) {
    case QImage::Format_Mono: bits = 1; return image;
    case QImage::Format_MonoLSB: bits = 1; return image.convertToFormat(QImage::Format_Mono);
    case QImage::Format_Indexed8: bits = 8; return image;
    case QImage::Format_RGB555: bits = 16; return image;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: bits = 24; return image.convertToFormat(QImage::Format_BGR888);
    default:
      bits = 32;
      return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  }
}

}  // namespace

QByteArray BitmapToDib(const QImage& image, int compression, const QList<QRgb>* palette) {
  if (image.isNull() || compression != BI_RGB) return {};
  int bits = 32;
  const QImage dib = DibLayout(image, bits);
  if (dib.isNull()) return {};
  const int width = dib.width(), height = dib.height();
  const int colours = bits <= 8 ? (1 << bits) : 0;
  const qsizetype stride = ((static_cast<qsizetype>(bits) * width + 31) & ~qsizetype(31)) / 8;
  const qsizetype imageSize = stride * height;
  const qsizetype total = kDibHeaderSize + colours * 4 + imageSize;
  if (imageSize > 0x7FFFFFFF || total > 0x7FFFFFFF) return {};

  QByteArray out(total, '\0');
  PutU32(out, 0, kDibHeaderSize);
  PutU32(out, 4, static_cast<std::uint32_t>(width));
  PutU32(out, 8, static_cast<std::uint32_t>(height));
  PutU16(out, 12, 1);
  PutU16(out, 14, static_cast<std::uint16_t>(bits));
  PutU32(out, 16, static_cast<std::uint32_t>(compression));
  PutU32(out, 20, static_cast<std::uint32_t>(imageSize));

  const QList<QRgb> table = palette ? *palette : dib.colorTable();
  for (int i = 0; i < colours && i < table.size(); ++i) {
    const QRgb c = table[i];
    const int at = kDibHeaderSize + 4 * i;
    out[at] = static_cast<char>(qBlue(c));
    out[at + 1] = static_cast<char>(qGreen(c));
    out[at + 2] = static_cast<char>(qRed(c));
    out[at + 3] = 0;
  }
  char* rows = out.data() + kDibHeaderSize + colours * 4;
  const qsizetype copy = std::min<qsizetype>((static_cast<qsizetype>(bits) * width + 7) / 8, dib.bytesPerLine());
  for (int y = 0; y < height; ++y)
    std::memcpy(rows + (height - 1 - y) * stride, dib.constScanLine(y), static_cast<std::size_t>(copy));
  return out;
}

QByteArray CopyDCRectToDib(QWidget* window, const QRect& area) {
  if (!window) return {};
  const QRect r = area.intersected(window->rect());
  if (r.isEmpty()) return {};
  return BitmapToDib(window->grab(r).toImage().convertToFormat(QImage::Format_RGB32));
}
