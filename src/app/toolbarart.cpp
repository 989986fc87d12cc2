/*
 * Paints the toolbar buttons and the program icon in code. Each look of the ICF buttons, and the
 * top toolbar, is one strip of equal cells registered as a bitmap resource; an icon request first
 * ensures the registration, then cuts its cell out by index. The strip makers draw a rounded
 * button body and leave the picture to DrawPictogram, which works on a grid scaled to its box.
 * Table position, strip cell and icon index are therefore the same number. The program icon
 * bypasses the strips and is painted anew for each size.
 */
#include "app/toolbarart.h"

#include <QFont>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "controls/widgets/widget_artwork.h"

namespace orv {
namespace {

// What each button shows: a small picture of its command.
enum class Pict {
  Fuel, Sensor, System, Idle, Spark, InputsOutputs, Boost, WaterMethanol, Nitrous, Transmission, DriveByWire,
  Traction, PinMap, Sync, Logging, GaugePanel, StripChart,
  Folder, Save, Sheets, Unplugged, Book, WhatsThis, Chart, Bug, Plug, PlugOnline
};

// The ICF buttons: picture and accent colour, in toolbar order.
struct IcfArt {
  Pict pict;
  QRgb accent;
};
// The position here is also the strip cell and the index given to IcfToolbarIcon, so reordering
// changes which picture a button gets. Raising the count without adding an entry leaves a zeroed
// one, which means Pict::Fuel with accent 0.
constexpr IcfArt kIcfArt[kIcfImageCount] = {
    {Pict::Fuel, 0xFFE03030},         {Pict::Sensor, 0xFF30A0E0},    {Pict::System, 0xFFB0B0B0},
    {Pict::Idle, 0xFF40C060},         {Pict::Spark, 0xFFF0C020},     {Pict::InputsOutputs, 0xFF9060E0},
    {Pict::Boost, 0xFFE07020},        {Pict::WaterMethanol, 0xFF20C0C0}, {Pict::Nitrous, 0xFF4070F0},
    {Pict::Transmission, 0xFFC08040}, {Pict::DriveByWire, 0xFF80C020}, {Pict::Traction, 0xFFE04090},
    {Pict::PinMap, 0xFFD0D0D0},       {Pict::Sync, 0xFF30D070},      {Pict::Logging, 0xFFE02020},
    {Pict::GaugePanel, 0xFFF0A020},   {Pict::StripChart, 0xFF20A0F0},
};

// The plug pictures must stand at the positions named by the kOnlineImage constants, because
// MakeTopStrip picks the accent by index and not by picture.
constexpr Pict kTopPicts[kTopImageCount] = {Pict::Folder,    Pict::Save, Pict::Sheets, Pict::Unplugged, Pict::Book,
                                            Pict::WhatsThis, Pict::Chart, Pict::Bug,   Pict::Plug, Pict::PlugOnline};

enum class Look { Normal, Hot, Disabled };

// A drop of liquid in `r`.
QPainterPath Drop(const QRectF& r) {
  // The two curves meet in a point at the top and run level into each other at the bottom. They
  // reach only three quarters of the way to the sides, so a box 8 wide gives a drop 6 wide.
  QPainterPath d;
  d.moveTo(r.center().x(), r.top());
  d.cubicTo(r.right(), r.top() + r.height() * 0.55, r.right(), r.bottom(), r.center().x(), r.bottom());
  d.cubicTo(r.left(), r.bottom(), r.left(), r.top() + r.height() * 0.55, r.center().x(), r.top());
  return d;
}

QPointF OnCircle(QPointF c, double radius, double degrees) {
  // Degrees run anticlockwise from three o'clock, as in Qt's drawArc. The sine is subtracted
  // because y grows downwards: 90 gives the point straight above the centre.
  const double a = degrees * 3.14159265358979 / 180.0;
  return {c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)};
}

// A dial: an arc over 270 degrees, a needle at `needle` degrees.
void Dial(QPainter& p, const QRectF& r, double needle) {
  const double radius = std::min(r.width(), r.height()) / 2;
  const QPointF c = r.center();
  // drawArc counts in sixteenths of a degree: the arc runs from -45 (lower right) anticlockwise to
  // 225 (lower left), leaving the gap at the bottom.
  p.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), -45 * 16, 270 * 16);
  p.drawLine(c, OnCircle(c, radius * 0.8, needle));
}

// Draws picture `pict` inside `box` (a square) with pen colour `ink`.
void DrawPictogram(QPainter& p, Pict pict, const QRectF& box, const QColor& ink) {
  const double u = box.width() / 16.0;  // the pictures are drawn on a 16 x 16 grid
  auto at = [&](double x, double y) { return QPointF(box.left() + x * u, box.top() + y * u); };
  auto rect = [&](double x, double y, double w, double h) { return QRectF(at(x, y), QSizeF(w * u, h * u)); };
  // Pen, brush and font changes stay between this save and the restore at the end, so the caller's
  // painter is unaffected. Each case starts without a fill and sets the brush itself if it needs
  // one.
  p.save();
  // In the 20-pixel box of an ICF button u is 1.25 and the pen 1.75 pixels wide; the floor of 1
  // keeps lines from fading in small boxes.
  QPen pen(ink, std::max(1.0, 1.4 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (pict) {
    case Pict::Fuel:
      p.setBrush(ink);
      p.drawPath(Drop(rect(4, 1, 8, 14)));
      break;
    case Pict::WaterMethanol:
      p.setBrush(ink);
      p.drawPath(Drop(rect(1, 3, 7, 11)));
      p.setBrush(Qt::NoBrush);
      p.drawPath(Drop(rect(8.5, 1, 6.5, 10)));
      break;
    case Pict::Sensor:  // a thermometer
      p.drawRoundedRect(rect(6.5, 1, 3, 10), 1.5 * u, 1.5 * u);
      p.setBrush(ink);
      p.drawEllipse(rect(5, 10, 6, 5));
      p.drawLine(at(8, 5), at(8, 11));
      break;
    case Pict::System: {  // a cog
      const QPointF c = at(8, 8);
      // The teeth begin at radius 4.5, inside the rim of radius 5, so no gap shows between them
      // and the rim.
      for (int k = 0; k < 8; ++k) p.drawLine(OnCircle(c, 4.5 * u, k * 45), OnCircle(c, 7 * u, k * 45));
      p.drawEllipse(c, 5 * u, 5 * u);
      p.drawEllipse(c, 2 * u, 2 * u);
      break;
    }
    case Pict::Idle:
      Dial(p, rect(1, 1.5, 14, 14), 200);
      break;
    case Pict::GaugePanel:
      Dial(p, rect(1, 1.5, 14, 14), 60);
      break;
    case Pict::Spark: {  // a lightning bolt
      QPolygonF bolt{at(9.5, 0.5), at(3.5, 9), at(7.5, 9), at(6, 15.5), at(12.5, 6.5), at(8.5, 6.5)};
      p.setBrush(ink);
      p.drawPolygon(bolt);
      break;
    }
    case Pict::InputsOutputs:  // one arrow in, one arrow out
      p.drawLine(at(1, 5), at(10, 5));
      p.drawPolyline(QPolygonF{at(7, 2), at(10, 5), at(7, 8)});
      p.drawLine(at(15, 11), at(6, 11));
      p.drawPolyline(QPolygonF{at(9, 8), at(6, 11), at(9, 14)});
      break;
    case Pict::Boost: {  // a turbine wheel
      const QPointF c = at(8, 8);
      p.drawEllipse(c, 7 * u, 7 * u);
      // Turning the outer end 35 degrees further slants each blade: the second runs from 60
      // degrees at radius 1.5 to 95 degrees at radius 6.
      for (int k = 0; k < 6; ++k) p.drawLine(OnCircle(c, 1.5 * u, k * 60), OnCircle(c, 6 * u, k * 60 + 35));
      break;
    }
    case Pict::Nitrous:  // a bottle
      p.drawRoundedRect(rect(5, 4, 6, 11.5), 2 * u, 2 * u);
      p.drawLine(at(8, 4), at(8, 1.5));
      p.drawLine(at(6, 1.5), at(10, 1.5));
      break;
    case Pict::Transmission:  // the H of a gear lever
      for (double x : {3.0, 8.0, 13.0}) p.drawLine(at(x, 2), at(x, 14));
      p.drawLine(at(3, 8), at(13, 8));
      p.setBrush(ink);
      p.drawEllipse(at(13, 14), 1.6 * u, 1.6 * u);
      break;
    case Pict::DriveByWire:  // a throttle plate in its bore
      p.drawEllipse(rect(1.5, 1.5, 13, 13));
      p.drawLine(at(4, 12), at(12, 4));
      p.setBrush(ink);
      p.drawEllipse(at(8, 8), 1.5 * u, 1.5 * u);
      break;
    case Pict::Traction: {  // a tyre with its tread
      const QPointF c = at(8, 8);
      p.drawEllipse(c, 7 * u, 7 * u);
      p.drawEllipse(c, 3 * u, 3 * u);
      for (int k = 0; k < 12; ++k) p.drawLine(OnCircle(c, 5.2 * u, k * 30), OnCircle(c, 7 * u, k * 30));
      break;
    }
    case Pict::PinMap:  // a connector with its pins
      p.drawRoundedRect(rect(1, 4, 14, 8), 1.5 * u, 1.5 * u);
      p.setBrush(ink);
      for (double x : {3.5, 6.5, 9.5, 12.5}) p.drawEllipse(at(x, 8), 1 * u, 1 * u);
      break;
    case Pict::Sync: {  // two arrows chasing each other
      const QRectF r = rect(2, 2, 12, 12);
      // The arcs cover 20 to 160 and 200 to 340 degrees; the gaps left at both sides take the
      // arrowheads.
      p.drawArc(r, 20 * 16, 140 * 16);
      p.drawArc(r, 200 * 16, 140 * 16);
      p.drawPolyline(QPolygonF{at(1, 4.5), at(2.6, 7.5), at(5.5, 6)});
      p.drawPolyline(QPolygonF{at(15, 11.5), at(13.4, 8.5), at(10.5, 10)});
      break;
    }
    case Pict::Logging:  // recording: a dot and a trace
      p.setBrush(ink);
      p.drawEllipse(at(4, 4), 2.5 * u, 2.5 * u);
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF{at(1, 14), at(5, 10), at(8, 12), at(11, 7), at(15, 9)});
      break;
    case Pict::StripChart:
    case Pict::Chart:
      p.drawPolyline(QPolygonF{at(1.5, 1.5), at(1.5, 14.5), at(14.5, 14.5)});
      p.drawPolyline(QPolygonF{at(3, 11), at(6, 6), at(9, 9), at(14, 3)});
      break;
    case Pict::Folder: {
      QPolygonF folder{at(1, 3), at(6, 3), at(7.5, 5), at(15, 5), at(15, 14), at(1, 14)};
      p.drawPolygon(folder);
      break;
    }
    case Pict::Save:  // a disk
      p.drawRect(rect(2, 2, 12, 12));
      p.drawRect(rect(5, 2, 6, 4));
      p.drawRect(rect(4, 9, 8, 5));
      break;
    case Pict::Sheets:  // a stack of sheets
      p.drawRect(rect(5, 1, 9, 11));
      p.drawPolyline(QPolygonF{at(3, 3), at(2, 3), at(2, 15), at(11, 15), at(11, 14)});
      break;
    case Pict::Book:
      p.drawPolyline(QPolygonF{at(8, 4), at(5, 2.5), at(1, 2.5), at(1, 13), at(5, 13), at(8, 14.5)});
      p.drawPolyline(QPolygonF{at(8, 4), at(11, 2.5), at(15, 2.5), at(15, 13), at(11, 13), at(8, 14.5)});
      p.drawLine(at(8, 4), at(8, 14.5));
      break;
    case Pict::WhatsThis: {  // the pointer with a question mark
      QPolygonF arrow{at(1, 1), at(1, 12), at(4, 9), at(6.5, 14), at(8, 13), at(5.8, 8.5), at(9.5, 8.5)};
      p.drawPolygon(arrow);
      QFont f(QStringLiteral("DejaVu Sans"));
      // The size is cut to whole pixels and held at 6 or more, so the mark stays legible in a
      // small box.
      f.setPixelSize(std::max(6, static_cast<int>(10 * u)));
      f.setBold(true);
      p.setFont(f);
      p.drawText(rect(9, 0, 7, 12), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case Pict::Bug:
      p.drawEllipse(rect(5, 4, 6, 10));
      for (double y : {6.0, 9.0, 12.0}) {
        p.drawLine(at(5, y), at(2, y - 1));
        p.drawLine(at(11, y), at(14, y - 1));
      }
      break;
    case Pict::Unplugged:
    case Pict::Plug:
    case Pict::PlugOnline:  // a plug, apart from its socket unless online
      p.drawRect(rect(1, 5, 5, 6));
      p.drawLine(at(6, 6.5), at(8, 6.5));
      p.drawLine(at(6, 9.5), at(8, 9.5));
      p.drawLine(at(1, 8), at(0, 8));
      // The prongs end at x = 8. The online socket starts right there, the other one at 10, which
      // leaves a gap of 2 units for the slash of Unplugged to cross.
      if (pict == Pict::PlugOnline) {
        p.drawRect(rect(8, 5, 6, 6));
      } else {
        p.drawRect(rect(10, 5, 5, 6));
        if (pict == Pict::Unplugged) p.drawLine(at(7, 1), at(10, 15));
      }
      p.drawLine(at(15, 8), at(16, 8));
      break;
  }
  p.restore();
}

void DrawIcfButton(QPainter& p, int x, int index, Look look) {
  const IcfArt& art = kIcfArt[index];
  // Here x is the left edge of the cell within the strip. The inset of 2.5 keeps even the 2-pixel
  // hot border inside the cell, so nothing spills into a neighbour's icon.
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
  // The command's picture in its accent colour.
  DrawPictogram(p, art.pict, QRectF(r.left() + 7.5, r.top() + 7.5, 20, 20),
                look == Look::Disabled ? QColor(0x90, 0x90, 0x90) : accent.lighter(look == Look::Hot ? 130 : 110));
}

QImage MakeIcfStrip(Look look) {
  QImage img(kIcfButtonSize * kIcfImageCount, kIcfButtonSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels and the button corners are never painted, so the strip must
  // be cleared first.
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
  for (int i = 0; i < kTopImageCount; ++i) {
    // The half-pixel edges put the 1-pixel border exactly on whole pixels, which keeps it sharp
    // under antialiasing and inside its cell.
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
    // Link-state pictures use their lightened accent as ink, the others white. The test takes in
    // every index from kOnlineImageOffline on, so a plain picture appended after it would be
    // coloured too.
    const QColor ink = i >= kOnlineImageOffline || i == kOnlineImageNoLink ? accent.lighter(130) : QColor(Qt::white);
    const double side = kTopButtonHeight - 3;
    DrawPictogram(p, kTopPicts[i], QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), ink);
  }
  return img;
}

QImage Greyed(const QImage& src) {
  // The loop writes greys independent of alpha, which needs the format without premultiplied
  // colour; otherwise soft edges could hold a grey larger than their alpha.
  QImage out = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      // Brightness is squeezed into 40 to 167, which lowers the contrast: black becomes 40 and
      // white 127 + 40 = 167. Alpha is kept, so the rounded outline survives.
      const int g = qGray(line[x]) / 2 + 40;
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  return out;
}

QPixmap Cut(int bitmap, int index, int w, int h) {
  // The cell starts at index * w, so w must be the cell width the strip was drawn with; another
  // width would cut across two buttons.
  return QPixmap::fromImage(LoadBitmapResource(bitmap).copy(index * w, 0, w, h));
}

}  // namespace

void RegisterToolbarArtwork() {
  // The initialiser of this static runs only once, so both icon functions can call in freely, in
  // either order. It hands over drawing functions, not finished images.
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
  // The top toolbar has no strip for the disabled state, so that picture is derived from the
  // normal one, and the plug's state colour turns grey with it.
  icon.addPixmap(QPixmap::fromImage(Greyed(normal.toImage())), QIcon::Disabled);
  return icon;
}

QImage DrawProgramIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // A size of 32 gives a factor of 0.125, so the 8-unit border comes out 1 pixel wide.
  p.scale(size / 256.0, size / 256.0);  // drawn on the SVG's 256 x 256 grid
  QLinearGradient tile(0, 8, 0, 248);
  tile.setColorAt(0, QColor(0x3A, 0x3A, 0x42));
  tile.setColorAt(1, QColor(0x06, 0x06, 0x08));
  p.setPen(QPen(QColor(0xC8, 0x1E, 0x1E), 8));
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(12, 12, 232, 232), 44, 44);
  const QPointF c(128, 143);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xE8, 0x28, 0x28), 18, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(c.x() - 77, c.y() - 77, 154, 154), -45 * 16, 270 * 16);
  p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
  // Seven ticks, 45 degrees apart, run from 225 down to -45 and so match the two ends of the arc.
  for (int k = 0; k <= 6; ++k) {
    const double degrees = 225 - 45 * k;
    p.drawLine(OnCircle(c, 50, degrees), OnCircle(c, 60, degrees));
  }
  p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, OnCircle(c, 62, 60));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE8, 0x28, 0x28));
  // The hub comes last so that it covers the needle's start at the centre.
  p.drawEllipse(c, 15, 15);
  return img;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Painting each size from the shapes avoids shrinking one large image; Qt then picks the pixmap
  // that suits the requested size.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
  return icon;
}

}  // namespace orv
