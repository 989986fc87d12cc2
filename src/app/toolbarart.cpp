#include "app/toolbarart.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "controls/widgets/widget_artwork.h"

namespace orv {
namespace {

// The ICF buttons: short name and accent colour, in toolbar order.
struct IcfArt {
  const char* label;
  QRgb accent;
};
constexpr IcfArt kIcfArt[kIcfImageCount] = {
    {"FUEL", 0xFFE03030}, {"SENS", 0xFF30A0E0}, {"SYS", 0xFFB0B0B0}, {"IDLE", 0xFF40C060}, {"SPRK", 0xFFF0C020},
    {"I/O", 0xFF9060E0},  {"BST", 0xFFE07020},  {"W/M", 0xFF20C0C0}, {"N2O", 0xFF4070F0}, {"TRNS", 0xFFC08040},
    {"DBW", 0xFF80C020},  {"TRAC", 0xFFE04090}, {"PIN", 0xFFD0D0D0}, {"SYNC", 0xFF30D070}, {"LOG", 0xFFE02020},
    {"GAGE", 0xFFF0A020}, {"STRP", 0xFF20A0F0},
};

constexpr const char* kTopLabels[kTopImageCount] = {"FILE", "SAVE", "ICF", "NO LINK", "HELP",
                                                    "?",    "LOG",  "DEBUG", "OFFLINE", "ONLINE"};

enum class Look { Normal, Hot, Disabled };

void DrawIcfButton(QPainter& p, int x, int index, Look look) {
  const IcfArt& art = kIcfArt[index];
  const QRectF r(x + 2.5, 2.5, kIcfButtonSize - 5, kIcfButtonSize - 5);
  QColor accent = QColor::fromRgba(art.accent);
  if (look == Look::Disabled) accent = QColor(0x70, 0x70, 0x70);
  QLinearGradient body(r.topLeft(), r.bottomLeft());
  body.setColorAt(0, look == Look::Hot ? QColor(0x50, 0x50, 0x58) : QColor(0x34, 0x34, 0x3A));
  body.setColorAt(1, QColor(0x08, 0x08, 0x0A));
  QPainterPath shape;
  shape.addRoundedRect(r, 6, 6);
  p.fillPath(shape, body);
  p.setPen(QPen(accent, look == Look::Hot ? 2.0 : 1.2));
  p.drawPath(shape);
  // An accent bar across the top and the short name below it.
  p.fillRect(QRectF(r.left() + 5, r.top() + 6, r.width() - 10, 3), accent);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  p.setPen(look == Look::Disabled ? QColor(0x90, 0x90, 0x90) : QColor(Qt::white));
  p.drawText(r.adjusted(0, 10, 0, 0), Qt::AlignCenter, QString::fromLatin1(art.label));
}

QImage MakeIcfStrip(Look look) {
  QImage img(kIcfButtonSize * kIcfImageCount, kIcfButtonSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < kIcfImageCount; ++i) DrawIcfButton(p, i * kIcfButtonSize, i, look);
  return img;
}

QImage MakeTopStrip() {
  QImage img(kTopButtonWidth * kTopImageCount, kTopButtonHeight, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(9);
  f.setBold(true);
  p.setFont(f);
  for (int i = 0; i < kTopImageCount; ++i) {
    const QRectF r(i * kTopButtonWidth + 0.5, 0.5, kTopButtonWidth - 1, kTopButtonHeight - 1);
    QColor accent(0xC8, 0x20, 0x20);
    if (i == kOnlineImageNoLink) accent = QColor(0x80, 0x80, 0x80);
    if (i == kOnlineImageOffline) accent = QColor(0xE0, 0xA0, 0x20);
    if (i == kOnlineImageOnline) accent = QColor(0x20, 0xD0, 0x40);
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor(0x30, 0x30, 0x36));
    body.setColorAt(1, QColor(0x0A, 0x0A, 0x0C));
    QPainterPath shape;
    shape.addRoundedRect(r, 3, 3);
    p.fillPath(shape, body);
    p.setPen(QPen(accent, 1));
    p.drawPath(shape);
    p.setPen(i >= kOnlineImageOffline || i == kOnlineImageNoLink ? accent.lighter(130) : QColor(Qt::white));
    p.drawText(r, Qt::AlignCenter, QString::fromLatin1(kTopLabels[i]));
  }
  return img;
}

QImage Greyed(const QImage& src) {
  QImage out = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int g = qGray(line[x]) / 2 + 40;
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  return out;
}

QPixmap Cut(int bitmap, int index, int w, int h) {
  return QPixmap::fromImage(LoadBitmapResource(bitmap).copy(index * w, 0, w, h));
}

}  // namespace

void RegisterToolbarArtwork() {
  static const bool done = [] {
    RegisterBitmapResource(kBitmapIcfToolbar, [] { return MakeIcfStrip(Look::Normal); });
    RegisterBitmapResource(kBitmapIcfToolbarHot, [] { return MakeIcfStrip(Look::Hot); });
    RegisterBitmapResource(kBitmapIcfToolbarDisabled, [] { return MakeIcfStrip(Look::Disabled); });
    RegisterBitmapResource(kBitmapTopToolbar, MakeTopStrip);
    return true;
  }();
  (void)done;
}

QIcon IcfToolbarIcon(int index) {
  RegisterToolbarArtwork();
  QIcon icon;
  icon.addPixmap(Cut(kBitmapIcfToolbar, index, kIcfButtonSize, kIcfButtonSize), QIcon::Normal);
  icon.addPixmap(Cut(kBitmapIcfToolbarHot, index, kIcfButtonSize, kIcfButtonSize), QIcon::Active);
  icon.addPixmap(Cut(kBitmapIcfToolbarDisabled, index, kIcfButtonSize, kIcfButtonSize), QIcon::Disabled);
  return icon;
}

QIcon TopToolbarIcon(int index) {
  RegisterToolbarArtwork();
  const QPixmap normal = Cut(kBitmapTopToolbar, index, kTopButtonWidth, kTopButtonHeight);
  QIcon icon;
  icon.addPixmap(normal, QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(Greyed(normal.toImage())), QIcon::Disabled);
  return icon;
}

}  // namespace orv
