// The gauges without a window: sweep, digit strips, lamps, scales, limit
// repairs and the records as the preferences keep them; then the one
// painter, checked pixel by pixel against the artwork.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "configdoc/status_table.h"
#include "live/core/gaugecore.h"
#include "live/gaugeart.h"
#include "live_fixture.h"

namespace {

using namespace gauge;

// Pins the arithmetic of the gauges first and the painting of them second. The early tests call
// plain functions for angles, digit cells, lamp cells, layouts and limit entry, then send records
// through the preferences and back. The painter tests draw on a transparent canvas and compare the
// result with cells cut from the artwork, using the layouts and digit strips the earlier tests pin
// with fixed numbers. A wrong layout or cell rule can therefore fail in both halves. Gauge indexes
// run over the four big dials first, then the small ones.
GaugeConfig Rpm() { return MakeDefault(3); }

// The big needle turns from -135 to 132 degrees and the small one from -81 to 78, linearly over
// the range. Half of the range gives -135 + 267 / 2 = -1.5, and -81 + 159 / 2 = -1.5 as well.
// Values outside the range stop at the nearer end.
TEST(GaugeSweep, NeedleAnglesAtTheLimitsAndBeyond) {
  struct Case {
    bool big;
    double v;
    double angle;
  } cases[] = {
      {true, 0, -135},       {true, 5000, -1.5},   {true, 10000, 132},  {true, 25000, 132},
      {true, -300, -135},    {false, 0, -81},      {false, 50, -1.5},   {false, 100, 78},
      {false, 1000, 78},     {false, -5, -81},
  };
  const Range r{0, 10000, 1000};
  const Range s{0, 100, 1};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(NeedleAngle(c.big, c.v, c.big ? r : s), c.angle) << c.big << " " << c.v;
  // The needle follows the shown text; a text that is no number parks it at
  // the minimum.
  EXPECT_DOUBLE_EQ(NeedleValue("3500", r), 3500);
  EXPECT_DOUBLE_EQ(NeedleValue("", r), 0);
  // The minimum here is 6, so parking at the minimum cannot be mistaken for a plain fallback to 0.
  EXPECT_DOUBLE_EQ(NeedleValue("nan", Range{6, 16, 1}), 6);
}

// DrawRange repairs a range only for drawing: equal limits 40 and 40 become 40 to 41, and a factor
// of 0 becomes 1. Both would otherwise be divisors, in the angle and in the scale labels.
TEST(GaugeSweep, RangesThatCannotBeDrawnNeverDivideByZero) {
  GaugeConfig g = Rpm();
  g.min = g.max = 40;
  g.factor = 0;
  const Range r = DrawRange(g);
  EXPECT_EQ(r.min, 40);
  EXPECT_EQ(r.max, 41);
  EXPECT_EQ(r.factor, 1);
  for (const std::string& label : ScaleLabels(g, true)) EXPECT_EQ(label.find("inf"), std::string::npos) << label;
  EXPECT_TRUE(std::isfinite(NeedleAngle(true, 40.5, r)));
  // Limits that are not finite need their own repair, because a comparison with NaN is false and a
  // plain test for max not above min would let it through.
  g.min = NAN;
  g.max = INFINITY;
  EXPECT_TRUE(std::isfinite(NeedleAngle(false, 1, DrawRange(g))));
}

TEST(GaugeScale, RpmReadsZeroToTenWhileTheDigitsShowTheRawValue) {
  const GaugeConfig g = Rpm();
  EXPECT_EQ(Name(g), "RPM\nx1000");
  // Labels are the range divided by the factor: 0 to 10000 in ten steps, over 1000, reads 0 to 10.
  // A small dial has three labels only, minimum, middle and maximum, so 60 to 260 gives 160
  // between them.
  const std::vector<std::string> labels = ScaleLabels(g, true);
  ASSERT_EQ(labels.size(), 11u);
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(labels[static_cast<std::size_t>(k)], std::to_string(k));
  EXPECT_EQ(BigScaleFontSize(g), 12);
  EXPECT_EQ(ScaleLabels(MakeDefault(2), true).back(), "200");
  EXPECT_EQ(BigScaleFontSize(MakeDefault(2)), 11);
  EXPECT_EQ(ScaleLabels(MakeDefault(5), false), (std::vector<std::string>{"60", "160", "260"}));
}

TEST(GaugeDigits, CellsGoRightToLeftWithTheShortStepAfterAPoint) {
  const Point a{884, 220};
  // The anchor is the place of the last character. "3500" is walked from its end, so the cells
  // come out as 0, 0, 5, 3 and each big digit lies 17 px left of the one before.
  const std::vector<DigitPlace> rpm = DigitStrip("3500", a, true);
  ASSERT_EQ(rpm.size(), 4u);
  const int cells[] = {0, 0, 5, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rpm[static_cast<std::size_t>(i)].cell, cells[i]);
    EXPECT_EQ(rpm[static_cast<std::size_t>(i)].at, (Point{884 - 17 * i, 220}));
  }
  // "-1.25" small: 5, 2 step 12; "." 3 after it... each character moves the
  // next (earlier) one: "." is placed 3 px left of "2", "1" 12 px left of ".".
  const std::vector<DigitPlace> s = DigitStrip("-1.25", {260, 390}, false);
  ASSERT_EQ(s.size(), 5u);
  const int xs[] = {260, 248, 245, 233, 221};
  // Digits use the cell of their own value; the point is cell 10 and the minus sign cell 11.
  const int sc[] = {5, 2, 10, 1, 11};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s[static_cast<std::size_t>(i)].at.x, xs[i]) << i;
    EXPECT_EQ(s[static_cast<std::size_t>(i)].cell, sc[i]) << i;
  }
  EXPECT_TRUE(DigitStrip("e+x", a, true).empty());  // no cells for other characters
}

// A colour index is not a cell number: index 2 takes cell 3 and index 3 takes cell 2. The result
// -1 means that there is no lamp to draw.
TEST(GaugeLamps, ColoursSensorAndGear) {
  EXPECT_EQ(LampCell(0), -1);
  EXPECT_EQ(LampCell(1), 1);
  EXPECT_EQ(LampCell(2), 3);
  EXPECT_EQ(LampCell(3), 2);
  EXPECT_EQ(LampCell(4), 0);
  EXPECT_EQ(LampCell(5), 0);
  EXPECT_EQ(SensorLampCell(1, 1), 2);  // both set: red
  EXPECT_EQ(SensorLampCell(0, 1), 3);
  EXPECT_EQ(SensorLampCell(0, 0), 1);
  // The gear value is cut to a whole number, and only 0 to 7 have a cell. NaN must be caught
  // before it is used as an index.
  EXPECT_EQ(GearCell(3.7), 3);
  EXPECT_EQ(GearCell(7), 7);
  EXPECT_EQ(GearCell(8), -1);
  EXPECT_EQ(GearCell(-1), -1);
  EXPECT_EQ(GearCell(NAN), -1);
}

TEST(GaugeGeometry, DoubleClicksHitInOrderWithoutRightAndBottomEdges) {
  EXPECT_EQ(HitGauge({40, 70}), 0);
  // Big 1 spans x from 40 to 229: its left edge belongs to it, while x = 230 is already outside.
  EXPECT_EQ(HitGauge({229, 270}), 0);
  EXPECT_EQ(HitGauge({230, 100}), -1);
  EXPECT_EQ(HitGauge({330, 300}), 5);  // small 1 ends before 330, small 2 begins at 324
  EXPECT_EQ(HitGauge({325, 247}), 1);  // big 2 comes first where it overlaps small 2
  EXPECT_EQ(HitGauge({680, 300}), 7);
  EXPECT_EQ(HitGauge({5, 5}), -1);
  const Layout big4 = PanelLayout(3);
  EXPECT_EQ(big4.pivot, (Point{864, 186}));
  EXPECT_EQ(big4.labels.front(), (Rect{802, 229, 30, 20}));
  const Layout small2 = PanelLayout(5);
  EXPECT_EQ(small2.digitAnchor, (Point{427, 358}));
  EXPECT_EQ(small2.labels[1], (Rect{400, 270, 32, 18}));
}

TEST(GaugeSetupValues, LimitRepairsChannelChoiceAndSplitName) {
  Working w = ToWorking(Rpm());
  EXPECT_EQ(w.line1, "RPM");
  EXPECT_EQ(w.line2, "x1000");
  // With a factor of 10, a minimum of 50 passes the maximum of 40, so the maximum moves to 50 + 10
  // = 60. A maximum of 20 then falls below that minimum, which moves to 20 - 10 = 10. The limit
  // just typed wins and the other one gives way by one factor.
  w.factor = 10;
  w.max = 40;
  EnterMinimum(w, " 50 ");
  EXPECT_EQ(w.min, 50);
  EXPECT_EQ(w.max, 60);
  EnterMaximum(w, "20");
  EXPECT_EQ(w.min, 10);
  EnterMinimum(w, "abc");  // no number: 0
  EXPECT_EQ(w.min, 0);
  EnterMaximum(w, "1e99");
  EXPECT_TRUE(std::isfinite(w.max));
  // Choosing a channel discards the second name line, both formats, the limits and the factor,
  // since they belonged to the old channel.
  ChooseChannel(w, 57, "Boost");
  EXPECT_EQ(w.line1, "Boost");
  EXPECT_EQ(w.line2, "");
  EXPECT_EQ(w.format, "%.0f");
  EXPECT_EQ(w.ticFormat, "%.0f");
  EXPECT_EQ(w.min, 0);
  EXPECT_EQ(w.max, 10);
  EXPECT_EQ(w.factor, 1);
  EXPECT_EQ(FormatItem("%.1f"), 1);
  EXPECT_EQ(FormatItem("%5f"), -1);
  // The factor list holds powers of ten, so item 2 is 100. A factor that is not in the list gives
  // -1, no selection.
  EXPECT_EQ(FactorItem(100), 2);
  EXPECT_EQ(FactorItem(2), -1);
  // Written back: a long name is cut to its field, with its line feed.
  GaugeConfig g;
  w.line1 = "ABCDEFGHIJKLMNO";
  w.line2 = "PQRSTUV";
  // 15 letters, the line feed and 3 more letters make the 19 characters that are kept; the rest of
  // the second line is lost.
  FromWorking(w, g);
  EXPECT_EQ(Name(g), "ABCDEFGHIJKLMNO\nPQR");
  EXPECT_EQ(g.channelId, 57);
}

class GaugePrefs : public livetest::LiveTest {};

TEST_F(GaugePrefs, GaugesComeBackWithTwoDecimalsAndWholeChannelIds) {
  std::array<GaugeConfig, kGaugeCount> gauges{};
  for (int i = 0; i < 4; ++i) {
    const Default& d = DefaultOf(i);
    ASSERT_TRUE(prefs.LoadBigGauge(gauges.data(), i, d.channel, d.name, d.format, d.factor, d.min, d.max));
  }
  EXPECT_EQ(gauges[3].channelId, 2);
  EXPECT_EQ(Name(gauges[3]), "RPM\nx1000");
  // Saving rounds to two decimals, so 0.126 comes back as 0.13 and not as the number that was set.
  gauges[0].min = 0.126f;
  gauges[0].channelId = 269;
  prefs.SaveBigGauge(gauges.data(), 0);
  std::array<GaugeConfig, kGaugeCount> again{};
  // The name "X" and the minimum 6 passed here differ from what was saved, so a load that ignored
  // the stored record would show.
  prefs.LoadBigGauge(again.data(), 0, 7, "X", "%.1f", 1, 6, 16);
  EXPECT_FLOAT_EQ(again[0].min, 0.13f);
  EXPECT_EQ(again[0].channelId, 269);
  EXPECT_EQ(Name(again[0]), "AIR/FUEL\nLEFT");
  // A file's id outside 0-269 reads as the default; an unsafe or long
  // format reads as "%.1f".
  prefs.SetIniString("Small Gauge 2", "ChannelID", "300");
  prefs.SetIniString("Small Gauge 2", "Format", "%s%n");
  prefs.SetIniString("Small Gauge 2", "TicFormat", "%10.3f");
  // Small gauge 1 of this call, counted from 0, lands in slot 5, after the four big ones. The
  // default format passed is "%.0f", so reading "%.1f" shows that a refused format does not fall
  // back to the caller's default.
  prefs.LoadSmallGauge(again.data(), 1, 31, "AIR", "%.0f", 1, 60, 260);
  EXPECT_EQ(again[5].channelId, 31);
  EXPECT_EQ(Format(again[5]), "%.1f");
  EXPECT_EQ(TicFormat(again[5]), "%.1f");
}

// ---- the painter ----

QImage Canvas() {
  QImage img(kBackgroundWidth, kPanelBandHeight, QImage::Format_ARGB32_Premultiplied);
  // A transparent start lets Blank recognise painted pixels by their alpha alone.
  img.fill(Qt::transparent);
  return img;
}

bool Blank(const QImage& img, QRect r) {
  // QRect's bottom and right are the last row and column inside it, hence the <= in both loops.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qAlpha(img.pixel(x, y)) != 0) return false;
  return true;
}

int FindStatus(bool flag) {
  // Status 0 is left out, as the tests use it for a value without a lamp. The first row that has a
  // colour and the wanted text flag is taken; -1 means the table has none, which the callers
  // assert against.
  for (int s = 1; s < orv::kStatusCodeCount; ++s) {
    const auto& row = orv::DataMonitorStatusTable[static_cast<std::size_t>(s)];
    if (row.colorIndex != 0 && (row.textFlag != 0) == flag) return s;
  }
  return -1;
}

TEST(GaugePainter, DigitCellsLandPixelForPixelAndTheNeedleTurns) {
  QImage img = Canvas();
  const Layout l = PanelLayout(3);
  {
    // The inner block ends the painter before the canvas is read.
    QPainter p(&img);
    gaugeart::DrawValue(p, l, Rpm(), "3500", 0);
  }
  const QImage& digits = gaugeart::Image(gaugeart::Art::BigDigits);
  for (const DigitPlace& d : DigitStrip("3500", l.digitAnchor, true)) {
    // QImage equality also compares the format, so the cut cell is converted first. Drawn over a
    // transparent canvas, a cell keeps its own pixels, which makes an exact comparison possible.
    const QImage cell = digits.copy(d.cell * 17, 0, 17, 23).convertToFormat(img.format());
    EXPECT_EQ(img.copy(d.at.x, d.at.y, 17, 23), cell) << d.cell << " at " << d.at.x;
  }
  // No lamp without a colour; the needle (at -41.55 degrees) is up and left.
  EXPECT_TRUE(Blank(img, QRect(l.needleLamp.x, l.needleLamp.y, kLampCell, 20)));
  // 3500 of 10000 gives -135 + 267 * 0.35 = -41.55. A needle angle of 0 points up, but for cos and
  // sin it points right, so 90 is taken off. At 80 px from the pivot that is 53 px left and 59 px
  // up, and the 5 by 5 square around this point must hold some needle.
  const double a = (NeedleAngle(true, 3500, DrawRange(Rpm())) - 90) * 3.14159265 / 180;
  EXPECT_FALSE(Blank(img, QRect(l.pivot.x + static_cast<int>(80 * std::cos(a)) - 2,
                                l.pivot.y + static_cast<int>(80 * std::sin(a)) - 2, 5, 5)));
}

TEST(GaugePainter, AFlaggedStatusShowsLampAndTextInsteadOfNeedleAndDigits) {
  const int flagged = FindStatus(true);
  const int coloured = FindStatus(false);
  ASSERT_GT(flagged, 0);
  ASSERT_GT(coloured, 0);
  const Layout l = PanelLayout(0);
  QImage img = Canvas();
  {
    QPainter p(&img);
    gaugeart::DrawValue(p, l, MakeDefault(0), "14.7", flagged);
  }
  EXPECT_FALSE(Blank(img, QRect(l.flaggedLamp.x, l.flaggedLamp.y, kLampCell, kLampHeight)));
  EXPECT_FALSE(Blank(img, QRect(l.statusText.x, l.statusText.y, l.statusText.w, l.statusText.h)));
  // Neither digits nor needle: the value text changes nothing.
  QImage other = Canvas();
  {
    QPainter p(&other);
    gaugeart::DrawValue(p, l, MakeDefault(0), "9.1", flagged);
  }
  EXPECT_EQ(img, other);

  QImage img2 = Canvas();
  {
    QPainter p(&img2);
    // A coloured status without the text flag adds its lamp and leaves the digits and the needle
    // in place.
    gaugeart::DrawValue(p, l, MakeDefault(0), "14.7", coloured);
  }
  EXPECT_FALSE(Blank(img2, QRect(l.needleLamp.x, l.needleLamp.y, kLampCell, kLampHeight)));
  EXPECT_FALSE(Blank(img2, QRect(l.digitAnchor.x, l.digitAnchor.y, 17, 23)));
  EXPECT_FALSE(Blank(img2, QRect(l.pivot.x - 3, l.pivot.y - 3, 7, 7)));
}

TEST(GaugePainter, SensorLampAndGearCells) {
  QImage img = Canvas();
  {
    QPainter p(&img);
    // Both sensor flags set select lamp cell 2, which is why the artwork is cut at twice the cell
    // width below.
    gaugeart::DrawSensorLamp(p, 1, 1);
    gaugeart::DrawGear(p, 3);
  }
  const QImage& lamps = gaugeart::Image(gaugeart::Art::Lamps);
  EXPECT_EQ(img.copy(kSensorLamp.x, kSensorLamp.y, kLampCell, kLampHeight),
            lamps.copy(2 * kLampCell, 0, kLampCell, kLampHeight).convertToFormat(img.format()));
  const QImage& gears = gaugeart::Image(gaugeart::Art::Gears);
  EXPECT_EQ(img.copy(kGearGlyph.x, kGearGlyph.y, kGearCellWidth, kGearHeight),
            gears.copy(3 * kGearCellWidth, 0, kGearCellWidth, kGearHeight).convertToFormat(img.format()));
  QImage none = Canvas();
  {
    QPainter p(&none);
    gaugeart::DrawGear(p, 9);
  }
  EXPECT_TRUE(Blank(none, QRect(kGearGlyph.x, kGearGlyph.y, kGearCellWidth, kGearHeight)));
}

TEST(GaugeArt, PicturesHaveTheirSizes) {
  using gaugeart::Art;
  // Both digit strips hold twelve cells, 12 * 17 = 204 and 12 * 12 = 144 px wide. Artwork of
  // another width would shift the cells the painter cuts out.
  const struct {
    Art art;
    int w, h, id;
  } sizes[] = {{Art::Background, 1024, 697, 297}, {Art::BigNeedle, 13, 138, 300}, {Art::SmallNeedle, 14, 105, 299},
               {Art::Lamps, 260, 66, 301},        {Art::BigDigits, 204, 23, 303}, {Art::SmallDigits, 144, 17, 304},
               {Art::Gears, 168, 29, 302},        {Art::BigSetupBackground, 1024, 697, 306},
               {Art::SmallSetupBackground, 1024, 697, 308}};
  for (const auto& s : sizes) {
    EXPECT_EQ(gaugeart::Image(s.art).size(), QSize(s.w, s.h)) << s.id;
    EXPECT_EQ(gaugeart::ResourceId(s.art), s.id);
  }
}

}  // namespace
