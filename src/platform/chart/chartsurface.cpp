// The 3-D surface chart: rows x columns points placed by X (across), Z
// (depth) and Y (height), seen from above at the rotation the user drags,
// drawn as shaded faces from the farthest to the nearest with a dot per
// point, a box with scales, the annotations, and the hot spot of the point
// under the mouse.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/chart/chartmodel.h"
#include "platform/chart/chartscale.h"

namespace orv::chart {

using namespace scale;

namespace {

// Turns the model's rows and columns into screen positions and then into scene parts, hit results
// and rotation changes. Drawing, projection and hit testing each build a fresh SurfaceView from
// the current data, chart size and stored rotation, so a dot and its hot spot agree while those
// stay the same. A value passes from data units to the box, through the turn and tilt, and then to
// pixels. Dragging stores a new rotation property, which the next view reads.
constexpr int kDefaultRotation = 176;
constexpr double kElevation = 25.0 * std::numbers::pi / 180.0;
constexpr double kHeight = 1.0;  // the height of the box; its floor is 2 x 2
constexpr int kPointHitRadius = 8;
constexpr int kRotateDragThreshold = 3;
constexpr int kMarginX = 100;  // room for the scales around the box
constexpr int kMarginY = 48;
constexpr std::uint32_t kDefaultPointColor = 0xFF0000FF;
constexpr int kMaxAnnotations = 256;

bool Finite(double v) { return std::isfinite(v); }

// Multiplies the three low bytes by f and puts alpha in the top byte, dropping the alpha that c
// carried. Products are clamped to 0..255, then truncated: 0xFF0000FF with f 0.45 and alpha 0xFF
// gives 114.75, so 0xFF000072. The caller must keep alpha within 0..255.
std::uint32_t Scaled(std::uint32_t c, double f, std::uint32_t alpha) {
  auto ch = [&](int shift) { return std::uint32_t(std::clamp(double((c >> shift) & 0xFF) * f, 0.0, 255.0)) << shift; };
  return ch(0) | ch(8) | ch(16) | (alpha << 24);
}

}  // namespace

// A snapshot of ranges, angle and scale. It does not follow later changes to the model, so build
// it again after data, size or rotation change.
struct ChartModel::SurfaceView {
  Rect plot;
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1, zmin = 0, zmax = 1;
  double cosA = 1, sinA = 0;
  double scale = 1, cx = 0, cy = 0;

  // Data to the box: u across (-1..1), h up (-0.5..0.5), w deep (-1..1).
  void Normalise(double x, double y, double z, double& u, double& h, double& w) const {
    // The low end of a range maps to -1 and the high end to 1: 75 in 50..100 gives 0. Values
    // outside the range are not clamped and land outside the box. The divisions need a range of
    // non-zero width.
    u = 2 * (x - xmin) / (xmax - xmin) - 1;
    h = kHeight * ((y - ymin) / (ymax - ymin) - 0.5);
    w = 2 * (z - zmin) / (zmax - zmin) - 1;
  }
  // The box to the screen, unscaled: sx right, sy up, depth away from the eye.
  void Turn(double u, double h, double w, double& sx, double& sy, double& depth) const {
    // First a turn about the vertical axis, then a tilt by the elevation. Moving away from the eye
    // also moves a point up the screen: with no turn, (0, 0, 1) gets sy 0.42 and depth 0.91.
    // Raising h lowers the depth, because the eye looks down from above.
    sx = u * cosA + w * sinA;
    const double into = -u * sinA + w * cosA;
    sy = h * std::cos(kElevation) + into * std::sin(kElevation);
    depth = into * std::cos(kElevation) - h * std::sin(kElevation);
  }
  // Outputs are written even when the result is false, so callers must test it before using them.
  // The limit of a million pixels keeps later conversions to int within range.
  bool Place(double u, double h, double w, double& px, double& py, double* depth = nullptr) const {
    double sx = 0, sy = 0, d = 0;
    Turn(u, h, w, sx, sy, d);
    px = cx + scale * sx;
    // Subtracted because screen y grows downwards while sy grows upwards.
    py = cy - scale * sy;
    if (depth) *depth = d;
    return Finite(px) && Finite(py) && std::fabs(px) < 1e6 && std::fabs(py) < 1e6;
  }
};

int ChartModel::SurfaceRotation() const {
  const int d = ClampToInt(Num(prop::kRotation, 0, kDefaultRotation), -1000000, 1000000, kDefaultRotation);
  // The remainder keeps the sign of a negative number, so a turn is added and reduced again: -10
  // becomes 350.
  return ((d % 360) + 360) % 360;
}

Rect ChartModel::SurfacePlot() const {
  const bool title = !GetText(prop::kAxisTitle).empty();
  const int size = ClampToInt(Num(prop::kFontSize, 0, 12), 6, 48, 12);
  // The inner maxima keep right from falling below left and bottom from falling below top in a
  // tiny window. With a 12 pixel title the plot starts at 26 instead of 6.
  return Rect{8, title ? size + 14 : 6, std::max(8, m_width - 8), std::max(title ? size + 14 : 6, m_height - 6)};
}

ChartModel::SurfaceView ChartModel::ComputeSurfaceView() const {
  SurfaceView v;
  v.plot = SurfacePlot();
  double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  // Widened before multiplying, so the product is not formed in int. The values are stored row
  // after row, and m_y must hold this many.
  const std::size_t n = std::size_t(m_subsets) * std::size_t(m_points);
  for (std::size_t i = 0; i < n; ++i) {
    // With 5 points per row, index 7 is row 1, column 2. If m_points is zero the loop does not
    // run, so there is no division by zero.
    const double val[3] = {XAt(int(i / std::size_t(m_points)), std::int64_t(i % std::size_t(m_points))), m_y[i], ZAt(i)};
    // Each axis is tested separately: a point with an unusable Y still widens the X and Z ranges,
    // although it is not drawn.
    for (int k = 0; k < 3; ++k)
      if (Finite(val[k])) {
        lo[k] = std::min(lo[k], val[k]);
        hi[k] = std::max(hi[k], val[k]);
      }
  }
  for (int k = 0; k < 3; ++k) MakeDrawable(lo[k], hi[k]);
  v.xmin = lo[0], v.xmax = hi[0], v.ymin = lo[1], v.ymax = hi[1], v.zmin = lo[2], v.zmax = hi[2];
  // A stored rotation of 180 means no turn, so the default of 176 is a turn of -4 degrees.
  const double a = (SurfaceRotation() - 180) * std::numbers::pi / 180.0;
  v.cosA = std::cos(a);
  v.sinA = std::sin(a);

  // The whole box fits at every rotation.
  double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  // Measures the turned box at scale 1 from its eight corners. Its width lies between 2 and about
  // 2.83 and its height is above 1.7, so the divisions that follow cannot meet a zero.
  for (double u : {-1.0, 1.0})
    for (double h : {-kHeight / 2, kHeight / 2})
      for (double w : {-1.0, 1.0}) {
        double sx = 0, sy = 0, d = 0;
        v.Turn(u, h, w, sx, sy, d);
        x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
      }
  const double room = std::min(double(v.plot.Width() - 2 * kMarginX) / (x1 - x0),
                               double(v.plot.Height() - 2 * kMarginY) / (y1 - y0));
  // A plot smaller than the margins gives a negative room, which would mirror the picture; the
  // floor of 1 prevents that. A 600 x 400 plot without a turn allows 200 pixels per unit across
  // but 173.6 in height, so 173.6 is used.
  v.scale = std::max(room, 1.0);
  v.cx = (v.plot.left + v.plot.right) / 2.0 - v.scale * (x0 + x1) / 2;
  v.cy = (v.plot.top + v.plot.bottom) / 2.0 + v.scale * (y0 + y1) / 2;
  return v;
}

bool ChartModel::ProjectPoint(int row, int column, double& px, double& py) const {
  if (m_type != kSurface || row < 0 || column < 0 || row >= m_subsets || column >= m_points) return false;
  const std::size_t i = std::size_t(row) * std::size_t(m_points) + std::size_t(column);
  return ProjectData(XAt(row, column), m_y[i], ZAt(i), px, py);
}

// Each call builds its own view, which is a pass over the whole data set. Loops over points should
// therefore make one SurfaceView and use it directly. Coordinates given here do not widen the
// ranges.
bool ChartModel::ProjectData(double x, double y, double z, double& px, double& py) const {
  if (m_type != kSurface || !Finite(x) || !Finite(y) || !Finite(z)) return false;
  const SurfaceView v = ComputeSurfaceView();
  double u = 0, h = 0, w = 0;
  v.Normalise(x, y, z, u, h, w);
  return v.Place(u, h, w, px, py);
}

std::uint32_t ChartModel::SurfacePointColor(std::size_t i) const {
  // A stored colour of zero counts as not set, and so does an index past the end of the list; both
  // take the first subset colour.
  if (i < m_pointColors.size() && m_pointColors[i] != 0) return ColorFrom(double(m_pointColors[i]));
  return ColorFrom(Num(prop::kSubsetColors, 0, kDefaultPointColor));
}

Scene ChartModel::BuildSurfaceScene() const {
  const SurfaceView v = ComputeSurfaceView();
  Scene S = BlankScene(v.plot);
  S.fontFamily = GetText(prop::kFontFamily);
  const std::uint32_t text = TextColor();
  const std::uint32_t frame = text == 0xFF000000 ? 0xFF808080 : 0xFFA0A0A0;
  const std::uint32_t grid = text == 0xFF000000 ? 0xFFDCDCDC : 0xFF505050;
  const int titleSize = ClampToInt(Num(prop::kFontSize, 0, 12), 6, 48, 12);

  const std::string title = GetText(prop::kAxisTitle);
  if (!title.empty()) S.texts.push_back({Rect{0, 4, m_width, 8 + titleSize}, title, text, 1, false, true, titleSize});

  // A line with an end that cannot be placed is left out whole, not shortened.
  auto line = [&](double u1, double h1, double w1, double u2, double h2, double w2, std::uint32_t c) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (v.Place(u1, h1, w1, ax, ay) && v.Place(u2, h2, w2, bx, by))
      S.grid.push_back({float(ax), float(ay), float(bx), float(by), c, 0});
  };
  auto label = [&](double u, double h, double w, const std::string& s, int align, bool bold) {
    double px = 0, py = 0;
    if (!v.Place(u, h, w, px, py)) return;
    const int x = int(px), y = int(py), half = 60;
    // Alignment 2 ends the text at the point; otherwise it is centred in 120 pixels. In a chart
    // 500 wide, a label centred at 480 spans 420..540 and moves left by 40. The move stops at the
    // left edge, so a chart narrower than the label shows its start.
    Rect r = align == 2 ? Rect{x - 2 * half, y - 8, x, y + 8} : Rect{x - half, y - 8, x + half, y + 8};
    // A label near the chart's edge moves in rather than being cut there.
    const int shift = r.left < 0 ? -r.left : (r.right > m_width ? std::max(m_width - r.right, -r.left) : 0);
    r.left += shift;
    r.right += shift;
    S.texts.push_back({r, s, text, align, false, bold, bold ? 13 : 0});
  };
  auto depthAt = [&](double u, double h, double w) {
    double sx = 0, sy = 0, d = 0;
    v.Turn(u, h, w, sx, sy, d);
    return d;
  };

  // The box: the floor, and the two walls behind the surface.
  const double floor = -kHeight / 2, top = kHeight / 2;
  // The farthest floor corner decides which two walls are drawn. Height shifts the depth of all
  // corners equally, so the floor alone is enough. At the default rotation this is u = 1, w = 1.
  double farU = 1, farW = 1, farDepth = -INFINITY;
  for (double u : {-1.0, 1.0})
    for (double w : {-1.0, 1.0})
      if (depthAt(u, floor, w) > farDepth) farDepth = depthAt(u, floor, w), farU = u, farW = w;
  double step = 1;
  for (double t : Ticks(v.xmin, v.xmax, 5, step)) {
    const double u = 2 * (t - v.xmin) / (v.xmax - v.xmin) - 1;
    line(u, floor, -1, u, floor, 1, grid);
    line(u, floor, farW, u, top, farW, grid);
  }
  const std::vector<double> xt = Ticks(v.xmin, v.xmax, 5, step);
  // The next Ticks call reuses step, so each axis copies its own before moving on; the label text
  // needs it.
  const double xstep = step;
  for (double t : Ticks(v.zmin, v.zmax, 5, step)) {
    const double w = 2 * (t - v.zmin) / (v.zmax - v.zmin) - 1;
    line(-1, floor, w, 1, floor, w, grid);
    line(farU, floor, w, farU, top, w, grid);
  }
  const std::vector<double> zt = Ticks(v.zmin, v.zmax, 5, step);
  const double zstep = step;
  const std::vector<double> yt = Ticks(v.ymin, v.ymax, 5, step);
  const double ystep = step;
  for (double t : yt) {
    const double h = kHeight * ((t - v.ymin) / (v.ymax - v.ymin) - 0.5);
    line(-1, h, farW, 1, h, farW, grid);
    line(farU, h, -1, farU, h, 1, grid);
  }
  for (double a : {-1.0, 1.0}) {
    line(a, floor, -1, a, floor, 1, frame);
    line(-1, floor, a, 1, floor, a, frame);
  }
  line(farU, floor, farW, farU, top, farW, frame);

  // Scales on the near edges: X along the near w edge, Z along the near u
  // edge, Y up the corner that lies leftmost on screen.
  const double nearW = depthAt(0, floor, -1) < depthAt(0, floor, 1) ? -1 : 1;
  const double nearU = depthAt(-1, floor, 0) < depthAt(1, floor, 0) ? -1 : 1;
  // Factors above 1 place the labels outside the box, and the larger ones below put the axis
  // titles beyond them.
  for (double t : xt) label(2 * (t - v.xmin) / (v.xmax - v.xmin) - 1, floor, nearW * 1.14, TickText(t, xstep), 1, false);
  for (double t : zt) label(nearU * 1.14, floor, 2 * (t - v.zmin) / (v.zmax - v.zmin) - 1, TickText(t, zstep), 1, false);
  label(0, floor, nearW * 1.34, GetText(prop::kXAxisTitle), 1, true);
  label(nearU * 1.4, floor, 0, GetText(prop::kZAxisTitle), 1, true);
  double leftU = -1, leftW = -1, leftX = INFINITY;
  for (double u : {-1.0, 1.0})
    for (double w : {-1.0, 1.0}) {
      double px = 0, py = 0;
      if (v.Place(u, floor, w, px, py) && px < leftX) leftX = px, leftU = u, leftW = w;
    }
  for (double t : yt) {
    const double h = kHeight * ((t - v.ymin) / (v.ymax - v.ymin) - 0.5);
    double px = 0, py = 0;
    if (!v.Place(leftU, h, leftW, px, py)) continue;
    S.texts.push_back({Rect{int(px) - 124, int(py) - 8, int(px) - 4, int(py) + 8}, TickText(t, ystep), text, 2, false,
                       false, 0});
  }

  // The surface: faces from the farthest, then the points.
  const int rows = m_subsets, cols = m_points;
  // Parallel arrays, indexed by row * cols + column. Entries of points that were skipped stay
  // zero, so check ok before reading them.
  std::vector<double> px(std::size_t(rows) * cols), py(px.size()), depth(px.size()), hu(px.size()), hh(px.size()),
      hw(px.size());
  std::vector<char> ok(px.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::size_t i = std::size_t(r) * cols + c;
      const double x = XAt(r, c), y = m_y[i], z = ZAt(i);
      if (!Finite(x) || !Finite(y) || !Finite(z)) continue;
      v.Normalise(x, y, z, hu[i], hh[i], hw[i]);
      ok[i] = v.Place(hu[i], hh[i], hw[i], px[i], py[i], &depth[i]);
    }
  struct Face {
    double depth;
    std::size_t corner[4];
  };
  std::vector<Face> faces;
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      const std::size_t a = std::size_t(r) * cols + c;
      // The corners run around the cell so that the outline does not cross itself: with 4 columns,
      // row 1 and column 2 give 6, 7, 11, 10.
      const Face f{0, {a, a + 1, a + 1 + std::size_t(cols), a + std::size_t(cols)}};
      // One unusable corner removes the whole face and leaves a hole. A single row or column has
      // no faces, just dots.
      if (!ok[f.corner[0]] || !ok[f.corner[1]] || !ok[f.corner[2]] || !ok[f.corner[3]]) continue;
      faces.push_back(f);
      for (std::size_t k : f.corner) faces.back().depth += depth[k] / 4;
    }
  // Later faces paint over earlier ones, so the mean corner depth must fall along the list. The
  // stable sort keeps equal depths in grid order.
  std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
  for (const Face& f : faces) {
    // Light from above and behind the eye; the shade follows the face's slope.
    const std::size_t a = f.corner[0], b = f.corner[1], d = f.corner[3], e = f.corner[2];
    // The cross product of the two diagonals gives a normal even when the four corners are not in
    // one plane. It uses box coordinates before the turn, so a face keeps its shade while the
    // chart rotates.
    const double ux = hu[e] - hu[a], uy = hh[e] - hh[a], uz = hw[e] - hw[a];
    const double vx = hu[d] - hu[b], vy = hh[d] - hh[b], vz = hw[d] - hw[b];
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    double light = 1;
    // Absolute values make the direction of the normal irrelevant, and dividing by the root of 2
    // keeps light at or below 1. A level face gets 0.75, hence a colour factor of 0.35 + 0.65 *
    // 0.75 = 0.84. A face without area keeps 1.
    if (len > 0 && Finite(len)) light = std::fabs(ny / len) * 0.75 + 0.25 * std::fabs((nx - nz) / len) / std::sqrt(2.0);
    double rgb[3] = {0, 0, 0}, alpha = 0;
    for (std::size_t k : f.corner) {
      const std::uint32_t col = SurfacePointColor(k);
      for (int ch = 0; ch < 3; ++ch) rgb[ch] += double((col >> (8 * ch)) & 0xFF) / 4;
      alpha += double(col >> 24) / 4;
    }
    const std::uint32_t mean = std::uint32_t(rgb[0]) | std::uint32_t(rgb[1]) << 8 | std::uint32_t(rgb[2]) << 16;
    ScenePolygon poly;
    for (int k = 0; k < 4; ++k) poly.p[k] = {float(px[f.corner[k]]), float(py[f.corner[k]])};
    // Alpha is held at 0xB4 or more, so faces stay visible even when their point colours are
    // transparent.
    poly.fill = Scaled(mean, 0.35 + 0.65 * light, std::max<std::uint32_t>(std::uint32_t(alpha), 0xB4));
    poly.edge = Scaled(mean, 0.45, 0xFF);
    S.polygons.push_back(poly);
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < ok.size(); ++i)
    if (ok[i]) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
  // Dots are painted after all the faces, so a point behind a ridge still shows. Their order
  // settles overlaps among the dots themselves.
  for (std::size_t i : order) S.points.push_back({float(px[i]), float(py[i]), SurfacePointColor(i) | 0xFF000000});

  // Annotations: a ring on a point, or a text beside it.
  const int count = std::min<int>(kMaxAnnotations, int(GetArray(prop::kAnnotationType).size()));
  for (int k = 0; k < count; ++k) {
    // A type of zero marks an unused slot; the slots after it are still read.
    if (Num(prop::kAnnotationType, k, 0) == 0) continue;
    double ax = 0, ay = 0;
    // A missing coordinate becomes NAN, which ProjectData refuses, so an incomplete annotation is
    // skipped.
    if (!ProjectData(Num(prop::kAnnotationX, k, NAN), Num(prop::kAnnotationY, k, NAN),
                     Num(prop::kAnnotationZ, k, NAN), ax, ay))
      continue;
    const std::uint32_t color = ColorFrom(Num(prop::kAnnotationColor, k, -1));
    const std::string s = GetText(prop::kAnnotationText, k);
    const int x = int(ax), y = int(ay);
    if (s.empty()) {
      S.markers.push_back({Rect{x - 7, y - 7, x + 7, y + 7}, color, true});
      continue;
    }
    // An estimate of 8 pixels per byte, counting at most 200 bytes: "abc" gets 32.
    const int w = 8 * int(std::min<std::size_t>(s.size(), 200)) + 8;
    // The inner max keeps the upper bound from falling below zero, which std::clamp does not
    // allow. A box wider than the chart starts at its left edge.
    int left = std::clamp(x + 10, 0, std::max(0, m_width - w));
    int topY = std::clamp(y - 26, 0, std::max(0, m_height - 18));
    S.fills.push_back({Rect{left, topY, left + w, topY + 18}, 0xC0000000, false});
    S.texts.push_back({Rect{left + 4, topY, left + w, topY + 18}, s, color, 0, false, true, 12});
    S.markers.push_back({Rect{x - 3, y - 3, x + 3, y + 3}, color, true});
  }
  return S;
}

HotSpot ChartModel::SurfaceHitTest(int x, int y) const {
  HotSpot h;
  h.rect = {x, y, x + 1, y + 1};
  const SurfaceView v = ComputeSurfaceView();
  // Squared distances are compared, so the limit is 64.5: an offset of (8, 0) hits, while (7, 4)
  // with 65 misses.
  double best = double(kPointHitRadius) * kPointHitRadius + 0.5, bestDepth = INFINITY;
  int bestRow = -1, bestColumn = -1;
  for (int r = 0; r < m_subsets; ++r)
    for (int c = 0; c < m_points; ++c) {
      const std::size_t i = std::size_t(r) * m_points + c;
      const double px0 = XAt(r, c), py0 = m_y[i], pz0 = ZAt(i);
      if (!Finite(px0) || !Finite(py0) || !Finite(pz0)) continue;
      double u = 0, hh = 0, w = 0, px = 0, py = 0, d = 0;
      v.Normalise(px0, py0, pz0, u, hh, w);
      if (!v.Place(u, hh, w, px, py, &d)) continue;
      const double dist = (px - x) * (px - x) + (py - y) * (py - y);
      // The closest point wins. At practically equal distance the lower depth wins, which is the
      // dot painted on top.
      if (dist < best - 1e-9 || (dist <= best + 1e-9 && d < bestDepth)) {
        best = dist;
        bestDepth = d;
        bestRow = r;
        bestColumn = c;
        h.rect = {int(px) - kPointHitRadius, int(py) - kPointHitRadius, int(px) + kPointHitRadius + 1, int(py) + kPointHitRadius + 1};
      }
    }
  if (bestRow >= 0) {
    h.kind = hotspot::kDataPoint;
    h.row = bestRow;
    h.column = bestColumn;
  } else {
    h.kind = v.plot.Contains(x, y) ? hotspot::kPlotArea : hotspot::kNone;
  }
  return h;
}

std::vector<int> ChartModel::SurfaceMouseMove(int x, int y) {
  m_mouse = {x, y};
  // Once the mouse has moved more than 3 pixels either way, the press stays a rotation until
  // release, even if the mouse returns. Smaller movement still counts as a click.
  if (m_pressed && !m_rotating &&
      (std::abs(x - m_press.x) > kRotateDragThreshold || std::abs(y - m_press.y) > kRotateDragThreshold))
    m_rotating = true;
  // The angle is worked out from the one at the press, not from the last move, so halving whole
  // pixels does not add up errors. Pressed at 176, a drag of 40 to the right gives 156, and one of
  // 400 gives -24, stored as 336.
  if (m_rotating) {
    // Half a degree per pixel; dragging right turns the surface to the right.
    const int turned = ((m_pressRotation - (x - m_press.x) / 2) % 360 + 360) % 360;
    StoreNumbers(prop::kRotation, {double(turned)});
  }
  return {notify::kMouseMoved};
}

std::vector<int> ChartModel::SurfaceMouseRelease(int x, int y) {
  m_mouse = {x, y};
  const bool wasPressed = m_pressed;
  m_pressed = false;
  // A finished rotation reports nothing, so the host does not take it for a click. A release
  // without a press also returns no codes.
  if (m_rotating) {
    m_rotating = false;
    return {};
  }
  return wasPressed ? Click(x, y) : std::vector<int>{};
}

std::vector<int> ChartModel::KeyPress(int keyCode, int modifiers) {
  if (m_type != kSurface) return {};
  // Both values are stored before the code is returned, so the host can read them when the
  // notification arrives.
  StoreNumbers(prop::kKeyCode, {double(keyCode)});
  StoreNumbers(prop::kKeyModifiers, {double(modifiers)});
  return {notify::kKeyPressed};
}

}  // namespace orv::chart
