// The 3-D surface chart: its properties and elements read back, the hot
// spot of every projected point at several rotations, turning by dragging,
// keys and clicks as notifications, colours per point in pixels, and numbers
// that cannot be drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/chart/chartwnd.h"

using namespace orv::chart;
namespace p = orv::chart::prop;

namespace {

constexpr std::uint32_t kLearned = 0x6400FF00;
constexpr std::uint32_t kPlain = 0x64FFFF00;

// rows x cols points as the table graphs set them: X rpm 500 (c + 1), Z load
// 20 + 10 r, Y a gentle slope; point (1, 2) coloured as learned, the others
// plain.
template <class Chart>
void SetUpSurface(Chart& c, int rows, int cols) {
  c.SetInteger(p::kSubsets, rows);
  c.SetInteger(p::kPoints, cols);
  std::vector<float> x, y, z;
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < cols; ++col) {
      x.push_back(500.0f * float(col + 1));
      y.push_back(20.0f + 2.0f * float(r) + 1.5f * float(col));
      z.push_back(20.0f + 10.0f * float(r));
    }
  c.SetArray(p::kXData, x.data(), int(x.size()));
  c.SetArray(p::kYData, y.data(), int(y.size()));
  c.SetArray(p::kZData, z.data(), int(z.size()));
  c.SetInteger(p::kBackground, int(0xFF000000));
  c.SetText(p::kAxisTitle, "Volumetric Efficiency Table (%)");
  c.SetText(p::kXAxisTitle, "RPM");
  c.SetText(p::kZAxisTitle, "MAP (kPa)");
  c.SetText(p::kFontFamily, "Arial Black");
  c.SetInteger(p::kFontSize, 16);
  c.SetInteger(p::kRotation, 176);
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < cols; ++col) c.SetCell(p::kPointColors, r, col, double(r == 1 && col == 2 ? kLearned : kPlain));
}

QImage Render(CChartWnd& chart) {
  QImage img(chart.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&img);
  chart.Paint(painter);
  return img;
}

std::unique_ptr<QWidget> Host(int w, int h) {
  auto host = std::make_unique<QWidget>();
  host->resize(w, h);
  return host;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(ChartSurface, PropertiesAndElementsReadBack) {
  ChartModel m(kSurface);
  EXPECT_TRUE(ChartModel::IsKnownType(kSurface));
  SetUpSurface(m, 3, 4);
  EXPECT_EQ(m.GetInteger(p::kSubsets), 3);
  EXPECT_EQ(m.GetInteger(p::kPoints), 4);
  EXPECT_EQ(m.GetCell(p::kXData, 2, 3).number, 2000.0);
  EXPECT_EQ(m.GetCell(p::kYData, 2, 3).number, 28.5);
  EXPECT_EQ(m.GetCell(p::kZData, 2, 3).number, 40.0);
  EXPECT_EQ(m.GetArray(p::kZData).size(), 12u);
  EXPECT_EQ(std::uint32_t(m.GetCell(p::kPointColors, 1, 2).number), kLearned);
  EXPECT_EQ(m.GetInteger(p::kRotation), 176);
  EXPECT_EQ(m.GetText(p::kAxisTitle), "Volumetric Efficiency Table (%)");

  // One element of a value: set alone, and by (row, column).
  m.SetElement(p::kYData, 5, 99.0);
  m.SetCell(p::kZData, 0, 1, 77.0);
  EXPECT_EQ(m.GetCell(p::kYData, 1, 1).number, 99.0);
  EXPECT_EQ(m.GetCell(p::kZData, 0, 1).number, 77.0);

  // Annotation elements 0 and 1, numbers and texts.
  m.SetElement(p::kAnnotationX, 1, 1500.0);
  m.SetElement(p::kAnnotationY, 1, 24.5);
  m.SetElement(p::kAnnotationZ, 1, 30.0);
  m.SetElement(p::kAnnotationType, 1, 16.0);
  m.SetElement(p::kAnnotationColor, 1, double(0xFF00FF00));
  m.SetElement(p::kAnnotationText, 1, std::string_view(""));
  m.SetElement(p::kAnnotationType, 0, 22.0);
  m.SetElement(p::kAnnotationText, 0, std::string_view("hover"));
  EXPECT_EQ(m.GetDouble(p::kAnnotationX, 1), 1500.0);
  EXPECT_EQ(m.GetDouble(p::kAnnotationZ, 1), 30.0);
  EXPECT_EQ(m.GetDouble(p::kAnnotationType, 0), 22.0);
  EXPECT_EQ(m.GetText(p::kAnnotationText, 0), "hover");

  // Ids without a meaning here are kept as given.
  m.SetInteger(2974, 1);
  m.SetInteger(2148, 600);
  EXPECT_EQ(m.GetInteger(2974), 1);
  EXPECT_EQ(m.GetInteger(2148), 600);

  // Writes outside the points are left out; a resize keeps the depth that fits.
  m.SetCell(p::kZData, 3, 0, 1.0);
  m.SetDataBlock(p::kZData, 10, 8, std::vector<float>(8, 5.0f).data());
  EXPECT_EQ(m.GetCell(p::kZData, 2, 2).number, 5.0);
  EXPECT_EQ(m.GetCell(p::kZData, 2, 1).number, 40.0);
  m.SetInteger(p::kPoints, 2);
  EXPECT_EQ(m.GetCell(p::kZData, 0, 1).number, 77.0);
  EXPECT_EQ(m.GetCell(p::kZData, 2, 2).number, 0.0);  // outside now

  // Only a surface keeps a depth array as point data.
  ChartModel graph(kGraph);
  const float z[2] = {1, 2};
  graph.SetArray(p::kZData, z, 2);
  EXPECT_EQ(graph.GetCell(p::kZData, 0, 0).number, 0.0);
  EXPECT_EQ(graph.GetArray(p::kZData).size(), 2u);
}

// Scales and axis titles lie inside the chart at every rotation: none is cut
// at its edge (the load axis title once showed only as "kPa)").
TEST(ChartSurface, LabelsStayInsideTheChartAtEachRotation) {
  ChartModel m(kSurface);
  m.SetSize(1000, 780);
  SetUpSurface(m, 31, 31);
  for (int rotation = 0; rotation < 360; rotation += 5) {
    m.SetInteger(p::kRotation, rotation);
    for (const SceneText& t : m.BuildScene().texts) {
      // A centred text needs its whole box; a right-aligned one its end.
      if (t.align == 1) EXPECT_GE(t.rect.left, 0) << rotation << " " << t.text;
      EXPECT_LE(t.rect.right, 1000) << rotation << " " << t.text;
    }
  }
}

TEST(ChartSurface, HotSpotUnderEveryProjectedPointAtEachRotation) {
  ChartModel m(kSurface);
  m.SetSize(900, 640);
  SetUpSurface(m, 16, 16);
  for (int rotation : {176, 260, 0, 90, 359}) {
    m.SetInteger(p::kRotation, rotation);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        double px = 0, py = 0;
        ASSERT_TRUE(m.ProjectPoint(r, c, px, py));
        EXPECT_TRUE(px >= 0 && px < 900 && py >= 0 && py < 640) << rotation << " " << r << " " << c;
        m.LocateHotSpot(int(std::lround(px)), int(std::lround(py)));
        const HotSpot h = m.GetHotSpot();
        ASSERT_EQ(h.kind, hotspot::kDataPoint) << rotation;
        EXPECT_EQ(h.row, r) << rotation;
        EXPECT_EQ(h.column, c) << rotation;
      }
  }
  // Far from every point: not a data point.
  m.LocateHotSpot(2, 2);
  EXPECT_NE(m.GetHotSpot().kind, hotspot::kDataPoint);
  // The record as the hosts read it.
  m.SetInteger(p::kRotation, 176);
  double px = 0, py = 0;
  m.ProjectPoint(3, 7, px, py);
  m.LocateHotSpot(int(px), int(py));
  const std::vector<double> rec = m.GetArray(p::kHotSpot);
  ASSERT_GE(rec.size(), 7u);
  EXPECT_EQ(rec[4], 5.0);
  EXPECT_EQ(rec[5], 3.0);
  EXPECT_EQ(rec[6], 7.0);
}

TEST(ChartSurface, RotationFollowsTheScreen) {
  // At 176 the columns run left to right and the rows away from the eye
  // (up the screen); at 260 the rows run left to right.
  ChartModel m(kSurface);
  m.SetSize(900, 640);
  SetUpSurface(m, 8, 8);
  double x0, y0, xc, yc, xr, yr;
  m.ProjectPoint(0, 0, x0, y0);
  m.ProjectPoint(0, 7, xc, yc);
  m.ProjectPoint(7, 0, xr, yr);
  EXPECT_GT(xc - x0, 200);
  EXPECT_LT(yr, y0);
  m.SetInteger(p::kRotation, 260);
  m.ProjectPoint(0, 0, x0, y0);
  m.ProjectPoint(7, 0, xr, yr);
  EXPECT_GT(xr - x0, 200);
}

TEST(ChartSurface, DragTurnsClickAndKeysNotify) {
  auto host = Host(800, 600);
  CChartWnd* chart = CChartWnd::Create(kSurface, host.get(), QRect(0, 0, 800, 600), 907);
  ASSERT_NE(chart, nullptr);
  SetUpSurface(*chart, 6, 6);
  std::vector<int> codes;
  QObject::connect(chart, &CChartWnd::notification, [&codes](int id, int code) {
    EXPECT_EQ(id, 907);
    codes.push_back(code);
  });

  // A drag turns the chart and is no click.
  Mouse(chart, QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton, Qt::LeftButton);
  Mouse(chart, QEvent::MouseMove, QPoint(400, 300), Qt::NoButton, Qt::LeftButton);
  Mouse(chart, QEvent::MouseButtonRelease, QPoint(400, 300), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(chart->GetInteger(p::kRotation), 126);
  EXPECT_EQ(codes, std::vector<int>{notify::kMouseMoved});

  // A click on a point: its hot spot, then the notification.
  codes.clear();
  double px = 0, py = 0;
  ASSERT_TRUE(chart->ProjectPoint(4, 1, px, py));
  const QPoint at(int(std::lround(px)), int(std::lround(py)));
  Mouse(chart, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Mouse(chart, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(codes, std::vector<int>{notify::kClicked});
  EXPECT_EQ(chart->GetHotSpot().kind, hotspot::kDataPoint);
  EXPECT_EQ(chart->GetHotSpot().row, 4);
  EXPECT_EQ(chart->GetHotSpot().column, 1);

  // A move reports the cursor; keys report their code and Ctrl.
  codes.clear();
  Mouse(chart, QEvent::MouseMove, QPoint(10, 20), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(chart->GetMousePosition().x, 10);
  EXPECT_EQ(chart->GetMousePosition().y, 20);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
  QApplication::sendEvent(chart, &up);
  EXPECT_EQ(chart->GetInteger(p::kKeyCode), key::kUp);
  EXPECT_EQ(chart->GetInteger(p::kKeyModifiers), key::kControl);
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(chart, &left);
  EXPECT_EQ(chart->GetInteger(p::kKeyCode), key::kLeft);
  EXPECT_EQ(chart->GetInteger(p::kKeyModifiers), 0);
  EXPECT_EQ(codes, (std::vector<int>{notify::kMouseMoved, notify::kKeyPressed, notify::kKeyPressed}));
}

TEST(ChartSurface, PointsShowTheirColoursAndTheMarks) {
  auto host = Host(900, 640);
  CChartWnd* chart = CChartWnd::Create(kSurface, host.get(), QRect(0, 0, 900, 640), 907);
  SetUpSurface(*chart, 16, 16);
  // The selected point's ring and a hover text.
  double sx = 0, sy = 0;
  chart->ProjectPoint(8, 8, sx, sy);
  chart->SetElement(p::kAnnotationX, 1, chart->GetCell(p::kXData, 8, 8).number);
  chart->SetElement(p::kAnnotationY, 1, chart->GetCell(p::kYData, 8, 8).number);
  chart->SetElement(p::kAnnotationZ, 1, chart->GetCell(p::kZData, 8, 8).number);
  chart->SetElement(p::kAnnotationType, 1, 16);
  chart->SetElement(p::kAnnotationColor, 1, double(0xFF00FF00));
  chart->SetElement(p::kAnnotationX, 0, chart->GetCell(p::kXData, 12, 3).number);
  chart->SetElement(p::kAnnotationY, 0, chart->GetCell(p::kYData, 12, 3).number);
  chart->SetElement(p::kAnnotationZ, 0, chart->GetCell(p::kZData, 12, 3).number);
  chart->SetElement(p::kAnnotationType, 0, 22);
  chart->SetElement(p::kAnnotationColor, 0, -1);
  chart->SetElement(p::kAnnotationText, 0, std::string_view("Fuel Tuning Value 38.000 % @ 2000RPM,140kPa"));
  const QImage img = Render(*chart);
  QDir().mkpath(QStringLiteral(CHART_SCREENSHOT_DIR));
  img.save(QStringLiteral(CHART_SCREENSHOT_DIR "/chart_surface.png"));

  double lx = 0, ly = 0, qx = 0, qy = 0;
  chart->ProjectPoint(1, 2, lx, ly);
  chart->ProjectPoint(1, 5, qx, qy);
  const QRgb learned = img.pixel(int(lx), int(ly)), plain = img.pixel(int(qx), int(qy));
  EXPECT_GT(qGreen(learned), 200);
  EXPECT_LT(qBlue(learned), 60);
  EXPECT_GT(qBlue(plain), 200);
  EXPECT_GT(qGreen(plain), 200);
  // The ring of the selected point is green around it.
  int green = 0;
  for (int dx = -8; dx <= 8; ++dx)
    for (int dy = -8; dy <= 8; ++dy) {
      const QRgb c = img.pixel(int(sx) + dx, int(sy) + dy);
      green += qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80 ? 1 : 0;
    }
  EXPECT_GT(green, 20);

  // One colour for every point: the spark graph's way.
  ChartModel one(kSurface);
  one.SetSize(900, 640);
  SetUpSurface(one, 4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) one.SetCell(p::kPointColors, r, c, 0.0);
  one.SetElement(p::kSubsetColors, 0, double(0xC80000FF));
  const Scene s = one.BuildScene();
  ASSERT_EQ(s.points.size(), 16u);
  for (const SceneDot& d : s.points) EXPECT_EQ(d.color, 0xFF0000FFu);
  EXPECT_EQ(s.polygons.size(), 9u);
}

TEST(ChartSurface, NumbersThatCannotBeDrawnStillDraw) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf, 1e300, -1e300, 0.0}) {
    ChartModel m(kSurface);
    m.SetSize(500, 400);
    SetUpSurface(m, 5, 5);
    m.SetCell(p::kYData, 2, 2, bad);
    m.SetCell(p::kXData, 0, 0, bad);
    m.SetCell(p::kZData, 4, 4, bad);
    m.SetArray(p::kRotation, &bad, 1);
    m.SetArray(p::kFontSize, &bad, 1);
    m.SetElement(p::kAnnotationType, 0, 1.0);
    m.SetElement(p::kAnnotationX, 0, bad);
    m.SetElement(p::kAnnotationType, 3, bad);
    const Scene s = m.BuildScene();
    for (const ScenePolygon& poly : s.polygons)
      for (const ScenePoint& pt : poly.p) ASSERT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y));
    for (const SceneDot& d : s.points) ASSERT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
    for (const SceneLine& l : s.grid) ASSERT_TRUE(std::isfinite(l.x1) && std::isfinite(l.y2));
    m.LocateHotSpot(250, 200);
    m.MousePress(100, 100);
    m.MouseMove(300, 100);
    m.MouseRelease(300, 100);
    EXPECT_GE(m.GetInteger(p::kRotation), 0);
    EXPECT_LT(m.GetInteger(p::kRotation), 360);
  }
  // Sizes are held to what can be drawn and hit; a tiny window still draws.
  ChartModel big(kSurface);
  big.SetInteger(p::kSubsets, 100000);
  big.SetInteger(p::kPoints, -5);
  EXPECT_LE(big.GetInteger(p::kSubsets), 256);
  EXPECT_EQ(big.GetInteger(p::kPoints), 1);
  big.SetSize(3, 3);
  big.BuildScene();
  big.LocateHotSpot(1, 1);
}
