// The range gauge as the input and sensor-scaling pages use it (ranges,
// dragging the marks, tooltips, the painted scale), and the bitmap routines:
// resource images and the in-place glow.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QBuffer>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "controls/widgets/gdip_bitmap.h"
#include "controls/widgets/gdip_needle.h"
#include "controls/widgets/widget_artwork.h"
#include "widget_test_util.h"

using namespace needlegauge;

namespace {

class Gauge : public ::testing::Test {
 protected:
  void SetUp() override {
    m_gauge.resize(240, 240);
    QObject::connect(&m_gauge, &CGDIPNeedleRange::needleRangeChanged, [this] { ++m_signals; });
    m_gauge.CreateTip();
    m_gauge.show();
    QApplication::processEvents();
  }
  // The pixel of value v on the rim (just inside the mark's corner).
  QPointF OnRim(double v) const {
    const PointF p = MarkHitPoint(
        ClampRanges(0, m_gauge.Ranges().displayMin, v, v, v, v, m_gauge.Ranges().displayMax, 1e9), Mark::CautionMin,
        m_gauge.CentreX, m_gauge.CentreY, m_gauge.Radius);
    return {p.x, p.y};
  }
  QPointF AtValue(double v) const {
    const PointF p = PolarPoint(m_gauge.CentreX, m_gauge.CentreY, AngleOf(m_gauge.Ranges(), v), m_gauge.Radius - 5);
    return {p.x, p.y};
  }
  QPointF MarkAt(Mark m) const {
    const PointF p = MarkHitPoint(m_gauge.Ranges(), m, m_gauge.CentreX, m_gauge.CentreY, m_gauge.Radius);
    return {p.x, p.y};
  }

  CGDIPNeedleRange m_gauge;
  int m_signals = 0;
};

}  // namespace

TEST_F(Gauge, SetRangesGetValuesAndTexts) {
  m_gauge.SetRanges(0, 10, 50, 40, 70, 80, 90, 100);
  double dMin, cMin, nMin, nMax, cMax, dMax;
  m_gauge.GetValues(dMin, cMin, nMin, nMax, cMax, dMax);
  EXPECT_EQ(std::vector<double>({dMin, cMin, nMin, nMax, cMax, dMax}), std::vector<double>({10, 50, 50, 70, 80, 90}));
  m_gauge.SetCaption("Coolant Temperature Sensor");
  m_gauge.SetScaleLabel("Deg F ");
  EXPECT_EQ(m_gauge.Caption(), QStringLiteral("Coolant Temperatu"));
  EXPECT_EQ(m_gauge.Unit(), QStringLiteral("Deg F"));
  EXPECT_EQ(m_gauge.CentreX, 120);
  EXPECT_EQ(m_gauge.Radius, 120);
}

TEST_F(Gauge, DraggingStopsAtTheLimitsAndSignalsEachStep) {
  // Hovering a mark shows its tip and sends nothing.
  wt::Mouse(&m_gauge, QEvent::MouseMove, MarkAt(Mark::NormalMin), Qt::NoButton);
  EXPECT_TRUE(m_gauge.TipShown());
  EXPECT_EQ(m_gauge.TipText(), QStringLiteral("Normal Min:30"));
  wt::Mouse(&m_gauge, QEvent::MouseMove, QPointF(120, 120), Qt::NoButton);
  EXPECT_FALSE(m_gauge.TipShown());
  EXPECT_EQ(m_signals, 0);

  // Normal minimum dragged up past the normal maximum stays at the last
  // allowed step.
  wt::Mouse(&m_gauge, QEvent::MouseButtonPress, MarkAt(Mark::NormalMin));
  EXPECT_EQ(m_gauge.Dragged(), Mark::NormalMin);
  int steps = 0;
  for (double v : {40.0, 55.0, 68.0, 75.0, 85.0}) {
    wt::Mouse(&m_gauge, QEvent::MouseMove, AtValue(v), Qt::NoButton);
    ++steps;
  }
  EXPECT_EQ(m_signals, steps) << "one signal per drag step";
  EXPECT_NEAR(m_gauge.Ranges().normalMin, 68, 0.5);
  EXPECT_LE(m_gauge.Ranges().normalMin, m_gauge.Ranges().normalMax);
  EXPECT_TRUE(m_gauge.TipText().startsWith(QStringLiteral("Normal Min:6")));
  wt::Mouse(&m_gauge, QEvent::MouseButtonRelease, AtValue(85));
  EXPECT_EQ(m_gauge.Dragged(), Mark::None);
  wt::Mouse(&m_gauge, QEvent::MouseMove, AtValue(20), Qt::NoButton);
  EXPECT_EQ(m_signals, steps) << "no signal after the release";

  // Caution minimum dragged below the display minimum stops there.
  wt::Mouse(&m_gauge, QEvent::MouseButtonPress, MarkAt(Mark::CautionMin));
  ASSERT_EQ(m_gauge.Dragged(), Mark::CautionMin);
  wt::Mouse(&m_gauge, QEvent::MouseMove, QPointF(m_gauge.CentreX - 3, m_gauge.CentreY + 80), Qt::NoButton);
  wt::Mouse(&m_gauge, QEvent::MouseButtonRelease, QPointF(m_gauge.CentreX - 3, m_gauge.CentreY + 80));
  EXPECT_EQ(m_gauge.Ranges().cautionMin, 10);
  EXPECT_EQ(m_gauge.TipText(), QStringLiteral("Caution Min:10"));
}

TEST_F(Gauge, CoincidingMarksDragTheCautionMaximum) {
  m_gauge.SetRanges(0, 10, 50, 50, 50, 50, 90, 100);
  wt::Mouse(&m_gauge, QEvent::MouseButtonPress, MarkAt(Mark::NormalMin));
  EXPECT_EQ(m_gauge.Dragged(), Mark::CautionMax);
  wt::Mouse(&m_gauge, QEvent::MouseMove, AtValue(70), Qt::NoButton);
  wt::Mouse(&m_gauge, QEvent::MouseButtonRelease, AtValue(70));
  EXPECT_NEAR(m_gauge.Ranges().cautionMax, 70, 0.5);
  EXPECT_EQ(m_gauge.Ranges().normalMax, 50);
}

TEST_F(Gauge, PaintedScaleZonesAndMarks) {
  const QImage img = wt::Render(&m_gauge);
  // The dot at the middle of the scale (50, normal) is green, the first
  // (10, caution) red, the one at 26 (normal limit) yellow.
  auto dot = [&](double v) {
    const PointF p = PolarPoint(m_gauge.CentreX, m_gauge.CentreY, AngleOf(m_gauge.Ranges(), v), m_gauge.Radius - 50);
    return img.pixel(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
  };
  EXPECT_GT(qGreen(dot(50)), 200);
  EXPECT_LT(qRed(dot(50)), 80);
  EXPECT_GT(qRed(dot(10)), 200);
  EXPECT_LT(qGreen(dot(10)), 80);
  EXPECT_GT(qRed(dot(26)), 200);
  EXPECT_GT(qGreen(dot(26)), 200);
  // White scale numbers near the top of the dial.
  const QRectF box = m_gauge.NumberBox(50);
  EXPECT_GT(wt::CountPixels(img, box.toAlignedRect(), wt::IsWhite), 5);
  // A mark drawn at its place: the rim corner of the caution maximum.
  const QPointF m = MarkAt(Mark::CautionMax);
  const QRect around(static_cast<int>(m.x()) - 6, static_cast<int>(m.y()) - 6, 12, 12);
  EXPECT_GT(wt::CountPixels(img, around, [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 120; }), 3);
}

TEST_F(Gauge, NoScaleDrawsFaceAndCaptionOnly) {
  m_gauge.SetCaption("MAP");
  m_gauge.SetRanges(0, 50, 50, 50, 50, 50, 50, 100);  // display min = max
  const QImage flat = wt::Render(&m_gauge);
  EXPECT_FALSE(flat.isNull());
  EXPECT_EQ(wt::CountPixels(flat, [](QRgb c) { return qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80; }), 0);
  wt::Mouse(&m_gauge, QEvent::MouseButtonPress, QPointF(120, 0));
  EXPECT_EQ(m_gauge.Dragged(), Mark::None);
  m_gauge.SetRanges(0, std::nan(""), 20, 30, 70, 80, INFINITY, 100);
  EXPECT_FALSE(wt::Render(&m_gauge).isNull());
  // The caption is still painted.
  const double R = m_gauge.Radius;
  EXPECT_GT(wt::CountPixels(wt::Render(&m_gauge), QRect(int(0.7 * R), int(0.6 * R), int(0.6 * R), 40), wt::IsWhite), 5);
  // A gauge of no size paints nothing and divides by nothing.
  m_gauge.resize(0, 0);
  m_gauge.repaint();
}

TEST(BitmapRoutines, ResourceImages) {
  CGDIPBitmapResource res;
  EXPECT_FALSE(res.LoadResourceImage(31999, "PNG"));
  EXPECT_TRUE(res.IsEmpty());
  ASSERT_TRUE(res.LoadResourceImage(orv::kBitmapGaugeFace, "GIF"));
  EXPECT_EQ(res.Bitmap().size(), QSize(235, 235));
  // A picture whose maker gives nothing counts as missing, and the object
  // lets go of what it held.
  orv::RegisterBitmapResource(31998, [] { return QImage(); });
  EXPECT_FALSE(res.LoadResourceImage(31998, "PNG"));
  EXPECT_TRUE(res.IsEmpty());
  EXPECT_FALSE(res.LoadImageBytes(QByteArray("not an image at all")));
  EXPECT_TRUE(res.IsEmpty());
  EXPECT_TRUE(res.Memory().isEmpty());
  EXPECT_FALSE(res.LoadImageBytes(QByteArray()));
  QByteArray png;
  {
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
  }
  ASSERT_TRUE(res.LoadImageBytes(png));
  EXPECT_EQ(res.Bitmap().pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(res.Memory(), png);
}

TEST(BitmapRoutines, GlowInPlaceDarkensAroundTheTextOnly) {
  QImage surface(120, 40, QImage::Format_ARGB32_Premultiplied);
  surface.fill(QColor(200, 200, 200));
  {
    QPainter g(&surface);
    g.translate(10, 5);
    DrawGlowTextInPlace(g, QRectF(0, 0, 60, 24), surface, QStringLiteral("88"), -1, orv::ArialBlackFont(12, true),
                        Qt::AlignLeft | Qt::AlignVCenter, 0x96000000u, 1, 2);
  }
  const auto dark = [](QRgb c) { return qRed(c) < 180; };
  EXPECT_GT(wt::CountPixels(surface, QRect(10, 5, 60, 24), dark), 10);
  EXPECT_EQ(wt::CountPixels(surface, QRect(80, 0, 40, 40), dark), 0) << "outside the layout rectangle";
}

TEST(GaugeScreenshot, RangeGauges) {
  QWidget host;
  host.resize(500, 250);
  auto* a = new CGDIPNeedleRange(&host);
  a->setGeometry(0, 0, 240, 240);
  a->SetRanges(-40, -40, 0, 60, 220, 250, 300, 300);
  a->SetCaption("Coolant Temp");
  a->SetScaleLabel("Deg F");
  auto* b = new CGDIPNeedleRange(&host);
  b->setGeometry(250, 0, 240, 240);
  b->SetRanges(0, 0, 500, 800, 6500, 7200, 12000, 15000);
  b->SetCaption("Engine Speed");
  b->SetScaleLabel("RPM");
  host.show();
  QApplication::processEvents();
  const QString folder = wt::ScreenshotFolder();
  QDir().mkpath(folder);
  const QImage picture = host.grab().toImage();
  ASSERT_TRUE(picture.save(folder + QStringLiteral("/range_gauge.png")));
  // Both dials are drawn in their own squares; the strip beside them shows
  // only the window's background.
  ASSERT_EQ(picture.size(), QSize(500, 250));
  auto colours = [&picture](QRect r) {
    QSet<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) seen.insert(picture.pixel(x, y));
    return seen.size();
  };
  EXPECT_GE(colours(QRect(0, 0, 240, 240)), 16);
  EXPECT_GE(colours(QRect(250, 0, 240, 240)), 16);
  EXPECT_EQ(colours(QRect(492, 0, 8, 250)), 1);
}
