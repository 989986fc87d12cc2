/*
 * Paints a dial with its scale, dots and rim marks, and turns drags on those marks into new
 * limits. A press picks a mark by hit test, each move passes the cursor's value to DragMark, which
 * changes m_ranges, and the release lets the mark go. Painting and hit testing both work from
 * CentreX, CentreY and Radius, so these must follow the widget's size. Scale numbers and captions
 * belong to the background, so their setters call ResetBuffers; a drag step just repaints.
 */
#include "controls/widgets/gdip_needle.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "controls/widgets/gdip_bitmap.h"
#include "controls/widgets/widget_artwork.h"
#include "platform/core/text.h"
#include "platform/qt/qtcolors.h"

using namespace needlegauge;

namespace {

// The last point the tip was moved for, shared by every gauge.
QPoint g_lastTipPoint(-1000000, -1000000);

// The pixel size set here replaces the 9 points asked for first, so the text stays 12 px high
// whatever the screen's resolution.
QFont ScaleFont(bool italic) {
  QFont f = orv::ArialBlackFont(9, true);
  f.setPixelSize(12);
  f.setItalic(italic);
  return f;
}

// The cut comes after the conversion, so the limit counts characters of the converted text. A
// shorter text passes whole.
QString Cut(const std::string& text, std::size_t chars) { return orv::FromAnsi(text).left(static_cast<int>(chars)); }

}  // namespace

CGDIPNeedleRange::CGDIPNeedleRange(QWidget* parent) : CGDIPBuffer(parent) {
  // Without tracking, Qt reports moves only while a button is held, and hovering over a mark would
  // show neither hand cursor nor tip.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  UpdateGeometry();
}

// Qt's tooltip is shared by the whole application, so a tip this gauge has open must be closed
// before the gauge goes.
CGDIPNeedleRange::~CGDIPNeedleRange() { HideTip(); }

void CGDIPNeedleRange::UpdateGeometry() {
  // The dial is the largest circle that fits, set against the top left: a widget of 300 x 200
  // gives centre (100, 100) and radius 100.
  const double half = std::min(width(), height()) / 2.0;
  CentreX = CentreY = Radius = half;
}

void CGDIPNeedleRange::SetRanges(double sensorMin, double displayMin, double cautionMin, double normalMin,
                                 double normalMax, double cautionMax, double displayMax, double sensorMax) {
  m_ranges = ClampRanges(sensorMin, displayMin, cautionMin, normalMin, normalMax, cautionMax, displayMax, sensorMax);
  // The dots and numbers of the old ranges are in the kept background, so it has to be dropped
  // before the repaint.
  ResetBuffers();
  repaint();
}

void CGDIPNeedleRange::GetValues(double& displayMin, double& cautionMin, double& normalMin, double& normalMax,
                                 double& cautionMax, double& displayMax) const {
  displayMin = m_ranges.displayMin;
  cautionMin = m_ranges.cautionMin;
  normalMin = m_ranges.normalMin;
  normalMax = m_ranges.normalMax;
  cautionMax = m_ranges.cautionMax;
  displayMax = m_ranges.displayMax;
}

void CGDIPNeedleRange::SetCaption(const std::string& text) {
  m_caption = Cut(text, kCaptionChars);
  ResetBuffers();
  repaint();
}

void CGDIPNeedleRange::SetScaleLabel(const std::string& text) {
  m_unit = Cut(text, kUnitChars);
  ResetBuffers();
  repaint();
}

void CGDIPNeedleRange::CreateTip() { m_tipCreated = true; }

void CGDIPNeedleRange::resizeEvent(QResizeEvent* event) {
  CGDIPBuffer::resizeEvent(event);
  // Done at once, so that a hit test or NumberBox called before the next paint already uses the
  // new size.
  UpdateGeometry();
}

// ---------------------------------------------------------------- drawing

QRectF CGDIPNeedleRange::NumberBox(double v, Qt::Alignment* align) const {
  // The box has minimum sizes for small dials. Radius 150 gives 15 high, 50 wide and a centre 85.5
  // px from the middle; radius 115 falls back to 14 by 40, at 51 px.
  const double e = std::max(Radius / 10, 14.0);
  const double f = std::max(Radius / 3, 40.0);
  const double angle = AngleOf(m_ranges, v);
  const PointF at = PolarPoint(CentreX, CentreY, angle, Radius - 57 - e / 2);
  QRectF box(at.x - f / 2, at.y - e / 2, f, e);
  Qt::Alignment a = Qt::AlignHCenter;
  // Numbers at the sides move a third of the box width and align to the opposite edge. With a 50
  // px box, Near shifts it 16.7 px right, so the text starts 8.3 px left of the scale point.
  switch (PlaceNumber(angle)) {
    case NumberPlacement::Near:
      box.translate(f / 3, 0);
      a = Qt::AlignLeft;
      break;
    case NumberPlacement::Far:
      box.translate(-f / 3, 0);
      a = Qt::AlignRight;
      break;
    default: break;
  }
  if (align) *align = a | Qt::AlignVCenter;
  return box;
}

void CGDIPNeedleRange::DrawDots(QPainter& g) {
  g.setPen(Qt::NoPen);
  for (double v : DotValues(m_ranges)) {
    const PointF at = PolarPoint(CentreX, CentreY, AngleOf(m_ranges, v), Radius - 50);
    const Zone z = ZoneOf(m_ranges, v);
    // Any zone other than Caution and NormalLimit takes the normal colour.
    const orv::ARGB colour = z == Zone::Caution ? CautionColour : z == Zone::NormalLimit ? NormalLimitColour : NormalColour;
    g.setBrush(orv::FromArgb(colour));
    g.drawEllipse(QPointF(at.x, at.y), 2.5, 2.5);
  }
}

void CGDIPNeedleRange::DrawBackground(QPainter& g) {
  UpdateGeometry();
  const double R = Radius;
  g.fillRect(rect(), Qt::black);
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  g.setRenderHint(QPainter::TextAntialiasing);
  {
    CGDIPBitmapResource face;
    // The face keeps its own pixel size at a fixed offset from the centre; it does not grow with
    // Radius. If it fails to load, the black fill stays.
    if (face.LoadResourceImage(orv::kBitmapGaugeFace, "GIF"))
      g.drawImage(QPointF(CentreX - 117, CentreY - 115), face.Bitmap());
  }
  const double e = std::max(R / 10, 14.0);
  const QFont scaleFont = ScaleFont(true);
  if (HasScale(m_ranges)) {
    DrawDots(g);
    const int multiplier = ScaleMultiplier(m_ranges);
    // The glow is worked into the pixels under the text, which are at hand only when painting into
    // a QImage. On other devices the number is drawn without it.
    auto* surface = g.device()->devType() == QInternal::Image ? static_cast<QImage*>(g.device()) : nullptr;
    for (double v : NumberValues(m_ranges)) {
      Qt::Alignment align;
      const QRectF box = NumberBox(v, &align);
      const QString text = QString::fromStdString(NumberText(v, multiplier));
      if (surface) DrawGlowTextInPlace(g, box, *surface, text, -1, scaleFont, align, 0x96000000u, 1, 2);
      g.setFont(scaleFont);
      g.setPen(Qt::white);
      g.drawText(box, static_cast<int>(align), text);
    }
    g.setFont(scaleFont);
    g.setPen(Qt::white);
    g.drawText(QRectF(0.8 * R, 1.2 * R, 0.4 * R, 3 * e), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               orv::FromAnsi(UnitText(orv::ToAnsi(m_unit), multiplier)));
  }
  g.setFont(ScaleFont(false));
  g.setPen(Qt::white);
  g.drawText(QRectF(0.7 * R, 0.6 * R, 0.6 * R, 3 * e), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

void CGDIPNeedleRange::DrawMark(QPainter& g, Mark mark, orv::ARGB colour) {
  const double R = Radius;
  // A limit outside the display range is drawn at the nearer end of the scale. The clamp needs
  // displayMin to be no greater than displayMax.
  const double v = std::clamp(MarkValue(m_ranges, mark), m_ranges.displayMin, m_ranges.displayMax);
  g.save();
  g.translate(CentreX, CentreY);
  // Turning the painter lets the triangle be drawn as if it lay on the x axis, base on the rim and
  // tip 10 px inwards. The added 90 degrees put angle 0 at the bottom of the dial, with angles
  // growing clockwise.
  g.rotate(AngleOf(m_ranges, v) + 90.0);
  QLinearGradient brush(QPointF(R, -5), QPointF(R, 5));
  brush.setColorAt(0, orv::FromArgb(colour));
  brush.setColorAt(1, orv::FromArgb(0xFFC8C8C8u));
  g.setBrush(brush);
  g.setPen(QPen(Qt::black, 1));
  g.drawPolygon(QPolygonF({QPointF(R, -5), QPointF(R, 5), QPointF(R - 10, 0)}));
  g.restore();
}

void CGDIPNeedleRange::DrawForeground(QPainter& g) {
  if (!HasScale(m_ranges)) return;
  g.setRenderHint(QPainter::Antialiasing);
  // A drag can move a dot into another zone while the background still holds its old colour, so
  // the dots are painted again over the same places.
  DrawDots(g);
  DrawMark(g, Mark::CautionMin, CautionColour);
  DrawMark(g, Mark::CautionMax, CautionColour);
  DrawMark(g, Mark::NormalMin, NormalLimitColour);
  DrawMark(g, Mark::NormalMax, NormalLimitColour);
}

// ---------------------------------------------------------------- mouse and tip

void CGDIPNeedleRange::ShowTip(const QString& text, const QPoint& globalCursor) {
  m_tipText = text;
  m_tipShown = true;
  // Text and shown state are recorded even when no tooltip was created. An unchanged cursor
  // position returns here, so the tip is not placed again for the same point.
  if (!m_tipCreated || globalCursor == g_lastTipPoint) return;
  g_lastTipPoint = globalCursor;
  QToolTip::showText(globalCursor + QPoint(10, -20), text, this);
}

void CGDIPNeedleRange::HideTip() {
  // Hides the application's tooltip only if this gauge put one up, so that another widget's tip is
  // left alone.
  if (m_tipShown && m_tipCreated) QToolTip::hideText();
  m_tipShown = false;
}

void CGDIPNeedleRange::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  const Mark hit = HitTest(m_ranges, CentreX, CentreY, Radius, at.x(), at.y());
  if (hit != Mark::None) m_dragged = hit;
}

void CGDIPNeedleRange::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragged = Mark::None;
}

void CGDIPNeedleRange::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  const QPoint global = event->globalPosition().toPoint();
  if (m_dragged != Mark::None) {
    // The value comes from the cursor's position relative to the centre. No hit test is made
    // during a drag, so the mark stays held when the cursor leaves it.
    DragMark(m_ranges, m_dragged, CursorValue(m_ranges, at.x() - CentreX, at.y() - CentreY));
    setCursor(Qt::PointingHandCursor);
    // Painted before the signal goes out, so the gauge already shows the new limit while the
    // receivers run.
    repaint();
    // The namespace must be named here: inside the class, TipText alone finds the accessor that
    // takes no argument.
    ShowTip(QString::fromStdString(needlegauge::TipText(m_ranges, m_dragged)), global);
    emit needleRangeChanged();
    return;
  }
  const Mark hover = HitTest(m_ranges, CentreX, CentreY, Radius, at.x(), at.y());
  if (hover != Mark::None) {
    setCursor(Qt::PointingHandCursor);
    ShowTip(QString::fromStdString(needlegauge::TipText(m_ranges, hover)), global);
  } else {
    unsetCursor();
    HideTip();
  }
}

void CGDIPNeedleRange::leaveEvent(QEvent* event) {
  CGDIPBuffer::leaveEvent(event);
  HideTip();
}
