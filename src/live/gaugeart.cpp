/*
 * Paints the gauge panel's artwork and gauges in code, with geometry taken from the gauge
 * namespace's layouts. Image makes a picture on its first request and keeps it; lamps, digits and
 * gear glyphs are then copied cell by cell out of such strips, while the live needle is drawn as a
 * shape. DrawStatic paints a gauge's name and scale, and DrawValue the part that follows the
 * reading. ValueBounds and DrawnRegion work out the areas DrawValue touches from the same layout,
 * so a change to what it draws must be carried into both.
 */
#include "live/gaugeart.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "configdoc/status_table.h"
#include "platform/core/text.h"

namespace gaugeart {

namespace {

using gauge::Layout;

QFont HeavyFont(int px, bool italic) {
  // No "Arial Black" here: the heaviest sans the system has.
  QFont f(QStringLiteral("DejaVu Sans"));
  // The size is in pixels, not points, so the text keeps its proportion to the fixed pixel layouts
  // whatever the screen's resolution.
  f.setPixelSize(px);
  f.setWeight(QFont::Black);
  f.setItalic(italic);
  return f;
}

QRect ToQ(const gauge::Rect& r) { return QRect(r.x, r.y, r.w, r.h); }

QImage Blank(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, so the fill is what makes the parts nobody paints
  // see-through.
  img.fill(Qt::transparent);
  return img;
}

// One dial face around `pivot`: rim, face and ticks along the sweep.
void DrawDial(QPainter& p, QPoint pivot, bool big) {
  const double radius = big ? 112 : 84;
  // Degrees clockwise from straight up: the big dial sweeps 267 degrees, from lower left to lower
  // right, the small one 159.
  const double sweepFrom = big ? -135 : -81, sweepTo = big ? 132 : 78;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The face is painted over this disc afterwards, so only the outer ring shows: on the big dial
  // from 112/122, about 0.92 of the gradient, outwards.
  QRadialGradient rim(pivot, radius + 10);
  rim.setColorAt(0.85, QColor(90, 90, 96));
  rim.setColorAt(1.0, QColor(20, 20, 24));
  p.setPen(Qt::NoPen);
  p.setBrush(rim);
  p.drawEllipse(QPointF(pivot), radius + 10, radius + 10);
  QRadialGradient face(pivot, radius);
  face.setColorAt(0.0, QColor(38, 38, 44));
  face.setColorAt(1.0, QColor(8, 8, 10));
  p.setBrush(face);
  p.drawEllipse(QPointF(pivot), radius, radius);
  const int majors = big ? 10 : 2;
  const int minorPerMajor = big ? 5 : 10;
  // The count is inclusive so that the sweep's end gets its tick: the big dial has 50 steps of
  // 5.34 degrees and 51 ticks, 11 of them major; the small one 20 steps and 21 ticks, 3 of them
  // major.
  for (int i = 0; i <= majors * minorPerMajor; ++i) {
    const double deg = sweepFrom + (sweepTo - sweepFrom) * i / (majors * minorPerMajor);
    // Cosine and sine measure from the x axis, and y grows downwards, hence the 90 degrees taken
    // off: 0 becomes -90, which puts the tick straight above the pivot.
    const double a = (deg - 90) * std::numbers::pi / 180;
    const bool major = i % minorPerMajor == 0;
    const double r0 = radius - (major ? 14 : 7), r1 = radius - 2;
    p.setPen(QPen(major ? QColor(235, 235, 235) : QColor(150, 150, 150), major ? 3 : 1.2));
    p.drawLine(QPointF(pivot.x() + r0 * std::cos(a), pivot.y() + r0 * std::sin(a)),
               QPointF(pivot.x() + r1 * std::cos(a), pivot.y() + r1 * std::sin(a)));
  }
  // The red zone of the last tenth.
  p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::FlatCap));
  const double r = radius - 4;
  const QRectF arc(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r);
  // drawArc counts anticlockwise from three o'clock in sixteenths of a degree, so the arc starts
  // at the sweep's end and runs back. On the big dial it starts at 90 - 132 = -42 and spans 26.7
  // degrees, covering 105.3 to 132 of the sweep.
  const double from = 90 - sweepTo, span = (sweepTo - sweepFrom) / 10;
  p.drawArc(arc, static_cast<int>(from * 16), static_cast<int>(span * 16));
  p.restore();
}

void DrawPanelBackground(QImage& img) {
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, img.height());
  g.setColorAt(0, QColor(28, 28, 32));
  g.setColorAt(0.66, QColor(12, 12, 14));
  g.setColorAt(1, QColor(0, 0, 0));
  p.fillRect(img.rect(), g);
  for (int i = 0; i < gauge::kGaugeCount; ++i) {
    const Layout l = gauge::PanelLayout(i);
    DrawDial(p, QPoint(l.pivot.x, l.pivot.y), l.big);
  }
  // The sensor lamp's socket and the gear window.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(80, 80, 88), 2));
  p.setBrush(QColor(10, 10, 10));
  // The offset of 6 and the size of 53 centre the socket 32.5 pixels into the lamp's cell, about
  // where MakeLamps centres its lamps, and leave a dark ring around their radius of 22.
  p.drawEllipse(QRect(gauge::kSensorLamp.x + 6, gauge::kSensorLamp.y + 6, 53, 53));
  p.drawRoundedRect(QRect(gauge::kGearGlyph.x - 5, gauge::kGearGlyph.y - 5, 31, 39), 4, 4);
}

void DrawSetupBackground(QImage& img, bool big) {
  QPainter p(&img);
  p.fillRect(img.rect(), QColor(16, 16, 18));
  const Layout l = gauge::PreviewLayout(big);
  DrawDial(p, QPoint(l.pivot.x, l.pivot.y), big);
}

// The needle's outline in the coordinates of its picture (pointing up,
// pivot at the picture's pivot), and its hub.
QPainterPath NeedlePath(const gauge::NeedleArt& art) {
  // The half pixel puts the axis in the middle of the pivot's pixel column. PaintNeedle's hub and
  // NeedleTransform add the same half; changing one alone would make the needle wobble as it
  // turns.
  const double cx = art.pivot.x + 0.5;
  QPainterPath path;
  path.moveTo(cx, 0);
  path.lineTo(cx + 3, art.pivot.y);
  path.lineTo(cx + 2.5, art.height - 1);
  path.lineTo(cx - 2.5, art.height - 1);
  path.lineTo(cx - 3, art.pivot.y);
  path.closeSubpath();
  return path;
}

// Serves both the stored needle pictures and the live needle, so the two look alike. It leaves its
// pen, brush and render hint set on the painter, which is why DrawValue wraps the call in save and
// restore.
void PaintNeedle(QPainter& p, const gauge::NeedleArt& art) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(NeedlePath(art), QColor(235, 40, 20));
  p.setBrush(QColor(60, 60, 60));
  p.setPen(QPen(QColor(170, 170, 170), 1));
  p.drawEllipse(QPointF(art.pivot.x + 0.5, art.pivot.y), 3.8, 3.8);
}

QImage MakeNeedle(const gauge::NeedleArt& art) {
  QImage img = Blank(art.width, art.height);
  QPainter p(&img);
  PaintNeedle(p, art);
  return img;
}

QImage MakeLamps() {
  QImage img = Blank(4 * gauge::kLampCell, gauge::kLampHeight);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The order here is the cell order of the strip, so it must agree with the numbers
  // gauge::LampCell and gauge::SensorLampCell answer: grey 0, green 1, red 2, yellow 3.
  const std::array<QColor, 4> colours{QColor(110, 110, 110), QColor(30, 220, 60), QColor(240, 30, 30),
                                      QColor(250, 210, 20)};
  for (int c = 0; c < 4; ++c) {
    const QPointF centre(c * gauge::kLampCell + 32.5, 33);
    // The gradient's centre lies 6 pixels up and left of the lamp's, which gives the highlight;
    // the far lower right edge falls outside its radius of 26 and takes the darkest colour.
    QRadialGradient g(centre - QPointF(6, 6), 26);
    g.setColorAt(0, colours[static_cast<std::size_t>(c)].lighter(170));
    g.setColorAt(0.7, colours[static_cast<std::size_t>(c)]);
    g.setColorAt(1, colours[static_cast<std::size_t>(c)].darker(220));
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(g);
    p.drawEllipse(centre, 22, 22);
  }
  return img;
}

// Makes one row of equal cells, a glyph in each, so a glyph's place in the string is its cell
// number. The string must hold at least `count` characters, since it is read by index without
// looking for its end.
QImage MakeCells(int cellWidth, int cellHeight, const char* glyphs, int count, QColor colour) {
  QImage img = Blank(cellWidth * count, cellHeight);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  f.setPixelSize(cellHeight - 2);
  f.setBold(true);
  p.setFont(f);
  p.setPen(colour);
  for (int i = 0; i < count; ++i) {
    if (glyphs[i] == '.') {
      // The point sits in the narrow gap the strip leaves it (6 or 3 px),
      // at the left of its cell, on the baseline.
      const int dot = cellWidth >= 17 ? 4 : 3;
      p.fillRect(QRect(i * cellWidth + 1, cellHeight - dot - 2, dot, dot), colour);
      continue;
    }
    p.drawText(QRect(i * cellWidth, 0, cellWidth, cellHeight), Qt::AlignCenter, QString(QChar::fromLatin1(glyphs[i])));
  }
  return img;
}

QImage Make(Art art) {
  switch (art) {
    case Art::Background:
    case Art::BigSetupBackground:
    case Art::SmallSetupBackground: {
      // No alpha channel is needed, as both background painters begin by filling the whole
      // picture.
      QImage img(gauge::kBackgroundWidth, gauge::kBackgroundHeight, QImage::Format_RGB32);
      if (art == Art::Background)
        DrawPanelBackground(img);
      else
        DrawSetupBackground(img, art == Art::BigSetupBackground);
      return img;
    }
    case Art::BigNeedle: return MakeNeedle(gauge::kBigNeedle);
    case Art::SmallNeedle: return MakeNeedle(gauge::kSmallNeedle);
    case Art::Lamps: return MakeLamps();
    // Digits are their own cell numbers, the point is cell 10 and the minus sign cell 11; the
    // cells gauge::DigitStrip answers rely on this order.
    case Art::BigDigits:
      return MakeCells(gauge::kBigDigits.cellWidth, gauge::kBigDigits.cellHeight, "0123456789.-", 12,
                       QColor(255, 150, 30));
    case Art::SmallDigits:
      return MakeCells(gauge::kSmallDigits.cellWidth, gauge::kSmallDigits.cellHeight, "0123456789.-", 12,
                       QColor(255, 150, 30));
    // The gear strip has 0 to 4 in the cells of the same number, then P in 5, R in 6 and N in 7.
    case Art::Gears:
      return MakeCells(gauge::kGearCellWidth, gauge::kGearHeight, "01234PRN", 8, QColor(60, 230, 90));
  }
  return {};
}

// Copies one cell at full strip height. A negative cell means nothing to show and draws nothing,
// so callers pass on the cell they are given without testing it. With cells 20 wide, cell 3 is
// read from x = 60.
void DrawCell(QPainter& p, const QImage& strip, int cell, int cellWidth, QPoint at) {
  if (cell < 0 || strip.isNull()) return;
  p.drawImage(at, strip, QRect(cell * cellWidth, 0, cellWidth, strip.height()));
}

}  // namespace

int ResourceId(Art art) {
  switch (art) {
    case Art::Background: return 297;
    case Art::BigSetupBackground: return 306;
    case Art::SmallSetupBackground: return 308;
    case Art::BigNeedle: return 300;
    case Art::SmallNeedle: return 299;
    case Art::Lamps: return 301;
    case Art::BigDigits: return 303;
    case Art::SmallDigits: return 304;
    case Art::Gears: return 302;
  }
  return 0;
}

// The enumerator is the index, so the array needs a slot for each value of Art: a new one must
// enlarge it. The array is never resized, so the reference stays valid for the rest of the run.
const QImage& Image(Art art) {
  static std::array<QImage, 9> images;
  QImage& img = images[static_cast<std::size_t>(art)];
  if (img.isNull()) img = Make(art);
  return img;
}

void DrawStatic(QPainter& p, const gauge::Layout& l, const GaugeConfig& g) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::white);
  const auto [line1, line2] = gauge::SplitName(gauge::Name(g));
  const QRect name = ToQ(l.name);
  // The line break itself picks the layout, not the second line's content: a name that ends in a
  // break still gets the smaller font and the top position.
  const bool twoLines = gauge::Name(g).find('\n') != std::string::npos;
  if (!twoLines) {
    p.setFont(HeavyFont(l.big ? 16 : 12, true));
    p.drawText(name, Qt::AlignCenter | Qt::TextDontClip, orv::FromAnsi(line1));
  } else {
    p.setFont(HeavyFont(l.big ? 14 : 10, true));
    p.drawText(name, Qt::AlignTop | Qt::AlignHCenter | Qt::TextDontClip, orv::FromAnsi(line1));
    p.setFont(HeavyFont(l.big ? 10 : 9, true));
    p.drawText(name, Qt::AlignBottom | Qt::AlignHCenter | Qt::TextDontClip, orv::FromAnsi(line2));
  }
  const std::vector<std::string> labels = gauge::ScaleLabels(g, l.big);
  p.setFont(HeavyFont(l.big ? gauge::BigScaleFontSize(g) : 13, false));
  // Takes the smaller count, so neither a scale with more labels than the layout has places nor
  // the reverse reads past an end.
  const std::size_t n = std::min(labels.size(), l.labels.size());
  // The alignment changes along the scale: on the big dial labels 0 to 4 are left-aligned, 5 is
  // centred and the later ones right-aligned; on the small dial 0 is left, 1 centred and the rest
  // right.
  for (std::size_t k = 0; k < n; ++k) {
    Qt::Alignment h = Qt::AlignLeft;
    if (l.big)
      h = k < 5 ? Qt::AlignLeft : (k == 5 ? Qt::AlignHCenter : Qt::AlignRight);
    else
      h = k == 0 ? Qt::AlignLeft : (k == 1 ? Qt::AlignHCenter : Qt::AlignRight);
    p.drawText(ToQ(l.labels[k]), h | Qt::AlignVCenter | Qt::TextDontClip, orv::FromAnsi(labels[k]));
  }
  p.restore();
}

namespace {

// From the needle picture's coordinates to the panel's, for the needle showing `text`.
QTransform NeedleTransform(const gauge::Layout& l, const GaugeConfig& g, const std::string& text) {
  const gauge::Range range = gauge::DrawRange(g);
  const double angle = gauge::NeedleAngle(l.big, gauge::NeedleValue(text, range), range);
  const gauge::NeedleArt& art = l.big ? gauge::kBigNeedle : gauge::kSmallNeedle;
  QTransform t;
  // Qt applies these calls last to first: the needle's pivot goes to the origin, the needle turns
  // there, then moves to the gauge's pivot. In another order it would swing about the wrong point.
  t.translate(l.pivot.x, l.pivot.y);
  t.rotate(angle);
  t.translate(-art.pivot.x - 0.5, -art.pivot.y);
  return t;
}

}  // namespace

void DrawValue(QPainter& p, const gauge::Layout& l, const GaugeConfig& g, const std::string& text,
               std::int32_t status) {
  const orv::DataMonitorStatusRow* row = orv::FindStatusRow(status);
  // A status without a row counts as colour 0 and takes the needle branch below.
  const int colour = row ? row->colorIndex : 0;
  const QImage& lamps = Image(Art::Lamps);
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  // A flagged status replaces the reading altogether: lamp and words are drawn, and the needle and
  // digits are skipped by the early return.
  if (row && row->textFlag) {
    DrawCell(p, lamps, gauge::LampCell(colour), gauge::kLampCell, QPoint(l.flaggedLamp.x, l.flaggedLamp.y));
    QFont f = HeavyFont(l.big ? 12 : 10, false);
    p.setFont(f);
    p.setPen(QColor(255, 0, 0));
    p.drawText(ToQ(l.statusText), Qt::AlignCenter | Qt::TextDontClip,
               orv::FromAnsi(std::string(orv::StatusRowText(*row))).trimmed());
    p.restore();
    return;
  }
  // The needle picture's own outline, turned about the pivot: drawn as a
  // shape it keeps smooth edges at every angle without resampling a picture.
  p.save();
  // The `true` combines this with the transform the painter already has, so a caller's own shift
  // or scale still holds for the needle.
  p.setTransform(NeedleTransform(l, g, text), true);
  PaintNeedle(p, l.big ? gauge::kBigNeedle : gauge::kSmallNeedle);
  p.restore();
  DrawCell(p, lamps, gauge::LampCell(colour), gauge::kLampCell, QPoint(l.needleLamp.x, l.needleLamp.y));
  const QImage& digits = Image(l.big ? Art::BigDigits : Art::SmallDigits);
  const int cellWidth = gauge::Digits(l.big).cellWidth;
  for (const gauge::DigitPlace& d : gauge::DigitStrip(text, l.digitAnchor, l.big))
    DrawCell(p, digits, d.cell, cellWidth, QPoint(d.at.x, d.at.y));
  p.restore();
}

// Knows neither status nor needle angle, so it unites the areas of both DrawValue branches and a
// square that holds the needle at any angle.
QRect ValueBounds(const gauge::Layout& l, const std::string& text) {
  const gauge::NeedleArt& art = l.big ? gauge::kBigNeedle : gauge::kSmallNeedle;
  // Distance from the pivot to the picture's farthest side, each way. For a pivot at (5, 80) in an
  // 11 by 100 picture that is 6 and 80, a reach of 81 after rounding up, and 84 with the margin.
  const double dx = std::max(art.pivot.x, art.width - art.pivot.x);
  const double dy = std::max(art.pivot.y, art.height - art.pivot.y);
  const int reach = static_cast<int>(std::ceil(std::hypot(dx, dy))) + 3;
  QRect r(l.pivot.x - reach, l.pivot.y - reach, 2 * reach + 1, 2 * reach + 1);
  r |= QRect(l.flaggedLamp.x, l.flaggedLamp.y, gauge::kLampCell, gauge::kLampHeight);
  r |= QRect(l.needleLamp.x, l.needleLamp.y, gauge::kLampCell, gauge::kLampHeight);
  r |= ToQ(l.statusText).adjusted(-40, -4, 40, 4);  // the status word is not clipped
  const gauge::DigitArt& digits = gauge::Digits(l.big);
  for (const gauge::DigitPlace& d : gauge::DigitStrip(text, l.digitAnchor, l.big))
    r |= QRect(d.at.x, d.at.y, digits.cellWidth, digits.cellHeight);
  return r;
}

QRegion DrawnRegion(const gauge::Layout& l, const GaugeConfig& g, const std::string& text, std::int32_t status) {
  const orv::DataMonitorStatusRow* row = orv::FindStatusRow(status);
  // Must test the same condition as DrawValue, or the region would describe the branch that was
  // not drawn.
  if (row && row->textFlag)
    return QRegion(QRect(l.flaggedLamp.x, l.flaggedLamp.y, gauge::kLampCell, gauge::kLampHeight)) +
           ToQ(l.statusText).adjusted(-40, -4, 40, 4);
  const gauge::NeedleArt& art = l.big ? gauge::kBigNeedle : gauge::kSmallNeedle;
  // The needle picture turned, in pieces along its length so that a needle
  // at a slant is not the box of its whole length, each with the smoothed
  // edge beside it.
  const QTransform needle = NeedleTransform(l, g, text);
  constexpr int kPieces = 6;
  QRegion r;
  for (int k = 0; k < kPieces; ++k) {
    // The pieces run from one pixel above the picture to one below: a height of 100 gives six of
    // 17 pixels, the first from -1 to 16, the last from 84 to 101.
    const double top = -1 + (art.height + 2) * k / double(kPieces);
    const QRectF piece(-1, top, art.width + 2, (art.height + 2) / double(kPieces));
    // mapRect answers the upright box around the turned piece, and toAlignedRect rounds it
    // outwards, so no part of the piece is lost to rounding.
    r += needle.mapRect(piece).toAlignedRect().adjusted(-2, -2, 2, 2);
  }
  r += QRect(l.needleLamp.x, l.needleLamp.y, gauge::kLampCell, gauge::kLampHeight);
  const gauge::DigitArt& digits = gauge::Digits(l.big);
  for (const gauge::DigitPlace& d : gauge::DigitStrip(text, l.digitAnchor, l.big))
    r += QRect(d.at.x, d.at.y, digits.cellWidth, digits.cellHeight);
  return r;
}

QRect SensorLampBounds() {
  return QRect(gauge::kSensorLamp.x, gauge::kSensorLamp.y, gauge::kLampCell, gauge::kLampHeight);
}

QRect GearBounds() { return QRect(gauge::kGearGlyph.x, gauge::kGearGlyph.y, gauge::kGearCellWidth, gauge::kGearHeight); }

void DrawSensorLamp(QPainter& p, double warning, double caution) {
  DrawCell(p, Image(Art::Lamps), gauge::SensorLampCell(warning, caution), gauge::kLampCell,
           QPoint(gauge::kSensorLamp.x, gauge::kSensorLamp.y));
}

void DrawGear(QPainter& p, double gear) {
  DrawCell(p, Image(Art::Gears), gauge::GearCell(gear), gauge::kGearCellWidth,
           QPoint(gauge::kGearGlyph.x, gauge::kGearGlyph.y));
}

}  // namespace gaugeart
