// The chart window: creation by object type, notifications as a signal from
// mouse and keys, rendered pixels of long series, and screenshots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_test_support.h"
#include "platform/chart/chartwnd.h"
#include "platform/qt/controlid.h"

using namespace orv::chart;
using charttest::kNull;
namespace p = orv::chart::prop;

namespace {

QImage Render(CChartWnd& chart) {
  QImage img(chart.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&img);
  chart.Paint(painter);
  return img;
}

bool Reddish(QRgb c) { return qRed(c) > 150 && qRed(c) - qGreen(c) > 50 && qRed(c) - qBlue(c) > 50; }

// Reddish pixels of column x between rows y0 and y1.
int RedInColumn(const QImage& img, int x, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y) n += Reddish(img.pixel(x, y)) ? 1 : 0;
  return n;
}

void SaveShot(const QImage& img, const char* name) {
  QDir().mkpath(QStringLiteral(CHART_SCREENSHOT_DIR));
  const QString path = QStringLiteral(CHART_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
  ASSERT_TRUE(img.save(path)) << path.toStdString();
}

struct Recorder {
  std::vector<int> codes;
  std::vector<int> ids;
  void Attach(CChartWnd* chart) {
    QObject::connect(chart, &CChartWnd::notification, [this](int id, int code) {
      ids.push_back(id);
      codes.push_back(code);
    });
  }
  bool Has(int code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

std::unique_ptr<QWidget> Host(int w, int h) {
  auto host = std::make_unique<QWidget>();
  host->resize(w, h);
  return host;
}

// Columns of the plot (but for 3 pixels at each end) where the middle of
// the red trace lies more than 2 pixels apart in `a` and `b`, or in only one
// of them; and the columns compared.
std::pair<int, int> RedColumnsApart(const QImage& a, const QImage& b, const Rect& plot) {
  auto middle = [&](const QImage& img, int x) {
    int sum = 0, n = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
      if (Reddish(img.pixel(x, y))) sum += y, ++n;
    return n ? sum / n : -1;
  };
  int columns = 0, apart = 0;
  for (int x = plot.left + 3; x < plot.right - 3; ++x, ++columns) {
    const int ma = middle(a, x), mb = middle(b, x);
    if ((ma < 0) != (mb < 0) || std::abs(ma - mb) > 2) ++apart;
  }
  return {apart, columns};
}

// Pixels that differ between `a` and `b` around the plot, but for the row of
// time labels under it (set glyph by glyph when live).
int PixelsOffAroundPlot(const QImage& a, const QImage& b, const Rect& plot) {
  const QRect inside(plot.left - 1, plot.top - 1, plot.Width() + 2, plot.Height() + 2);
  const QRect timeRow(0, plot.bottom + 1, a.width(), 18);
  int off = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!inside.contains(x, y) && !timeRow.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++off;
  return off;
}

// A live strip chart of two traces (red and green) on fixed scales (or
// automatic ones), 100 samples wide, filling `host`.
CChartWnd* LiveStripChart(QWidget& host, bool automatic = false) {
  CChartWnd* chart = CChartWnd::Create(kScrollingChart, &host, QRect(QPoint(), host.size()));
  chart->SetInteger(p::kSubsets, 2);
  chart->SetInteger(p::kPoints, 100);
  chart->SetArray(p::kNullValue, &kNull, 1);
  const std::uint32_t colors[2] = {0xFF0000FF, 0xFF00A000};
  chart->SetArray(p::kSubsetColors, colors, 2);
  const int perAxis[2] = {1, 1};
  chart->SetArray(p::kSubsetsPerAxis, perAxis, 2);
  for (int s = 0; s < 2; ++s) {
    const double lo = 0, hi = 100;
    chart->SetInteger(p::kWorkingAxis, s);
    chart->SetInteger(p::kAxisScaleMode, automatic ? 0 : 3);
    chart->SetArray(p::kAxisManualMin, &lo, 1);
    chart->SetArray(p::kAxisManualMax, &hi, 1);
  }
  const std::vector<float> clear(200, float(kNull));
  chart->SetArray(p::kYData, clear.data(), int(clear.size()));
  return chart;
}

// Live sample `i`: a sine with a gap every 40 samples, and a saw; or, with
// `growing`, the saw rising by 5 % a sample after the first hundred (an
// automatic scale keeps moving).
void AppendLiveSample(CChartWnd& chart, int i, int subsets = 2, bool growing = false) {
  char label[16];
  std::snprintf(label, sizeof label, "%.2f", i * 0.025);
  chart.SetTextArray(p::kAppendLabels, {label});
  std::vector<float> v(std::size_t(subsets), float(20 + i % 50));
  if (growing) v[1] = float(1000 + (20 + i % 7) * std::pow(1.05, std::max(0, i - 100)));
  v[0] = i % 40 < 4 ? float(kNull) : float(50 + 40 * std::sin(i * 0.15));
  chart.SetArray(p::kAppendY, v.data(), subsets);
  chart.Redraw();
}

}  // namespace

TEST(ChartWindow, CreatedForKnownTypesWithItsControlId) {
  auto host = Host(400, 300);
  EXPECT_EQ(CChartWnd::Create(999, host.get(), QRect(0, 0, 400, 300)), nullptr);
  CChartWnd* chart = CChartWnd::Create(kGraph, host.get(), QRect(0, 0, 400, 300));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(orv::ControlId(chart), kChartControlId);
  EXPECT_EQ(chart->Model().ObjectType(), kGraph);
  EXPECT_EQ(chart->GetPlotRect().right, 400 - 14);
  CChartWnd* strip = CChartWnd::Create(kScrollingChart, host.get(), QRect(0, 0, 400, 300), 77);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->ControlId(), 77);
  CChartWnd::Destroy(strip);
  EXPECT_EQ(strip, nullptr);
}

TEST(ChartWindow, MouseAndKeysReachTheHostAsNotifications) {
  auto host = Host(800, 600);
  CChartWnd* chart = CChartWnd::Create(kGraph, host.get(), QRect(0, 0, 800, 600));
  charttest::SetUpStacked(*chart, 400);
  Recorder rec;
  rec.Attach(chart);
  const Rect plot = chart->GetPlotRect();
  const QPoint a(plot.left + 100, plot.top + 40), b(plot.left + 400, plot.top + 40);
  Mouse(chart, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
  Mouse(chart, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
  Mouse(chart, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(rec.codes, (std::vector<int>{notify::kMouseMoved, notify::kModeChanged, notify::kModeChanged,
                                         notify::kZoomEnded}));
  EXPECT_EQ(chart->GetInteger(p::kZoomed), 1);
  const QImage zoomed = Render(*chart);

  rec.codes.clear();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(chart, &right);
  EXPECT_EQ(rec.codes, (std::vector<int>{notify::kCursorMoved}));
  chart->SendCommand(kCommandUndoZoom);
  EXPECT_TRUE(rec.Has(notify::kZoomUndone));
  for (int id : rec.ids) EXPECT_EQ(id, kChartControlId);
  SaveShot(zoomed, "chart_zoomed.png");

  // A host may destroy the chart from its own notification.
  CChartWnd* doomed = CChartWnd::Create(kGraph, host.get(), QRect(0, 0, 800, 600));
  charttest::SetUpStacked(*doomed, 100, false);
  QObject::connect(doomed, &CChartWnd::notification, [&doomed](int, int) { CChartWnd::Destroy(doomed); });
  const Rect dplot = doomed->GetPlotRect();
  CChartWnd* raw = doomed;
  Mouse(raw, QEvent::MouseMove, QPoint(dplot.left + 5, dplot.top + 5), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(doomed, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A million samples: the pixel column of a single spike reaches it; a run of
// null values leaves the background.
TEST(ChartWindow, LongSeriesKeepsSpikesAndGaps) {
  auto host = Host(900, 400);
  CChartWnd* chart = CChartWnd::Create(kGraph, host.get(), QRect(0, 0, 900, 400));
  constexpr int n = 1'000'000;
  chart->SetInteger(p::kPoints, n);
  chart->SetArray(p::kNullValue, &kNull, 1);
  const std::uint32_t red = 0xFF0000FF;
  chart->SetArray(p::kSubsetColors, &red, 1);
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[std::size_t(i)] = float(i) * 0.001f;
    y[std::size_t(i)] = float(std::sin(i * 0.0001));
  }
  y[500'001] = 100.0f;
  for (int i = 200'000; i < 300'000; ++i) y[std::size_t(i)] = float(kNull);
  chart->SetDataBlock(p::kXData, 0, n, x.data());
  chart->SetDataBlock(p::kYData, 0, n, y.data());
  const QImage img = Render(*chart);
  const Rect plot = chart->GetPlotRect();

  int spikeX = 0, spikeY = 0, zeroY = 0;
  double dx = x[500'001], dy = 100;
  ASSERT_TRUE(chart->Convert(0, spikeX, spikeY, dx, dy, kDataToPixel));
  dy = 1;
  ASSERT_TRUE(chart->Convert(0, spikeX, zeroY, dx, dy, kDataToPixel));
  // The spike's column is red from near the spike down to the curve's band.
  int column = -1;
  for (int c = spikeX - 1; c <= spikeX + 1; ++c)
    if (RedInColumn(img, c, spikeY - 1, spikeY + 3) > 0) column = c;
  ASSERT_GE(column, 0) << "no trace at the spike";
  EXPECT_GT(RedInColumn(img, column, spikeY, zeroY), (zeroY - spikeY) * 9 / 10);
  // Columns well inside the gap hold no trace at all.
  int gx0 = 0, gx1 = 0, gy = 0;
  double g0 = 210.0, g1 = 290.0, gv = 0;
  chart->Convert(0, gx0, gy, g0, gv, kDataToPixel);
  chart->Convert(0, gx1, gy, g1, gv, kDataToPixel);
  ASSERT_GT(gx1 - gx0, 20);
  for (int c = gx0; c <= gx1; ++c) EXPECT_EQ(RedInColumn(img, c, plot.top, plot.bottom), 0) << c;
  // Either side of the gap the curve is drawn.
  EXPECT_GT(RedInColumn(img, gx0 - 15, plot.top, plot.bottom), 0);
  EXPECT_GT(RedInColumn(img, gx1 + 15, plot.top, plot.bottom), 0);
}

TEST(ChartWindow, ManualAxisWithEqualLimitsDraws) {
  auto host = Host(500, 300);
  CChartWnd* chart = CChartWnd::Create(kGraph, host.get(), QRect(0, 0, 500, 300));
  chart->SetInteger(p::kPoints, 100);
  const std::uint32_t red = 0xFF0000FF;
  chart->SetArray(p::kSubsetColors, &red, 1);
  std::vector<float> y(100);
  for (int i = 0; i < 100; ++i) y[std::size_t(i)] = 5.0f + float(i % 2) * 0.5f;
  y[10] = std::numeric_limits<float>::infinity();
  y[11] = -std::numeric_limits<float>::max();
  chart->SetDataBlock(p::kYData, 0, 100, y.data());
  chart->SetInteger(p::kWorkingAxis, 0);
  chart->SetInteger(p::kAxisScaleMode, 3);
  const double five = 5.0;
  chart->SetArray(p::kAxisManualMin, &five, 1);
  chart->SetArray(p::kAxisManualMax, &five, 1);
  const QImage img = Render(*chart);
  const Rect plot = chart->GetPlotRect();
  int red_ = 0;
  for (int c = plot.left + 1; c < plot.right; c += 3) red_ += RedInColumn(img, c, plot.top, plot.bottom);
  EXPECT_GT(red_, 50);
}

// Pictures for a look by eye.
TEST(ChartScreenshots, StackedPanelsReadoutAndCursor) {
  auto host = Host(1000, 640);
  CChartWnd* chart = CChartWnd::Create(kGraph, host.get(), QRect(0, 0, 1000, 640));
  charttest::SetUpStacked(*chart, 3000);
  chart->SetInteger(p::kWorkingTable, 0);
  chart->SetCell(p::kTableText, 1, 0, std::string_view("AFR Average"));
  chart->SetCell(p::kTableText, 1, 1, std::string_view("42.61"));
  chart->SetCell(p::kTableText, 1, 5, std::string_view("12.34 sec"));
  chart->SetInteger(p::kCursorSubset, 2);
  chart->SetInteger(p::kCursorPoint, 1234);
  const QImage img = Render(*chart);
  SaveShot(img, "chart_stacked_readout_cursor.png");
  // The cursor line crosses every panel.
  int cx = 0, cy = 0;
  double x = 12.34, y = charttest::StackedValue(2, 1234);
  ASSERT_TRUE(chart->Convert(2, cx, cy, x, y, kDataToPixel));
  const Rect plot = chart->GetPlotRect();
  EXPECT_NE(img.pixel(cx, plot.top + 3), img.pixel(cx + 4, plot.top + 3));
}

TEST(ChartScreenshots, ColouredScatter) {
  auto host = Host(700, 500);
  CChartWnd* chart = CChartWnd::Create(kGraph, host.get(), QRect(0, 55, 700, 445));
  constexpr int n = 20000;
  chart->SetInteger(p::kSubsets, 1);
  chart->SetInteger(p::kPoints, n);
  chart->SetArray(p::kNullValue, &kNull, 1);
  chart->SetArray(p::kNullValueX, &kNull, 1);
  chart->SetInteger(p::kPlottingMethod, 3);
  chart->SetText(p::kXAxisTitle, "RPM");
  chart->SetText(p::kAxisTitle, "MAP");
  chart->SetElement(p::kSubsetLabels, 0, std::string_view("AFR Average"));
  std::vector<float> x(n), y(n);
  std::uint32_t seed = 1;
  auto rnd = [&seed] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
  for (int i = 0; i < n; ++i) {
    const double rpm = 800 + rnd() * 6200;
    x[std::size_t(i)] = float(rpm);
    y[std::size_t(i)] = float(20 + rpm / 70 + rnd() * 25);
  }
  chart->SetDataBlock(p::kXData, 0, n, x.data());
  chart->SetDataBlock(p::kYData, 0, n, y.data());
  for (int i = 0; i < n; ++i) {
    // Red through yellow, green, cyan and blue to magenta with the RPM.
    const double t = (x[std::size_t(i)] - 800) / 6200 * 5;
    const int run = std::min(4, int(t));
    const int up = int(std::lround((t - run) * 255));
    const int rgb[5][3] = {{255, up, 0}, {255 - up, 255, 0}, {0, 255, up}, {0, 255 - up, 255}, {up, 0, 255}};
    const auto* c = rgb[run];
    chart->SetCell(p::kPointColors, 0, i, double(0xFF000000u | std::uint32_t(c[0]) | (c[1] << 8) | (c[2] << 16)));
  }
  const QImage img = Render(*chart);
  SaveShot(img, "chart_scatter.png");
  // The dots are drawn once per data change, not at every paint.
  EXPECT_EQ(chart->RasterBuilds(), 1);
  chart->SetInteger(p::kCursorSubset, 0);
  chart->SetInteger(p::kCursorPoint, 10);
  Render(*chart);
  EXPECT_EQ(chart->RasterBuilds(), 1);
  chart->SetCell(p::kPointColors, 0, 0, double(0xFF000000u));
  Render(*chart);
  EXPECT_EQ(chart->RasterBuilds(), 2);
  // A dot drawn in its own colour.
  int px = 0, py = 0;
  double dx = x[0], dy = y[0];
  ASSERT_TRUE(chart->Convert(0, px, py, dx, dy, kDataToPixel));
  EXPECT_NE(img.pixel(px, py), qRgb(255, 255, 255));
}

// A plot painted a second time unchanged is drawn once more into a picture
// kept for the paints after it; the picture looks as the plot drawn
// straight does. Changed data are drawn straight, and a scaled painter (a
// high-density screen, a print) never uses the picture.
TEST(ChartWindow, RepaintsAnUnchangedPlotFromItsPicture) {
  auto host = Host(900, 500);
  CChartWnd* chart = CChartWnd::Create(kGraph, host.get(), QRect(0, 0, 900, 500));
  charttest::SetUpStacked(*chart, 100'000, false);
  // One short subset too, drawn smoothed rather than reduced to columns.
  const std::vector<float> few = {1, 40, 3, 35, 8, 30};
  for (int i = 0; i < 6; ++i) chart->SetCell(p::kXData, 4, i, double(i * 150));
  chart->SetDataBlock(p::kYData, 4 * 100'000, 6, few.data());
  std::vector<float> nulls(100'000 - 6, float(kNull));
  chart->SetDataBlock(p::kXData, 4 * 100'000 + 6, std::int64_t(nulls.size()), nulls.data());

  auto differing = [](const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
      for (int c = 0; c < x.width(); ++c) {
        const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
        if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2)
          ++n;
      }
    return n;
  };
  const QImage straight = Render(*chart);
  EXPECT_EQ(chart->PlotBuilds(), 0);
  const QImage kept = Render(*chart);
  EXPECT_EQ(chart->PlotBuilds(), 1);
  EXPECT_EQ(differing(straight, kept), 0);
  EXPECT_EQ(differing(Render(*chart), kept), 0);
  EXPECT_EQ(chart->PlotBuilds(), 1);
  SaveShot(kept, "chart_plot_picture.png");

  // The cursor is drawn over the picture.
  chart->SetInteger(p::kCursorSubset, 0);
  chart->SetInteger(p::kCursorPoint, 50'000);
  const QImage cursor = Render(*chart);
  EXPECT_EQ(chart->PlotBuilds(), 1);
  EXPECT_GT(differing(cursor, kept), 100);

  // New data: drawn straight, then kept once they are painted again.
  std::vector<float> flat(100'000, 25.0f);
  chart->SetDataBlock(p::kYData, 0, 100'000, flat.data());
  const QImage changed = Render(*chart);
  EXPECT_EQ(chart->PlotBuilds(), 1);
  EXPECT_GT(differing(changed, cursor), 100);
  EXPECT_EQ(differing(Render(*chart), changed), 0);
  EXPECT_EQ(chart->PlotBuilds(), 2);

  QImage big(1800, 1000, QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < 3; ++i) {
    QPainter painter(&big);
    painter.scale(2, 2);
    chart->Paint(painter);
  }
  EXPECT_EQ(chart->PlotBuilds(), 2);
}

// A live strip chart draws only what a new sample adds: while its axes stay
// put its traces are drawn whole once, and the picture it shows is the one a
// whole paint makes (each line within a pixel or two, gaps kept).
TEST(ChartWindow, ScrollingChartScrollsItsPictureAndAddsTheNewSamples) {
  auto host = Host(600, 300);
  host->show();
  CChartWnd* chart = LiveStripChart(*host);
  for (int i = 0; i < 260; ++i) {
    AppendLiveSample(*chart, i);
    if (i % 9 == 0) (void)chart->grab();  // painted now and then, as frames come faster than paints
  }
  EXPECT_EQ(chart->TraceBuilds(), 1);
  EXPECT_EQ(chart->SceneBuilds(), 1);  // laid out once: samples keep the scales
  const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage whole = Render(*chart).convertToFormat(QImage::Format_RGB32);
  SaveShot(shown, "chart_strip_scrolled.png");
  const Rect plot = chart->GetPlotRect();
  const auto [off, columns] = RedColumnsApart(shown, whole, plot);
  EXPECT_LE(off, columns / 25) << off << " of " << columns << " columns differ";
  EXPECT_GT(columns, 400);

  // New axes draw the traces whole again.
  const double hi = 200;
  chart->SetInteger(p::kWorkingAxis, 0);
  chart->SetArray(p::kAxisManualMax, &hi, 1);
  chart->Redraw();
  (void)chart->grab();
  EXPECT_EQ(chart->TraceBuilds(), 2);
  EXPECT_EQ(chart->SceneBuilds(), 2);
}

// A live chart painted from its kept pictures shows what a whole paint
// shows after whatever moves or restyles it: a sample outside an automatic
// range, another colour, an axis title, another size.
TEST(ChartWindow, KeptPicturesFollowRangesColoursTitlesAndSize) {
  auto host = Host(600, 300);
  host->show();
  CChartWnd* chart = LiveStripChart(*host, true);
  int next = 0;
  auto feed = [&](int n) {
    for (int k = 0; k < n; ++k) {
      AppendLiveSample(*chart, next++);
      if (k % 5 == 0) (void)chart->grab();
    }
  };
  feed(150);
  const std::uint32_t swapped[2] = {0xFF00A000, 0xFF0000FF};
  const struct {
    const char* what;
    std::function<void()> change;
    bool traces;  // the traces are drawn anew
  } cases[] = {
      {"a sample far above the automatic range",
       [&] {
         const float v[2] = {900, 30};
         chart->SetArray(p::kAppendY, v, 2);
         chart->Redraw();
       },
       true},
      {"the traces' colours swapped", [&] { chart->SetArray(p::kSubsetColors, swapped, 2); }, true},
      {"an axis title",
       [&] {
         chart->SetInteger(p::kWorkingAxis, 1);
         chart->SetText(p::kAxisTitle, "Boost");
       },
       false},
      {"another size", [&] { chart->resize(470, 240); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int traceBuilds = chart->TraceBuilds();
    c.change();
    feed(12);
    EXPECT_EQ(chart->TraceBuilds(), traceBuilds + (c.traces ? 1 : 0));
    const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = Render(*chart).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    const Rect plot = chart->GetPlotRect();
    EXPECT_EQ(PixelsOffAroundPlot(shown, whole, plot), 0) << "pixels around the plot";
    // In the plot the red trace runs where the whole paint draws it.
    const auto [apart, columns] = RedColumnsApart(shown, whole, plot);
    EXPECT_LE(apart, columns / 25) << apart << " of " << columns << " columns differ";
  }
}

// A live chart drawn in dots for a while is painted whole; when it scrolls
// again, its scales are those of now, not of before the dots.
TEST(ChartWindow, ScrollingAgainAfterDotsShowsTheScalesOfNow) {
  auto host = Host(600, 300);
  host->show();
  CChartWnd* chart = LiveStripChart(*host);
  int next = 0;
  auto feed = [&](int n) {
    for (int k = 0; k < n; ++k) {
      AppendLiveSample(*chart, next++);
      (void)chart->grab();
    }
  };
  auto setMax = [&](double hi) {
    chart->SetInteger(p::kWorkingAxis, 0);
    chart->SetArray(p::kAxisManualMax, &hi, 1);
  };
  feed(60);
  chart->SetInteger(p::kPlottingMethod, 3);
  feed(5);
  setMax(250);
  feed(5);
  chart->SetInteger(p::kPlottingMethod, 0);
  feed(5);
  const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage whole = Render(*chart).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), whole.size());
  EXPECT_EQ(PixelsOffAroundPlot(shown, whole, chart->GetPlotRect()), 0) << "pixels around the plot";
}

// A live strip chart of sixteen traces, each on a scale of its own: too
// many for its width, so some fold to their titles or away.
CChartWnd* SixteenTraceStripChart(QWidget& host) {
  CChartWnd* chart = CChartWnd::Create(kScrollingChart, &host, QRect(QPoint(), host.size()));
  chart->SetInteger(p::kSubsets, 16);
  chart->SetInteger(p::kPoints, 100);
  chart->SetArray(p::kNullValue, &kNull, 1);
  std::vector<int> perAxis(16, 1);
  chart->SetArray(p::kSubsetsPerAxis, perAxis.data(), 16);
  std::vector<std::string> labels;
  for (int s = 0; s < 16; ++s) {
    const double lo = -s, hi = 100 + 10 * s;
    chart->SetInteger(p::kWorkingAxis, s);
    chart->SetInteger(p::kAxisScaleMode, 3);
    chart->SetArray(p::kAxisManualMin, &lo, 1);
    chart->SetArray(p::kAxisManualMax, &hi, 1);
    labels.push_back("Trace " + std::to_string(s + 1));
  }
  chart->SetTextArray(p::kSubsetLabels, labels);
  const std::vector<float> clear(16 * 100, float(kNull));
  chart->SetArray(p::kYData, clear.data(), int(clear.size()));
  return chart;
}

// The mouse on the first place that asks for a folded scale (a title or a
// legend entry), scanned along the rows of the chart.
void ShowAFoldedScale(CChartWnd& chart) {
  (void)chart.grab();
  for (int y = 2; y < chart.height(); y += 4)
    for (int x = 2; x < chart.width(); x += 4) {
      Mouse(&chart, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
      if (chart.Model().ShownOnDemand() >= 0) return;
    }
}

// `budget`: a sample repaints less than this share of the plot (0: not
// asked, as while a scale is shown on demand over it or moves).
void ExpectLiveSamplesRepaintOnlyWhatTheyAdd(CChartWnd* chart, QWidget& host, int subsets, double budget,
                                             bool growing = false) {
  struct PaintedPixels : QObject {
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint)
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) pixels += double(r.width()) * r.height();
      return false;
    }
  } painted;
  chart->installEventFilter(&painted);
  int scenes = 0, traces = 0;
  for (int i = 0; i < 160; ++i) {
    if (i == 120) painted.pixels = 0, scenes = chart->SceneBuilds(), traces = chart->TraceBuilds();
    AppendLiveSample(*chart, i, subsets, growing);
    if (i % 7 != 0) QApplication::processEvents();  // now and then two samples come before a paint
  }
  QApplication::processEvents();
  // A moving scale is laid out anew every few samples, and its traces drawn anew.
  if (growing) EXPECT_GE(chart->SceneBuilds() - scenes, 3);
  if (growing) EXPECT_GE(chart->TraceBuilds() - traces, 3);
  if (!growing) EXPECT_EQ(chart->TraceBuilds(), 1);
  const Rect plot = chart->GetPlotRect();
  const double plotPixels = double(plot.Width()) * plot.Height();
  if (budget > 0) EXPECT_LT(painted.pixels / 40, plotPixels * budget) << "pixels painted a sample";

  const QImage held = host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage whole = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(held.size(), whole.size());
  int off = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x) off += held.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(off, 0) << "pixels the window holds otherwise than painted whole";
}

// A live sample scrolls what the window shows and repaints only the columns
// it adds and the lines that stand still; what the window then holds is
// what painting it whole shows.
TEST(ChartWindow, ALiveSampleRepaintsOnlyWhatItAdds) {
  enum Kind { kBeside, kOnDemand, kMoving };
  for (const Kind kind : {kBeside, kOnDemand, kMoving}) {
    SCOPED_TRACE(kind == kOnDemand ? "a folded scale shown over the plot"
                 : kind == kMoving ? "an automatic scale that keeps moving"
                                   : "the scales beside the plot");
    auto host = Host(600, 300);
    host->show();
    CChartWnd* chart = kind == kOnDemand ? SixteenTraceStripChart(*host) : LiveStripChart(*host, kind == kMoving);
    if (kind == kOnDemand) {
      ShowAFoldedScale(*chart);
      ASSERT_GE(chart->Model().ShownOnDemand(), 0);
    }
    // A moved scale repaints the plot (not asked of the budget).
    ExpectLiveSamplesRepaintOnlyWhatTheyAdd(chart, *host, kind == kOnDemand ? 16 : 2, kind == kBeside ? 1.0 / 8 : 0,
                                            kind == kMoving);
  }
}

TEST(ChartScreenshots, ScrollingStripChart) {
  auto host = Host(800, 400);
  CChartWnd* chart = CChartWnd::Create(kScrollingChart, host.get(), QRect(0, 0, 800, 400));
  chart->SetInteger(p::kSubsets, 3);
  chart->SetInteger(p::kPoints, 1000);
  const double nul = -99999.0;
  chart->SetArray(p::kNullValue, &nul, 1);
  chart->SetText(p::kXAxisTitle, "Time (seconds)");
  const int perAxis[3] = {1, 1, 1};
  chart->SetArray(p::kSubsetsPerAxis, perAxis, 3);
  const int perPanel[2] = {2, 1};
  chart->SetArray(p::kAxisPerPanel, perPanel, 2);
  const char* names[3] = {"RPM", "MAP", "Coolant"};
  for (int s = 0; s < 3; ++s) {
    chart->SetInteger(p::kWorkingAxis, s);
    chart->SetText(p::kAxisTitle, names[s]);
    chart->SetElement(p::kSubsetLabels, s, names[s]);
  }
  std::vector<float> clear(3 * 300, -99999.0f);
  chart->SetArray(p::kYData, clear.data(), int(clear.size()));
  chart->SetInteger(p::kPointsShown, 300);
  for (int i = 0; i < 450; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "%.2f", i * 0.05);
    chart->SetTextArray(p::kAppendLabels, {label});
    const float v[3] = {float(3000 + 1500 * std::sin(i * 0.03)), float(100 + 40 * std::sin(i * 0.05)),
                        i % 90 < 10 ? -99999.0f : float(85 + i * 0.01)};
    chart->SetArray(p::kAppendY, v, 3);
  }
  const QImage img = Render(*chart);
  SaveShot(img, "chart_strip.png");
  EXPECT_EQ(chart->GetCell(p::kYData, 0, 999).number, double(float(3000 + 1500 * std::sin(449 * 0.03))));
  // The traces run across the whole plot: near its left and right edges a
  // column holds more than the background and the grid.
  const Rect plot = chart->GetPlotRect();
  ASSERT_GT(plot.Width(), 100);
  for (int x : {plot.left + 3, plot.right - 3}) {
    QSet<QRgb> colours;
    for (int y = plot.top + 1; y < plot.bottom - 1; ++y) colours.insert(img.pixel(x, y));
    EXPECT_GE(colours.size(), 3) << x;
  }
}
