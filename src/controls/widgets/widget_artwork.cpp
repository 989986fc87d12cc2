#include "controls/widgets/widget_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace orv {
namespace {

void FreeArtwork(void* block) { std::free(block); }

// A picture of w x h: those of a few MB in memory of huge pages, which the
// system hands over with a few faults rather than one per 4 KB (the first
// window to show one pays for all of it).
QImage NewPicture(int w, int h) {
  constexpr std::size_t kHugePage = std::size_t(2) << 20;
  const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
  if (bytes >= kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (void* block = std::aligned_alloc(kHugePage, rounded)) {
      ::madvise(block, rounded, MADV_HUGEPAGE);  // a hint: without it the block is used as it is
      return QImage(static_cast<uchar*>(block), w, h, w * 4, QImage::Format_ARGB32_Premultiplied, FreeArtwork,
                    block);
    }
  }
  return QImage(w, h, QImage::Format_ARGB32_Premultiplied);
}

// c * a / 255 on each of the four channels of a pixel, rounded as the
// raster engine rounds it when it blends a colour.
quint32 ByteMul(quint32 x, quint32 a) {
  quint32 t = (x & 0xff00ff) * a;
  t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  x = ((x >> 8) & 0xff00ff) * a;
  x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return x | t;
}

// Dark brushed backdrop: a vertical fade, a fine diagonal weave and a soft
// red glow in one corner. With `rows` below h only the top rows of the
// w x h picture are made (each of them as in the whole picture).
QImage MakeBackdrop(int w, int h, QPointF glowAt, double glowRadius, int rows) {
  QImage img = NewPicture(w, std::clamp(rows, 1, h));
  {
    QPainter p(&img);
    QLinearGradient fade(0, 0, 0, h);
    fade.setColorAt(0, QColor(0x22, 0x22, 0x24));
    fade.setColorAt(0.45, QColor(0x10, 0x10, 0x12));
    fade.setColorAt(1, QColor(0x04, 0x04, 0x05));
    p.fillRect(img.rect(), fade);
  }
  // The weave: 1-pixel lines every 6 pixels at 45 degrees both ways, a
  // faint white (alpha 9) rising to the right and a black (alpha 40)
  // falling, blended pixel by pixel as a pen of those colours draws them.
  const quint32 white = 0x09090909u;  // premultiplied
  const quint32 black = 0x28000000u;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
    for (int x = ((y - h) % 6 + 6) % 6; x < w; x += 6) line[x] = white + ByteMul(line[x], 255 - 9);
    for (int x = (6 - y % 6) % 6; x < w; x += 6) line[x] = black + ByteMul(line[x], 255 - 40);
  }

  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient glow(glowAt, glowRadius);
  glow.setColorAt(0, QColor(0xC0, 0x10, 0x10, 70));
  glow.setColorAt(1, QColor(0xC0, 0x10, 0x10, 0));
  p.fillRect(img.rect(), glow);
  return img;
}

QImage MakePageBackground(int rows) {
  QImage img = MakeBackdrop(1024, 768, QPointF(1024, 0), 700, rows);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // A thin red rule near the bottom edge, fading out to the left.
  QLinearGradient rule(0, 0, 1024, 0);
  rule.setColorAt(0, QColor(0xFF, 0x20, 0x20, 0));
  rule.setColorAt(1, QColor(0xFF, 0x20, 0x20, 150));
  p.fillRect(QRectF(0, 760, 1024, 2), rule);
  return img;
}

QImage MakeNavBackground(int rows) {
  QImage img = MakeBackdrop(1024, 768, QPointF(0, 768), 600, rows);
  QPainter p(&img);
  QLinearGradient edge(0, 0, 0, 768);
  edge.setColorAt(0, QColor(0xFF, 0x20, 0x20, 140));
  edge.setColorAt(1, QColor(0xFF, 0x20, 0x20, 0));
  p.fillRect(QRectF(0, 0, 3, 768), edge);
  return img;
}

QImage MakeAboutBackground() {
  QImage img = MakeBackdrop(480, 320, QPointF(80, 300), 320, 320);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath swoosh;
  swoosh.moveTo(0, 250);
  swoosh.cubicTo(160, 180, 320, 330, 480, 200);
  p.setPen(QPen(QColor(0xE0, 0x18, 0x18, 170), 3));
  p.drawPath(swoosh);
  p.setPen(QPen(QColor(0xFF, 0xC8, 0xC8, 90), 1));
  p.drawPath(swoosh.translated(0, 6));
  return img;
}

// The range gauge's face: a dark dial in a brushed steel bezel with a faint
// inner ring where the scale dots sit.
QImage MakeGaugeFace() {
  QImage img(235, 235, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(117.5, 117.5);
  QLinearGradient bezel(0, 0, 235, 235);
  bezel.setColorAt(0, QColor(0xD8, 0xD8, 0xDC));
  bezel.setColorAt(0.5, QColor(0x50, 0x50, 0x56));
  bezel.setColorAt(1, QColor(0xB0, 0xB0, 0xB6));
  p.setPen(Qt::NoPen);
  p.setBrush(bezel);
  p.drawEllipse(c, 116, 116);
  QLinearGradient inner(235, 235, 0, 0);
  inner.setColorAt(0, QColor(0xC8, 0xC8, 0xCC));
  inner.setColorAt(1, QColor(0x30, 0x30, 0x34));
  p.setBrush(inner);
  p.drawEllipse(c, 108, 108);
  QRadialGradient dial(QPointF(100, 90), 130);
  dial.setColorAt(0, QColor(0x34, 0x34, 0x3A));
  dial.setColorAt(0.7, QColor(0x14, 0x14, 0x18));
  dial.setColorAt(1, QColor(0x06, 0x06, 0x08));
  p.setBrush(dial);
  p.drawEllipse(c, 103, 103);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 28), 1));
  p.drawEllipse(c, 72, 72);
  p.drawEllipse(c, 62, 62);
  // A hub at the centre.
  QRadialGradient hub(QPointF(114, 114), 14);
  hub.setColorAt(0, QColor(0x90, 0x90, 0x96));
  hub.setColorAt(1, QColor(0x20, 0x20, 0x24));
  p.setPen(Qt::NoPen);
  p.setBrush(hub);
  p.drawEllipse(c, 9, 9);
  return img;
}

// A picture that can be made in part: its maker of the top rows, and the
// size of the whole.
struct PartMaker {
  std::function<QImage(int rows)> make;
  QSize size;
};

struct Registry {
  std::map<int, std::function<QImage()>> makers;
  std::map<int, QImage> made;
  std::map<int, PartMaker> partMakers;
  std::map<int, QImage> parts;  // the top rows made so far
};

Registry& Images() {
  static Registry r = [] {
    Registry reg;
    reg.partMakers[kBitmapPageBackground] = {MakePageBackground, QSize(1024, 768)};
    reg.partMakers[kBitmapNavBackground] = {MakeNavBackground, QSize(1024, 768)};
    reg.makers[kBitmapPageBackground] = [] { return MakePageBackground(768); };
    reg.makers[kBitmapNavBackground] = [] { return MakeNavBackground(768); };
    reg.makers[kBitmapAboutBackground] = MakeAboutBackground;
    reg.makers[kBitmapGaugeFace] = MakeGaugeFace;
    return reg;
  }();
  return r;
}

}  // namespace

QImage LoadBitmapResource(int id) {
  Registry& r = Images();
  if (auto it = r.made.find(id); it != r.made.end()) return it->second;
  auto maker = r.makers.find(id);
  if (maker == r.makers.end() || !maker->second) return QImage();
  QImage img = maker->second();
  r.made[id] = img;
  return img;
}

QImage LoadBitmapTop(int id, int rows) {
  Registry& r = Images();
  auto part = r.partMakers.find(id);
  if (r.made.count(id) || part == r.partMakers.end() || rows >= part->second.size.height())
    return LoadBitmapResource(id);
  if (auto it = r.parts.find(id); it != r.parts.end() && it->second.height() >= rows) return it->second;
  QImage img = part->second.make(rows);
  r.parts[id] = img;
  return img;
}

QImage MakeBitmapTop(int id, int rows) {
  Registry& r = Images();
  auto part = r.partMakers.find(id);
  return part == r.partMakers.end() ? QImage() : part->second.make(rows);
}

void RegisterBitmapResource(int id, std::function<QImage()> maker) {
  Registry& r = Images();
  r.makers[id] = std::move(maker);
  r.made.erase(id);
  r.partMakers.erase(id);  // made whole from now on
  r.parts.erase(id);
}

}  // namespace orv
