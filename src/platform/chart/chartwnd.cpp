#include "platform/chart/chartwnd.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>
#include <tuple>

#include "platform/core/text.h"
#include "platform/qt/controlid.h"

namespace orv::chart {

namespace {

QFont BaseFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(11);
  return font;
}

QColor ToQColor(std::uint32_t abgr) {
  return QColor(int(abgr & 0xFF), int((abgr >> 8) & 0xFF), int((abgr >> 16) & 0xFF), int(abgr >> 24));
}
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

Qt::PenStyle StyleOf(int type) {
  switch (type) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    default: return Qt::SolidLine;
  }
}

void DrawSceneLine(QPainter& p, const SceneLine& l) {
  p.setPen(QPen(ToQColor(l.color), 1, StyleOf(l.style)));
  p.drawLine(QPointF(l.x1 + 0.5, l.y1), QPointF(l.x2 + 0.5, l.y2));
}

void DrawSceneLines(QPainter& p, const std::vector<SceneLine>& lines) {
  for (const SceneLine& l : lines) DrawSceneLine(p, l);
}

void DrawFill(QPainter& p, const SceneFill& f) {
  if (f.outline) {
    p.setPen(ToQColor(f.color));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRect(f.rect).adjusted(0, 0, -1, -1));
  } else {
    p.fillRect(ToQRect(f.rect), ToQColor(f.color));
  }
}

void DrawFills(QPainter& p, const std::vector<SceneFill>& fills) {
  for (const SceneFill& f : fills) DrawFill(p, f);
}

// A single-line label aligned in `r` as drawText aligns it (vertically
// centred), clipped to `r` where it does not fit.
void DrawLabel(QPainter& p, const QRect& r, int align, const QStaticText& text) {
  const QSizeF size = text.size();
  double x = r.left();
  if (align & Qt::AlignHCenter)
    x += (r.width() - size.width()) / 2;
  else if (align & Qt::AlignRight)
    x += r.width() - size.width();
  const double y = r.top() + (r.height() - size.height()) / 2;
  const bool clip = size.width() > r.width() || size.height() > r.height();
  if (clip) {
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
  }
  p.drawStaticText(QPointF(x, y), text);
  if (clip) p.restore();
}

// Runs on whole pixels (long series, drawn without smoothing).
void DrawPixelRuns(QPainter& p, const std::vector<std::vector<ScenePoint>>& runs) {
  std::vector<QPoint> pts;
  for (const auto& run : runs) {
    pts.resize(run.size());
    for (std::size_t i = 0; i < run.size(); ++i) pts[i] = QPoint(int(run[i].x), int(run[i].y));
    if (pts.size() == 1)
      p.drawPoint(pts[0]);
    else
      p.drawPolyline(pts.data(), int(pts.size()));
  }
}

void DrawRuns(QPainter& p, const std::vector<std::vector<ScenePoint>>& runs) {
  std::vector<QPointF> pts;
  for (const auto& run : runs) {
    if (run.size() == 1) {
      p.drawPoint(QPointF(run[0].x, run[0].y));
      continue;
    }
    pts.resize(run.size());
    for (std::size_t i = 0; i < run.size(); ++i) pts[i] = QPointF(run[i].x, run[i].y);
    p.drawPolyline(pts.data(), int(pts.size()));
  }
}

std::uint64_t HashStep(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}
template <class T>
void HashValue(std::uint64_t& h, const T& v) {
  h = HashStep(h, &v, sizeof v);
}
void HashRect(std::uint64_t& h, const Rect& r) {
  HashValue(h, r.left);
  HashValue(h, r.top);
  HashValue(h, r.right);
  HashValue(h, r.bottom);
}
void HashLine(std::uint64_t& h, const SceneLine& l) {
  HashValue(h, l.x1);
  HashValue(h, l.y1);
  HashValue(h, l.x2);
  HashValue(h, l.y2);
  HashValue(h, l.color);
  HashValue(h, l.style);
}
void HashLines(std::uint64_t& h, const std::vector<SceneLine>& lines) {
  for (const SceneLine& l : lines) HashLine(h, l);
  HashValue(h, lines.size());
}
void HashFill(std::uint64_t& h, const SceneFill& f) {
  HashRect(h, f.rect);
  HashValue(h, f.color);
  HashValue(h, f.outline);
}
void HashFills(std::uint64_t& h, const std::vector<SceneFill>& fills) {
  for (const SceneFill& f : fills) HashFill(h, f);
  HashValue(h, fills.size());
}
void HashText(std::uint64_t& h, const SceneText& t) {
  h = HashStep(h, t.text.data(), t.text.size());
  HashValue(h, t.color);
  HashValue(h, t.align);
  HashValue(h, t.vertical);
  HashValue(h, t.bold);
  HashValue(h, t.pixelSize);
}

// Background choices of the chart's own menu (0xAABBGGRR).
struct BackgroundChoice {
  const char* name;
  std::uint32_t color;
};
constexpr BackgroundChoice kBackgrounds[] = {
    {"White", 0xFFFFFFFF}, {"Light Grey", 0xFFE0E0E0}, {"Black", 0xFF000000}, {"Dark Blue", 0xFF402000}};

}  // namespace

CChartWnd* CChartWnd::Create(int objectType, QWidget* parent, const QRect& rect, int controlId) {
  if (!ChartModel::IsKnownType(objectType)) return nullptr;
  auto* chart = new CChartWnd(objectType, parent);
  chart->m_controlId = controlId;
  SetControlId(chart, controlId, "chart");
  chart->setGeometry(rect);
  chart->show();
  return chart;
}

void CChartWnd::Destroy(CChartWnd*& chart) {
  if (!chart) return;
  chart->hide();
  chart->deleteLater();
  chart = nullptr;
}

CChartWnd::CChartWnd(int objectType, QWidget* parent) : QWidget(parent), m_model(objectType) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The layout gives labels and legend entries the room they take in the
  // face they are drawn with.
  m_model.SetTextMeasure(
      [metrics = QFontMetrics(BaseFont())](const std::string& text) { return metrics.horizontalAdvance(FromAnsi(text)); });
}

CChartWnd::~CChartWnd() = default;

ChartModel& CChartWnd::Sized() const {
  m_model.SetSize(width(), height());
  return m_model;
}
const ChartModel& CChartWnd::Model() const { return Sized(); }

ChartModel& CChartWnd::Edit(Change change) {
  if (change == Change::kScene) m_dirty = true;
  return Sized();
}

void CChartWnd::SendCommand(int command) { Emit(Edit().Command(command)); }

void CChartWnd::Emit(const std::vector<int>& codes) {
  update();
  QPointer<CChartWnd> self(this);
  for (int code : codes) {
    emit notification(m_controlId, code);
    if (!self) return;
  }
}

void CChartWnd::PaintRaster(const Scene& scene) {
  if (m_rasterKey == scene.rasterKey && m_raster.size() == QSize(scene.width, scene.height)) return;
  m_rasterKey = scene.rasterKey;
  ++m_rasterBuilds;
  m_raster = QImage(std::max(1, scene.width), std::max(1, scene.height), QImage::Format_ARGB32_Premultiplied);
  m_raster.fill(Qt::transparent);
  QPainter p(&m_raster);
  p.setRenderHint(QPainter::Antialiasing, true);
  std::vector<SceneDot> dots;
  std::vector<std::vector<ScenePoint>> runs;
  for (const SceneTrace& t : scene.traces) {
    if (!t.raster) continue;
    dots.clear();
    runs.clear();
    m_model.RasterTrace(t, dots, runs);
    const QRect clip = ToQRect(t.clip).intersected(m_raster.rect());
    if (t.dots) {
      // Dots of 3 × 3 pixels written straight into the picture.
      for (const SceneDot& d : dots) {
        const int cx = int(d.x), cy = int(d.y);
        const QRgb c = ToQColor(d.color).rgba();
        for (int y = std::max(cy - 1, clip.top()); y <= std::min(cy + 1, clip.bottom()); ++y) {
          auto* line = reinterpret_cast<QRgb*>(m_raster.scanLine(y));
          for (int x = std::max(cx - 1, clip.left()); x <= std::min(cx + 1, clip.right()); ++x) line[x] = c;
        }
      }
    } else {
      p.setClipRect(clip);
      p.setPen(QPen(ToQColor(t.color), 1, StyleOf(t.lineType)));
      DrawRuns(p, runs);
    }
  }
}

void CChartWnd::DrawLines(QPainter& p, const Scene& scene) {
  for (const SceneTrace& t : scene.traces) {
    if (t.raster) continue;
    m_runs.clear();
    const bool reduced = m_model.LineRuns(t, m_runs);
    if (m_runs.empty()) continue;
    // A long series has a point per pixel column: smoothing adds nothing there.
    p.setRenderHint(QPainter::Antialiasing, !reduced);
    p.setClipRect(ToQRect(t.clip));
    QPen pen(ToQColor(t.color), 1, StyleOf(t.lineType));
    pen.setCosmetic(true);
    p.setPen(pen);
    if (reduced)
      DrawPixelRuns(p, m_runs);
    else
      DrawRuns(p, m_runs);
  }
  p.setClipping(false);
  p.setRenderHint(QPainter::Antialiasing, false);
}

void CChartWnd::DrawTraces(QPainter& p, const Scene& scene) {
  bool anyRaster = false;
  for (const SceneTrace& t : scene.traces) anyRaster = anyRaster || t.raster;
  if (anyRaster) {
    PaintRaster(scene);
    p.drawImage(0, 0, m_raster);
  }
  DrawLines(p, scene);
}

void CChartWnd::PaintTraces(QPainter& p, const Scene& scene) {
  QRect box;
  for (const SceneTrace& t : scene.traces) box = box.united(ToQRect(t.clip));
  box = box.intersected(QRect(0, 0, scene.width, scene.height));
  if (box.isEmpty()) return;
  // What the picture of the plot shows: the background and grid under the
  // traces, and the traces.
  std::uint64_t key = 1469598103934665603ull;
  HashValue(key, scene.rasterKey);
  HashValue(key, scene.lineKey);
  HashValue(key, scene.background);
  HashLines(key, scene.grid);
  // The picture is kept for a painter that draws in window pixels (not
  // scaled, as for a high-density screen or a print).
  const bool keep = p.deviceTransform().type() == QTransform::TxNone;
  if (keep && m_plotKey == key && m_plotRect == box && !m_plot.isNull()) {
    p.drawImage(box.topLeft(), m_plot);
    return;
  }
  if (!keep || m_plotSeen != key) {
    // Traces that change from paint to paint (data coming in) are drawn
    // straight: a picture of them would be used once.
    m_plotSeen = key;
    DrawTraces(p, scene);
    return;
  }
  // The same plot a second time (a cursor moved, the window was uncovered):
  // drawn once more into a picture kept for the paints that follow.
  ++m_plotBuilds;
  m_plotKey = key;
  m_plotRect = box;
  m_plot = QImage(box.size(), QImage::Format_RGB32);
  {
    QPainter lp(&m_plot);
    lp.translate(-box.left(), -box.top());
    lp.fillRect(box, ToQColor(scene.background));
    DrawSceneLines(lp, scene.grid);
    DrawTraces(lp, scene);
  }
  p.drawImage(box.topLeft(), m_plot);
}

const QStaticText& CChartWnd::LabelLayout(const QString& text, const QFont& font) {
  QString key = font.key();
  key += QChar(0);
  key += text;
  auto it = m_labels.find(key);
  if (it != m_labels.end()) return *it;
  // A scrolling time axis makes new labels all the time: the old go in bulk.
  if (m_labels.size() >= 512) m_labels.clear();
  QStaticText layout(text);
  layout.setTextFormat(Qt::PlainText);
  layout.setPerformanceHint(QStaticText::AggressiveCaching);
  layout.prepare(QTransform(), font);
  return *m_labels.insert(key, layout);
}

namespace {

QFont TextFont(const Scene& scene, const SceneText& t) {
  QFont f = BaseFont();
  if (t.pixelSize > 0) {
    // The host's face; a heavy face where none is named or installed.
    f.setFamilies({FromAnsi(scene.fontFamily), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(t.pixelSize);
  }
  f.setBold(t.bold);
  return f;
}

int TextAlign(const SceneText& t) {
  return (t.align == 1 ? Qt::AlignHCenter : t.align == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The frames, fills, cursor and markers; with `clip`, the fills that reach
// into it alone.
void DrawFillsAndCursor(QPainter& p, const Scene& scene, const QRect* clip = nullptr) {
  for (const SceneFill& f : scene.fills)
    if (!clip || ToQRect(f.rect).intersects(*clip)) DrawFill(p, f);
  DrawSceneLines(p, scene.cursor);
  for (const SceneFill& m : scene.markers) {
    p.setPen(QPen(ToQColor(m.color), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ToQRect(m.rect));
  }
}

}  // namespace

std::vector<orv::ShownText> CChartWnd::ShownTexts() const {
  const Scene scene = Model().BuildScene();
  std::vector<orv::ShownText> texts;
  std::vector<SceneText> all = scene.texts;
  all.insert(all.end(), scene.overTexts.begin(), scene.overTexts.end());
  for (const SceneText& t : all) {
    if (t.text.empty()) continue;
    const QRect r = ToQRect(t.rect);
    texts.push_back({FromAnsi(t.text), t.vertical ? QRectF(0, 0, r.height(), r.width()) : QRectF(r), TextFont(scene, t),
                     TextAlign(t) | Qt::TextSingleLine, t.vertical ? QStringLiteral("vertical label") : QStringLiteral("label"),
                     {}});
  }
  return texts;
}

void CChartWnd::DrawSceneText(QPainter& p, const Scene& scene, const SceneText& t) {
  const QFont f = TextFont(scene, t);
  p.setFont(f);
  p.setPen(ToQColor(t.color));
  const int align = TextAlign(t);
  const QStaticText& s = LabelLayout(FromAnsi(t.text), f);
  if (t.vertical) {
    p.save();
    const QRect r = ToQRect(t.rect);
    p.translate(r.center().x() + 1, r.center().y());
    p.rotate(-90);
    DrawLabel(p, QRect(-r.height() / 2, -r.width() / 2, r.height(), r.width()), align, s);
    p.restore();
  } else {
    DrawLabel(p, ToQRect(t.rect), align, s);
  }
}

void CChartWnd::Paint(QPainter& p) {
  // The placing of everything; the traces' line pieces are made only when
  // they are drawn.
  const Scene scene = Sized().BuildScene(false);
  p.save();
  p.fillRect(QRect(0, 0, scene.width, scene.height), ToQColor(scene.background));
  const QFont font = BaseFont();
  p.setFont(font);

  DrawSceneLines(p, scene.grid);
  if (!scene.polygons.empty() || !scene.points.empty()) {
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const ScenePolygon& poly : scene.polygons) {
      QPointF pts[4];
      const int n = std::clamp(poly.count, 0, 4);
      for (int i = 0; i < n; ++i) pts[i] = QPointF(poly.p[i].x, poly.p[i].y);
      p.setPen(QPen(ToQColor(poly.edge), 1));
      p.setBrush(ToQColor(poly.fill));
      p.drawPolygon(pts, n);
    }
    for (const SceneDot& d : scene.points) {
      p.setPen(QPen(QColor(0, 0, 0, 160), 1));
      p.setBrush(ToQColor(d.color));
      p.drawEllipse(QPointF(d.x, d.y), 3.5, 3.5);
    }
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
  }
  PaintTraces(p, scene);
  DrawFillsAndCursor(p, scene);
  for (const SceneText& t : scene.texts) {
    if (t.text.empty()) continue;
    DrawSceneText(p, scene, t);
  }
  DrawOnDemand(p, scene);
  if (scene.hasZoomBox) {
    QColor c = ToQColor(0xFFFF8000);
    p.setPen(QPen(c, 1, Qt::DashLine));
    c.setAlpha(40);
    p.setBrush(c);
    p.drawRect(ToQRect(scene.zoomBox));
  }
  p.restore();
}

void CChartWnd::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const int traceBuilds = m_traceBuilds;
  if (!PrepareScrolling()) {
    Paint(p);
    return;
  }
  // A live sample repaints a few strips: each is drawn on its own (drawing
  // their bounding rectangle through a clip of many rectangles costs as much
  // as drawing all of it).
  const QRegion& region = event->region();
  if (region.rectCount() > 1 && region.rectCount() <= 64) {
    for (const QRect& r : region) {
      p.setClipRect(r);
      PaintScrolling(p, r);
    }
  } else {
    PaintScrolling(p, event->rect());
  }
  // Layers drawn anew during a paint of part of the window: the rest follows.
  if ((!m_staticDirty.isEmpty() || m_traceBuilds != traceBuilds) && !event->rect().contains(rect())) update();
  m_staticDirty = QRegion();
}

// ---- The scrolling chart ----------------------------------------------------------
//
// A live strip chart gains one sample per frame. Drawing the whole scene
// every time costs the layout of every label and every line of every trace;
// instead the chart keeps two pictures: the static layer (background, grid,
// frames, axes and their labels) and the traces, drawn into a strip placed by
// sample number. A new sample adds its line pieces to the strip, and the
// window shows the strip shifted by the samples that scrolled by. Both
// pictures are drawn whole only when what they show changes (size, ranges,
// settings, data written other than by appending).

namespace {

constexpr int kStripMargin = 2;  // columns kept left of the first shown sample

}  // namespace

void CChartWnd::Redraw() {
  if (m_model.ObjectType() != kScrollingChart || !isVisible() || !PrepareScrolling()) {
    m_staticDirty = QRegion();
    m_scrolledBuilds = -1;
    update();
    return;
  }
  // Only samples came: the plot and the time labels change. What the plot
  // showed moves left by the columns the samples scrolled by (within the
  // window's picture: on an X server, where it is kept, so only the new
  // columns travel); the new samples' columns and the lines and frames that
  // stand still in the plot are painted again.
  const Rect& plot = m_scene.plot;
  const QRect plotRect(plot.left, plot.top, plot.Width(), plot.Height());
  const QRect live = LiveRect();
  const std::int64_t shownFrom = ShownFromPixel();
  const std::int64_t dx = shownFrom - m_scrolledFrom;
  QRegion dirty = QRegion(live).united(m_lastLiveRect);
  if (!m_staticDirty.isEmpty()) {
    // New scales, titles or grid: what changed in the static layer, and the
    // plot over it.
    dirty += m_staticDirty;
    dirty += plotRect;
    m_staticDirty = QRegion();
  } else if (m_scrolledBuilds == m_traceBuilds && dx >= 0 && dx < plotRect.width() / 4 && m_scrollable) {
    if (dx > 0) scroll(-int(dx), 0, plotRect);
    // The newest sample's line reaches back one step from the right end.
    const int fresh = int(dx) + int(std::ceil(m_step)) + 3;
    dirty += QRect(plotRect.right() + 1 - fresh, plotRect.top(), fresh, plotRect.height()).intersected(plotRect);
    dirty += StandingColumns(plotRect, int(dx));
  } else {
    dirty += plotRect;
  }
  update(dirty);
  m_scrolledFrom = shownFrom;
  m_scrolledBuilds = m_traceBuilds;
  m_lastLiveRect = live;
}

bool CChartWnd::FindStandingColumns() {
  m_standing.clear();
  if (!m_scene.cursor.empty() || !m_scene.markers.empty() || m_scene.hasZoomBox) return false;
  const Rect& p = m_scene.plot;
  const QRect plot(p.left, p.top, p.Width(), p.Height());
  auto column = [&](float x) {
    const int c = int(std::floor(x));
    if (c >= plot.left() - 1 && c <= plot.right() + 1) m_standing.push_back(c);
  };
  auto crossesPlot = [&](float y1, float y2) {
    return std::max(y1, y2) >= float(plot.top()) && std::min(y1, y2) <= float(plot.bottom());
  };
  for (const SceneLine& l : m_scene.grid) {
    if (!crossesPlot(l.y1, l.y2) || std::max(l.x1, l.x2) < float(plot.left()) ||
        std::min(l.x1, l.x2) > float(plot.right()))
      continue;
    if (l.x1 == l.x2) {
      column(l.x1);
    } else if (l.y1 != l.y2 || l.style != 0 || std::min(l.x1, l.x2) > float(plot.left()) ||
               std::max(l.x1, l.x2) < float(plot.right())) {
      return false;  // a slanted, broken or short line moves with the picture
    }
  }
  for (const SceneFill& f : m_scene.fills) {
    const QRect r = ToQRect(f.rect);
    if (!r.intersects(plot)) continue;
    if (!f.outline || r.left() > plot.left() || r.right() < plot.right()) return false;
    column(float(r.left()));
    column(float(r.right()));
  }
  for (const SceneText& t : m_scene.texts)
    if (!t.live && !t.text.empty() && ToQRect(t.rect).intersects(plot)) return false;
  return true;
}

QRegion CChartWnd::StandingColumns(const QRect& plot, int dx) const {
  // Each column where it stands and where the scroll took its picture,
  // 3 pixels wide; as strips of the plot's height, joined where they meet.
  std::vector<std::pair<int, int>> spans;
  for (int c : m_standing)
    for (int x : {c - 1, c - 1 - dx}) {
      const int left = std::max(x, plot.left()), right = std::min(x + 3, plot.right() + 1);
      if (left < right) spans.emplace_back(left, right);
    }
  std::sort(spans.begin(), spans.end());
  std::vector<QRect> strips;
  for (const auto& [left, right] : spans) {
    if (!strips.empty() && left <= strips.back().right() + 1)
      strips.back().setRight(std::max(strips.back().right(), right - 1));
    else
      strips.emplace_back(left, plot.top(), right - left, plot.height());
  }
  QRegion columns;
  columns.setRects(strips.data(), int(strips.size()));
  return columns;
}

QRect CChartWnd::LiveRect() const {
  QRect r;
  for (const SceneText& t : m_scene.texts)
    if (t.live) r = r.united(ToQRect(t.rect));
  // The scale shown on demand is drawn over the traces at every paint.
  for (const SceneText& t : m_scene.overTexts) r = r.united(ToQRect(t.rect));
  for (const SceneFill& f : m_scene.overFills) r = r.united(ToQRect(f.rect));
  return r;
}

bool CChartWnd::PrepareScrolling() {
  if (m_model.ObjectType() != kScrollingChart) return false;
  if (!m_dirty && m_scrollReady && m_static.size() == size()) {
    if (std::int64_t(m_model.AppendCount()) == m_drawnTo) return true;
    // Samples came and nothing else changed: while every axis keeps its
    // range (and no cursor rides on the samples), the scene stays as laid
    // out but for its time labels, and the traces gain the new samples.
    if (m_scene.cursor.empty() && m_scene.markers.empty() && m_model.RangesHold(m_scene)) {
      m_model.UpdateTimeLabels(m_scene);
      UpdateTraces(false);
      return true;
    }
  }
  m_dirty = false;
  m_scrollReady = false;
  const ChartModel& model = Sized();
  if (model.IsZoomed() || model.IsDraggingZoomBox() || width() <= 0 || height() <= 0) return false;
  Scene previous = std::move(m_scene);
  m_scene = model.BuildScene(false);
  ++m_sceneBuilds;
  // A scene this path does not draw leaves the static layer showing an older
  // one than `previous`: the next scene that scrolls draws the layer whole.
  auto notScrolling = [this] {
    m_static = QImage();
    return false;
  };
  for (const SceneTrace& t : m_scene.traces)
    if (t.raster) return notScrolling();
  const Rect& plot = m_scene.plot;
  if (plot.Width() <= 0 || plot.Height() <= 0) return notScrolling();
  m_scrollable = FindStandingColumns();

  // What the static layer shows: everything but the traces and time labels.
  std::uint64_t key = 1469598103934665603ull;
  HashValue(key, m_scene.width);
  HashValue(key, m_scene.height);
  HashValue(key, m_scene.background);
  HashRect(key, plot);
  HashLines(key, m_scene.grid);
  HashLines(key, m_scene.cursor);
  HashFills(key, m_scene.fills);
  HashFills(key, m_scene.markers);
  key = HashStep(key, m_scene.fontFamily.data(), m_scene.fontFamily.size());
  for (const SceneText& t : m_scene.texts) {
    if (t.live) continue;
    HashRect(key, t.rect);
    HashText(key, t);
  }
  if (key != m_staticKey || m_static.size() != size()) {
    const QRegion changed = m_static.size() == size() && previous.background == m_scene.background &&
                                    previous.fontFamily == m_scene.fontFamily
                                ? StaticChanges(previous, m_scene)
                                : QRegion(rect());
    BuildStaticLayer(m_scene, changed);
    m_staticKey = key;
    m_staticDirty += changed;
  }

  // What the traces look like apart from the samples they hold.
  std::uint64_t traceKey = 1469598103934665603ull;
  HashValue(traceKey, model.LookVersion());
  HashValue(traceKey, model.Points());
  HashValue(traceKey, model.ShownPoints());
  HashRect(traceKey, plot);
  for (const SceneTrace& t : m_scene.traces) {
    HashValue(traceKey, t.subset);
    HashRect(traceKey, t.clip);
    HashValue(traceKey, t.color);
    HashValue(traceKey, t.lineType);
    HashValue(traceKey, t.xmin);
    HashValue(traceKey, t.xmax);
    HashValue(traceKey, t.ymin);
    HashValue(traceKey, t.ymax);
  }
  const bool restyled = traceKey != m_traceKey;
  m_traceKey = traceKey;
  UpdateTraces(restyled);
  m_scrollReady = true;
  return true;
}

std::int64_t CChartWnd::ShownFromPixel() const {
  const std::int64_t first = std::int64_t(m_model.AppendCount()) - m_model.ShownPoints();
  return std::llround(double(first) * m_step);
}

void CChartWnd::UpdateTraces(bool whole) {
  const Rect& plot = m_scene.plot;
  const std::int64_t count = std::int64_t(m_model.AppendCount());
  const std::int64_t shown = m_model.ShownPoints();
  const std::int64_t first = count - shown;  // the sample at the left edge
  if (whole || m_traces.isNull() || count < m_drawnTo || count - m_drawnTo >= shown) {
    const double span = m_scene.traces.empty() ? 1.0 : m_scene.traces.front().xmax - m_scene.traces.front().xmin;
    m_step = span > 0 ? plot.Width() / span : 1.0;
    const int margin = std::max(64, plot.Width() / 2);
    m_traces = QImage(plot.Width() + margin + 2 * kStripMargin, plot.Height(), QImage::Format_ARGB32_Premultiplied);
    m_traces.fill(Qt::transparent);
    m_origin = std::int64_t(std::floor(double(first) * m_step)) - kStripMargin;
    ++m_traceBuilds;
    DrawSamples(first, count);
  } else if (count > m_drawnTo) {
    // The strip runs out on the right: what is still shown moves to its left end.
    const double right = double(count - 1) * m_step - double(m_origin) + kStripMargin + 1;
    if (right >= m_traces.width()) {
      const std::int64_t origin = std::int64_t(std::floor(double(first) * m_step)) - kStripMargin;
      const std::int64_t shift = std::clamp<std::int64_t>(origin - m_origin, 0, m_traces.width());
      const std::size_t keep = std::size_t(m_traces.width() - shift);
      for (int y = 0; y < m_traces.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_traces.scanLine(y));
        std::memmove(line, line + shift, keep * sizeof(QRgb));
        std::fill(line + keep, line + m_traces.width(), QRgb(0));
      }
      m_origin += shift;
    }
    DrawSamples(m_drawnTo, count);
  }
  m_drawnTo = count;
}

namespace {

// Where a scene's static element is drawn, with a pixel to spare around it
// (a line's end, a text's smoothed edge), and a key of how it is drawn.
struct StaticElement {
  std::uint64_t key = 0;
  QRect rect;
  bool operator<(const StaticElement& o) const {
    return std::make_tuple(key, rect.x(), rect.y(), rect.width(), rect.height()) <
           std::make_tuple(o.key, o.rect.x(), o.rect.y(), o.rect.width(), o.rect.height());
  }
  bool operator==(const StaticElement& o) const { return key == o.key && rect == o.rect; }
};

// The union of many rectangles, joined pairwise (one at a time costs the
// square of their number).
QRegion UnionOf(std::span<const QRect> rects) {
  if (rects.empty()) return {};
  if (rects.size() == 1) return QRegion(rects.front());
  const std::size_t half = rects.size() / 2;
  return UnionOf(rects.first(half)).united(UnionOf(rects.subspan(half)));
}

// What an element of the static layer may touch: its box and a margin for
// pens and antialiasing. The layer's diff and its partial redraw must agree.
QRect PaddedBox(const QRect& r) { return r.adjusted(-2, -2, 2, 2); }

QRect LineBox(const SceneLine& l) {
  const QPointF a(l.x1, l.y1), b(l.x2, l.y2);
  return PaddedBox(QRectF(a, b).normalized().toAlignedRect());
}

std::vector<StaticElement> StaticElements(const Scene& scene) {
  std::vector<StaticElement> out;
  auto lines = [&](const std::vector<SceneLine>& list, std::uint64_t kind) {
    for (const SceneLine& l : list) {
      std::uint64_t h = kind;
      HashLine(h, l);
      out.push_back({h, LineBox(l)});
    }
  };
  auto fills = [&](const std::vector<SceneFill>& list, std::uint64_t kind) {
    for (const SceneFill& f : list) {
      std::uint64_t h = kind;
      HashFill(h, f);
      out.push_back({h, PaddedBox(ToQRect(f.rect))});
    }
  };
  lines(scene.grid, 1);
  lines(scene.cursor, 2);
  fills(scene.fills, 3);
  fills(scene.markers, 4);
  for (const SceneText& t : scene.texts) {
    if (t.text.empty() || t.live) continue;
    std::uint64_t h = 5;
    HashText(h, t);
    out.push_back({h, PaddedBox(ToQRect(t.rect))});
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

QRegion CChartWnd::StaticChanges(const Scene& before, const Scene& after) const {
  const std::vector<StaticElement> a = StaticElements(before), b = StaticElements(after);
  std::vector<StaticElement> gone, come;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(come));
  std::vector<QRect> rects;
  for (const std::vector<StaticElement>* list : {&gone, &come})
    for (const StaticElement& e : *list) rects.push_back(e.rect);
  return UnionOf(rects).intersected(rect());
}

void CChartWnd::BuildStaticLayer(const Scene& scene, const QRegion& region) {
  if (m_static.size() != size()) m_static = QImage(size(), QImage::Format_RGB32);
  QPainter p(&m_static);
  const bool whole = QRegion(m_static.rect()).subtracted(region).isEmpty();
  if (!whole) p.setClipRegion(region);
  // What lies outside the region is there already.
  const QRect box = region.boundingRect();
  auto outside = [&](const QRect& r) { return !whole && !region.intersects(r); };
  p.fillRect(box, ToQColor(scene.background));
  for (const SceneLine& l : scene.grid)
    if (!outside(LineBox(l))) DrawSceneLine(p, l);
  DrawFillsAndCursor(p, scene);
  for (const SceneText& t : scene.texts) {
    if (t.text.empty() || t.live || outside(PaddedBox(ToQRect(t.rect)))) continue;
    DrawSceneText(p, scene, t);
  }
}

void CChartWnd::DrawSamples(std::int64_t from, std::int64_t to) {
  if (from >= to || m_scene.traces.empty()) return;
  const Rect& plot = m_scene.plot;
  QPainter p(&m_traces);
  // A long series has several samples per pixel column: smoothing adds nothing there.
  p.setRenderHint(QPainter::Antialiasing, m_step >= 0.5);
  std::vector<QPointF> run;
  for (const SceneTrace& t : m_scene.traces) {
    const double sy = t.clip.Height() / (t.ymax - t.ymin);
    const double bottom = double(t.clip.bottom - plot.top);
    p.setClipRect(QRect(0, t.clip.top - plot.top, m_traces.width(), t.clip.Height()));
    QPen pen(ToQColor(t.color), 1, StyleOf(t.lineType));
    pen.setCosmetic(true);
    p.setPen(pen);
    // The sample before `from` only joins the first new one: alone it is drawn already.
    bool onlyEarlier = false;
    auto flush = [&] {
      if (run.size() == 1 && !onlyEarlier)
        p.drawPoint(run[0]);
      else if (run.size() > 1)
        p.drawPolyline(run.data(), int(run.size()));
      run.clear();
    };
    for (std::int64_t k = from - 1; k < to; ++k) {
      float y = 0;
      if (!m_model.SampleAt(t.subset, k, y)) {
        flush();
        continue;
      }
      if (run.empty()) onlyEarlier = k < from;
      const double px = double(k) * m_step - double(m_origin);
      const double py = std::clamp(bottom - (double(y) - t.ymin) * sy, -1e6, 1e6);
      run.emplace_back(px, py);
    }
    flush();
  }
}

void CChartWnd::DrawLiveText(QPainter& p, const SceneText& t) {
  if (t.text.empty()) return;
  if (m_glyphs.isEmpty()) m_glyphHeight = QFontMetricsF(BaseFont()).height();
  const QFont font = BaseFont();
  double width = 0;
  const QString text = FromAnsi(t.text);
  for (QChar c : text) {
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) {
      Glyph g;
      g.text = QStaticText(QString(c));
      g.text.setTextFormat(Qt::PlainText);
      g.text.setPerformanceHint(QStaticText::AggressiveCaching);
      g.text.prepare(QTransform(), font);
      g.advance = QFontMetricsF(font).horizontalAdvance(c);
      it = m_glyphs.insert(c, g);
    }
    width += it->advance;
  }
  const QRect r = ToQRect(t.rect);
  double x = r.left();
  if (t.align == 1)
    x += (r.width() - width) / 2;
  else if (t.align == 2)
    x += r.width() - width;
  const double y = r.top() + (r.height() - m_glyphHeight) / 2;
  p.setFont(font);
  p.setPen(ToQColor(t.color));
  for (QChar c : text) {
    const Glyph& g = m_glyphs[c];
    p.drawStaticText(QPointF(x, y), g.text);
    x += g.advance;
  }
}

void CChartWnd::PaintScrolling(QPainter& p, const QRect& clip) {
  p.drawImage(clip.topLeft(), m_static, clip);
  const Rect& plot = m_scene.plot;
  const QRect plotRect(plot.left, plot.top, plot.Width(), plot.Height());
  if (!m_traces.isNull() && clip.intersects(plotRect)) {
    const int from = int(ShownFromPixel() - m_origin);
    p.save();
    p.setClipRect(plotRect.intersected(clip));
    p.drawImage(plotRect.topLeft(), m_traces, QRect(from, 0, plotRect.width(), plotRect.height()));
    p.restore();
    DrawFillsAndCursor(p, m_scene, &clip);
  }
  for (const SceneText& t : m_scene.texts)
    if (t.live && clip.intersects(ToQRect(t.rect))) DrawLiveText(p, t);
  DrawOnDemand(p, m_scene);
}

void CChartWnd::DrawOnDemand(QPainter& p, const Scene& scene) {
  DrawFills(p, scene.overFills);
  DrawSceneLines(p, scene.overLines);
  for (const SceneText& t : scene.overTexts)
    if (!t.text.empty()) DrawSceneText(p, scene, t);
}

void CChartWnd::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  const bool shown = m_model.ShownOnDemand() >= 0;
  Edit().MouseLeft();
  if (shown) update();
}

void CChartWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  Emit(Edit().MousePress(event->position().toPoint().x(), event->position().toPoint().y()));
}

void CChartWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const bool dragging = m_model.IsDraggingZoomBox();
  Emit(Edit().MouseMove(pos.x(), pos.y()));
  if (dragging || m_model.IsDraggingZoomBox()) update();
}

void CChartWnd::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  Emit(Edit().MouseRelease(pos.x(), pos.y()));
}

void CChartWnd::keyPressEvent(QKeyEvent* event) {
  if (m_model.ObjectType() == kSurface) {
    // Reported with the code the host reads back; arrows and letters keep
    // their usual virtual key codes.
    int code = 0;
    switch (event->key()) {
      case Qt::Key_Left: code = key::kLeft; break;
      case Qt::Key_Up: code = key::kUp; break;
      case Qt::Key_Right: code = key::kRight; break;
      case Qt::Key_Down: code = key::kDown; break;
      default: code = event->key() < 0x80 ? event->key() : 0; break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    Emit(Edit().KeyPress(code, ((mods & Qt::ShiftModifier) ? key::kShift : 0) |
                                    ((mods & Qt::ControlModifier) ? key::kControl : 0)));
    return;
  }
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: QWidget::keyPressEvent(event); return;
  }
  Emit(Edit().ArrowKey(dx, dy));
}

void CChartWnd::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint pos = event->pos();
  const HotSpot h = Sized().HitTest(pos.x(), pos.y());
  if (h.kind != hotspot::kNone && h.kind != hotspot::kPlotArea && h.kind != hotspot::kDataPoint) {
    // Axes, legend and tables are the host's: it answers the click.
    Emit(Edit().Click(pos.x(), pos.y()));
    return;
  }
  QMenu menu(this);
  QAction* undo = menu.addAction(QStringLiteral("Undo Zoom"));
  undo->setEnabled(m_model.IsZoomed());
  QMenu* bg = menu.addMenu(QStringLiteral("Background"));
  for (const BackgroundChoice& c : kBackgrounds) bg->addAction(QString::fromLatin1(c.name))->setData(c.color);
  QPointer<CChartWnd> self(this);
  QAction* chosen = menu.exec(event->globalPos());
  if (!self || !chosen) return;
  if (chosen == undo)
    SendCommand(kCommandUndoZoom);
  else
    Emit(Edit().UserSetsBackground(chosen->data().toUInt()));
}

}  // namespace orv::chart
