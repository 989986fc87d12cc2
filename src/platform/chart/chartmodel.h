#pragma once
// The chart's model: every property the views set, the curves' data with
// per-block minimum/maximum summaries, the layout of panels, axes and
// tables, the conversion between pixels and data, hot spots, zoom, cursor and
// the picture to draw (a Scene). It needs no window system: the widget in
// chartwnd.h paints the Scene and turns mouse and keys into the interaction
// calls below, whose results are the notification codes to send.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/chart/chartids.h"

namespace orv::chart {

// Storage of the samples (platform/core/sampleblocks.h): blocks of several
// MB (a long log's subsets) in huge pages, kept for the next chart of the
// same size when freed.
void* AllocateSamples(std::size_t bytes);
void FreeSamples(void* p, std::size_t bytes) noexcept;
template <class T>
struct SampleAllocator {
  using value_type = T;
  SampleAllocator() = default;
  template <class U>
  SampleAllocator(const SampleAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateSamples(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeSamples(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SampleAllocator<U>&) const noexcept {
    return true;
  }
};
using SampleVector = std::vector<float, SampleAllocator<float>>;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool ContainsStrictly(int x, int y) const { return x > left && x < right && y > top && y < bottom; }
};

// The hot-spot record read back from prop::kHotSpot: kind at byte 16, row at
// 20, column at 24 (a table cell's table follows).
struct HotSpot {
  Rect rect;
  std::int32_t kind = hotspot::kNone;
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t table = 0;
};
static_assert(offsetof(HotSpot, kind) == 16 && offsetof(HotSpot, row) == 20 && offsetof(HotSpot, column) == 24);

// A number the host handed over, as an int: clamped to `lo`..`hi`, `fallback`
// when it is not a number.
inline int ClampToInt(double v, int lo, int hi, int fallback = 0) {
  if (v != v) return fallback;
  return v <= lo ? lo : v >= hi ? hi : int(v);
}

// A cell or element value: a number or a text.
struct Value {
  bool isText = false;
  double number = 0;
  std::string text;
};

// What the widget draws. Coordinates are pixels of the chart window.
struct ScenePoint {
  float x = 0;
  float y = 0;
};
struct SceneLine {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::uint32_t color = 0;  // 0xAABBGGRR
  int style = 0;            // 0 solid, 1 dashed, 2 dotted
};
struct SceneText {
  Rect rect;
  std::string text;
  std::uint32_t color = 0;
  int align = 0;  // 0 left, 1 centre, 2 right
  bool vertical = false;
  bool bold = false;
  int pixelSize = 0;  // 0: the chart's small text
  bool live = false;  // a scrolling chart's time label: it changes with every sample
};
struct SceneFill {
  Rect rect;
  std::uint32_t color = 0;
  bool outline = false;  // draw only the frame
};
struct SceneTrace {
  int subset = 0;
  Rect clip;
  std::uint32_t color = 0;
  int lineType = 0;
  bool raster = false;  // drawn from the cached picture of unordered or dotted subsets
  bool reduced = false;  // one column of pixels per step (a long series)
  bool dots = false;
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1;  // the ranges the clip rectangle shows
  std::vector<std::vector<ScenePoint>> runs;  // line pieces; a gap starts a new run
};
// A dot of a raster trace, or a data point of the 3-D surface.
struct SceneDot {
  float x = 0;
  float y = 0;
  std::uint32_t color = 0;
};
// A shaded face of the 3-D surface.
struct ScenePolygon {
  ScenePoint p[4];
  int count = 4;
  std::uint32_t fill = 0;
  std::uint32_t edge = 0;
};
// The Y range an axis was drawn with.
struct SceneRange {
  int axis = 0;
  int firstSubset = 0;
  int subsetCount = 0;
  double ymin = 0, ymax = 1;
};
struct Scene {
  int width = 0;
  int height = 0;
  std::uint32_t background = 0;
  Rect plot;
  std::vector<SceneFill> fills;
  std::vector<SceneLine> grid;
  std::vector<SceneTrace> traces;
  std::vector<SceneLine> cursor;
  std::vector<SceneFill> markers;
  std::vector<SceneText> texts;
  // Drawn over the traces: the scale asked for on demand.
  std::vector<SceneFill> overFills;
  std::vector<SceneLine> overLines;
  std::vector<SceneText> overTexts;
  // The 3-D surface, drawn after the grid in this order (farthest first).
  std::vector<ScenePolygon> polygons;
  std::vector<SceneDot> points;
  std::string fontFamily;  // of the texts with a pixel size
  Rect zoomBox;
  bool hasZoomBox = false;
  std::uint64_t rasterKey = 0;  // changes whenever the raster traces would look different
  std::uint64_t lineKey = 0;    // changes whenever the other traces would look different
  std::vector<SceneRange> ranges;  // of the axes with a visible subset
};

class ChartModel {
 public:
  explicit ChartModel(int objectType = kGraph);
  int ObjectType() const { return m_type; }
  static bool IsKnownType(int objectType);

  void SetSize(int width, int height);
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Setting properties.
  void SetInteger(int id, std::int32_t value);
  void SetText(int id, std::string_view text);
  void SetArray(int id, const double* values, int count);
  void SetArray(int id, const float* values, int count);
  void SetArray(int id, const std::int32_t* values, int count);
  void SetArray(int id, const std::uint32_t* values, int count);
  void SetTextArray(int id, const std::vector<std::string>& texts);
  void SetElement(int id, int index, double value);
  void SetElement(int id, int index, std::string_view text);
  void SetCell(int id, int row, int column, double value);
  void SetCell(int id, int row, int column, std::string_view text);
  // X (prop::kXData) or Y (prop::kYData) values from point `first` counted
  // over all subsets (subset × points + point); what lies past the data's
  // size is left out.
  void SetDataBlock(int id, std::int64_t first, std::int64_t count, const float* values);
  // The Y values of one subset of a graph read from the host's own storage
  // instead of a copy: `source` is asked for them whenever the chart needs
  // them and answers at least Points() values (a shorter answer reads as all
  // 0). The host gives the subset again whenever the values change. Setting
  // the subset's Y values, or another size, ends it (the values then stay as
  // a copy). Other charts copy what `source` answers now.
  using SeriesSource = std::function<std::span<const float>()>;
  void ShareY(int subset, SeriesSource source);

  // Reading properties.
  std::int32_t GetInteger(int id) const;
  double GetDouble(int id, int index = 0) const;
  std::vector<double> GetArray(int id) const;
  std::string GetText(int id, int index = 0) const;
  Value GetCell(int id, int row, int column) const;
  Point GetMousePosition() const { return m_mouse; }
  Rect GetPlotRect() const;
  HotSpot GetHotSpot() const { return m_hotSpot; }

  // The 3-D surface: where point (row, column), or the data point (x, y, z),
  // lies in the window at the current rotation. False when it is not a
  // point of the surface or not a finite place.
  bool ProjectPoint(int row, int column, double& px, double& py) const;
  bool ProjectData(double x, double y, double z, double& px, double& py) const;

  // Pixel <-> data on an axis counted over the axes that have a visible
  // subset. False when there is no such axis.
  bool Convert(int axis, int& px, int& py, double& x, double& y, int direction) const;

  // The shown X range (zoomed or whole).
  std::pair<double, double> ShownXRange() const;
  bool IsZoomed() const { return m_zoomed; }

  // Commands; the results are the notifications to send.
  std::vector<int> Command(int command);

  // Interaction, as the widget hands it over.
  std::vector<int> MouseMove(int x, int y);
  std::vector<int> MousePress(int x, int y);
  std::vector<int> MouseRelease(int x, int y);
  std::vector<int> Click(int x, int y);  // computes the hot spot, moves the cursor onto a point
  std::vector<int> ArrowKey(int dx, int dy);
  // Any key on a 3-D surface: kept in prop::kKeyCode and prop::kKeyModifiers.
  std::vector<int> KeyPress(int keyCode, int modifiers);
  // The hot spot at (x, y) becomes the one read back from prop::kHotSpot.
  void LocateHotSpot(int x, int y) { m_hotSpot = HitTest(x, y); }
  std::vector<int> UserSetsBackground(std::uint32_t color);
  HotSpot HitTest(int x, int y) const;
  bool IsDraggingZoomBox() const { return m_boxActive; }
  // The axis whose folded scale the mouse asks for (over its tab or legend
  // entry), drawn over the plot's left edge; -1 for none.
  int ShownOnDemand() const;
  // The mouse left the chart: no scale is asked for.
  void MouseLeft();
  // How wide a text is in the font the chart is drawn with; without it,
  // texts are reckoned at a fixed width a character.
  void SetTextMeasure(std::function<int(const std::string&)> measure);

  // The picture; without `withRuns` the traces carry their placing only
  // (clip, colour, ranges), not their line pieces.
  Scene BuildScene(bool withRuns = true) const;
  // The dots or line pieces of a raster trace (unordered X or drawn as dots).
  void RasterTrace(const SceneTrace& trace, std::vector<SceneDot>& dots,
                   std::vector<std::vector<ScenePoint>>& runs) const;
  // The line pieces of a trace that is not a raster trace, placed as its
  // clip and ranges say; true when the series was reduced to one column of
  // pixels per step (trace.reduced of a scene built with its runs).
  bool LineRuns(const SceneTrace& trace, std::vector<std::vector<ScenePoint>>& runs) const;
  // How many times a long series was reduced to pixel columns anew (the
  // columns are kept per subset for the range and width they were made for).
  int ColumnBuilds() const { return m_columnBuilds; }

  // Samples per summary block.
  static constexpr std::int64_t kSummaryBlock = 64;

  // Sizes.
  int Subsets() const { return m_subsets; }
  int Points() const { return m_points; }

  // ---- scrolling chart, drawn a sample at a time ----
  // Samples appended so far; sample k (from 0) is the k-th appended.
  std::uint64_t AppendCount() const { return m_appendCount; }
  // Changes with every change of data or look other than an appended sample.
  std::uint64_t LookVersion() const { return m_lookVersion; }
  // Points the window shows (the newest ones).
  std::int64_t ShownPoints() const { return m_points - WindowStart(); }
  // Whether the axes of `scene` (built by this model since its last change
  // other than an appended sample) still have the Y ranges they were drawn
  // with: while they do, appended samples change nothing in the scene but
  // its time labels.
  bool RangesHold(const Scene& scene) const;
  // The time labels of `scene` brought up to the samples appended since.
  void UpdateTimeLabels(Scene& scene) const;
  // The value of sample `k` of `subset`, counted as appended samples are
  // (the newest is AppendCount() - 1; older kept points have smaller, even
  // negative, numbers); false when the point is not kept or is a gap.
  bool SampleAt(int subset, std::int64_t k, float& y) const;

 private:
  struct Prop {
    std::vector<double> numbers;
    std::vector<std::string> texts;
  };
  struct Cell {
    bool isText = false;
    double number = 0;
    std::string text;
  };
  // Per 64 or 4096 samples: the valid values' extremes, the first and last
  // valid value and where gaps (null or non-finite values) lie.
  struct Summary {
    float min = 0, max = 0, first = 0, last = 0;
    bool any = false;    // a valid value
    bool lead = false;   // a gap before the first valid value
    bool inner = false;  // a gap between the first and last valid value
    bool trail = false;  // a gap after the last valid value
    bool empty = true;   // no samples at all
    bool Clean() const { return any && !lead && !inner && !trail; }
    void Add(float v, bool valid);
    void Merge(const Summary& next);
  };
  // One pixel column of a long series: the summary of the samples that fall
  // in it.
  struct ColumnSummary {
    int column = 0;
    Summary summary;
  };
  // A subset's columns as last made: for its data version, sample range,
  // shown X range and width.
  struct ColumnCache {
    std::uint64_t version = 0;  // 0: none made
    std::int64_t from = 0, to = 0;
    double xmin = 0, xmax = 0;
    int width = 0;
    std::vector<ColumnSummary> columns;  // in sample order
  };
  struct SubsetInfo {
    bool hasX = false;
    bool ordered = true;
    std::int64_t count = 0;  // samples before a trailing run of null X values
    double xmin = 0, xmax = 0;
    bool xValid = false;
  };
  struct AxisLayout {
    int axis = 0;  // full axis index
    int firstSubset = 0;
    int subsetCount = 0;
    int panel = 0;  // index into Layout::panels
    bool shown = false;  // the host shows its scale
    int scale = -1;      // index into Layout::scales (shown axes)
    Rect title;          // its rotated title (in a band or a tab); empty when folded away
    double ymin = 0, ymax = 1;
    std::vector<double> ticks;        // grid and scale values
    double step = 1;                  // between ticks
    std::vector<std::string> labels;  // one per tick (shown axes)
  };
  // One scale of a panel: the shown axes of the panel whose ranges are the
  // same share it. Drawn whole (a band: a title strip per axis, then the
  // labels), as a tab (the title strips alone) when the chart is too narrow
  // for every scale, or not at all when not even the tab fits.
  enum class ScaleShape { kBand, kTab, kNone };
  struct ScaleLayout {
    int panel = 0;
    std::vector<int> axes;  // indexes into Layout::axes, in axis order
    int labelWidth = 0;     // of its widest label
    int natural = 0;        // width of the whole band
    ScaleShape shape = ScaleShape::kBand;
    Rect band;          // band or tab
    bool steady = true;  // its range stays put (others may share it)
  };
  struct PanelLayout {
    Rect rect;
    std::vector<int> axes;  // indexes into Layout::axes
  };
  struct TableLayout {
    int table = 0;
    Rect rect;
    std::vector<int> colX;  // left edge of each column, then the right edge
    int rows = 0, cols = 0;
  };
  struct Layout {
    Rect plot;
    double xmin = 0, xmax = 1;
    std::vector<PanelLayout> panels;
    std::vector<AxisLayout> axes;  // live axes in panel order
    std::vector<ScaleLayout> scales;
    std::vector<TableLayout> tables;
    Rect xLabels, xTitle, legend;
    std::vector<std::pair<Rect, int>> legendItems;  // rect, subset
    int titleTop = 0;
  };
  // The scales' places: whole bands nearest the plot while they fit in
  // `room`, the panel's first (the cursor's first) nearest, then tabs, to
  // the left of `right`.
  void PlaceScales(Layout& L, int panel, int room, int right) const;
  // `scale` drawn over `band`: its titles, and with `whole` its line, ticks
  // and labels; `text` is the colour of a scale the axes share.
  void AddScale(const Layout& L, const ScaleLayout& scale, const Rect& band, bool whole, std::uint32_t text,
                std::vector<SceneLine>& lines, std::vector<SceneText>& texts) const;
  std::uint32_t AxisColor(const AxisLayout& axis, std::uint32_t fallback) const;
  // The axis of the folded scale whose tab or legend entry lies at (x, y); -1.
  int FoldedAxisAt(const Layout& L, int x, int y) const;
  // Width of a text in the chart's small font, in pixels.
  int TextWidth(const std::string& text) const;

  static std::int64_t Key(int id, int scope) { return (std::int64_t(id) << 32) | std::uint32_t(scope); }
  int ScopeOf(int id) const;
  Prop& PropAt(int id);
  const Prop* FindProp(int id) const;
  const Prop* FindProp(int id, int scope) const;
  double Num(int id, int index, double fallback) const;
  double NumScoped(int id, int scope, int index, double fallback) const;
  std::string TextScoped(int id, int scope, int index) const;
  int ElementLimit(int id) const;
  bool CellInRange(int id, int row, int column) const;
  void StoreNumbers(int id, std::vector<double> values);
  void AfterSet(int id);

  // Data.
  void Resize(int subsets, int points);
  void WriteY(std::int64_t first, std::int64_t count, const float* values);
  void WriteX(std::int64_t first, std::int64_t count, const float* values);
  bool IsData(int id) const {
    return id == prop::kXData || id == prop::kYData || (id == prop::kZData && m_type == kSurface);
  }
  // The summaries of the blocks that samples [from, to) of a subset touch:
  // per 64 samples, then per 4096 from those; both.
  void SummariseBlocks(int subset, std::int64_t from, std::int64_t to) const;
  void MergeSummaries(int subset, std::int64_t from, std::int64_t to) const;
  void RebuildSummary(int subset, std::int64_t from, std::int64_t to) const;
  // The summary of the n samples at b, given their extremes from a pass
  // that found no gap (else they are gone over one by one).
  Summary BlockSummary(const float* b, int n, float min, float max, bool mayHaveGap) const;
  // Samples [from, from + count) of a subset copied from `values` and
  // summarised in the same pass.
  void CopyAndSummarise(int subset, std::int64_t from, std::int64_t count, const float* values);
  void EnsureSummaries() const;
  // Order, extent and trailing nulls of a subset's X; with `source`, the
  // subset's X values are first copied from it, a piece at a time.
  void ScanX(int subset, const float* source = nullptr);
  bool IsNull(float v) const { return !(v - v == 0.0f) || v == m_null1 || v == m_null2; }
  float XAt(int subset, std::int64_t i) const;
  // Rows of m_x (X series) and the row of a subset.
  int XRows(int subsets) const { return m_xSeries > 0 ? std::min(m_xSeries, subsets) : subsets; }
  std::size_t XRow(int subset) const { return std::size_t(m_xSeries > 0 ? subset % m_xSeries : subset); }
  void ScanAllX();
  void ShareXInfo(int subset);
  // A subset's Y values (Points() of them): the host's, the chart's copy, or
  // zeros while a graph has been given none.
  const float* YRow(int subset) const;
  float YAt(int subset, std::int64_t i) const { return YRow(subset)[i]; }
  // The chart's own storage of a subset's Y values before they are written
  // (a shared subset's values copied first unless `whole` is written); false
  // without memory.
  bool OwnY(int subset, bool whole);
  // Ends every share, keeping the values as copies.
  bool CopyShared();
  std::int64_t SampleCount(int subset) const;
  std::int64_t WindowStart() const;  // first stored point shown by a scrolling chart
  Summary Reduce(int subset, std::int64_t from, std::int64_t to) const;
  // Samples [from, to) of an ordered subset reduced to the columns of a
  // plot `width` pixels wide showing xmin..xmax, made once per range.
  const std::vector<ColumnSummary>& Columns(int subset, std::int64_t from, std::int64_t to, double xmin, double xmax,
                                            int width) const;
  std::pair<std::int64_t, std::int64_t> IndexRange(int subset, double x0, double x1) const;
  void Append(const std::vector<double>& values);
  void SetPointsShown(int shown);

  // Layout and drawing.
  bool SubsetVisible(int subset) const;
  std::uint32_t SubsetColor(int subset) const;
  bool UsesDots(int subset) const;
  bool IsRaster(int subset) const;
  Layout ComputeLayout() const;
  void FullXRange(double& lo, double& hi) const;
  void YRange(const AxisLayout& axis, double xmin, double xmax, double& lo, double& hi) const;
  // The X ticks: grid lines down every panel and, under the plot, their
  // labels (a scrolling chart's: the labels of the samples there).
  void AddXTicks(const Layout& L, std::uint32_t text, std::uint32_t grid, Scene& S) const;
  void BuildTrace(const Layout& layout, const AxisLayout& axis, int subset, SceneTrace& trace, bool withRuns) const;
  const AxisLayout* AxisOfSubset(const Layout& layout, int subset) const;
  bool PointPixel(const Layout& layout, const AxisLayout& axis, int subset, std::int64_t i, double& px,
                  double& py) const;
  std::vector<int> MoveCursor(int subset, int point);
  std::uint32_t TextColor() const;
  // A scene of the window's size and background, nothing drawn yet.
  Scene BlankScene(const Rect& plot) const;

  // The 3-D surface (chartsurface.cpp).
  struct SurfaceView;
  SurfaceView ComputeSurfaceView() const;
  Rect SurfacePlot() const;
  int SurfaceRotation() const;  // 0..359
  Scene BuildSurfaceScene() const;
  HotSpot SurfaceHitTest(int x, int y) const;
  std::vector<int> SurfaceMouseMove(int x, int y);
  std::vector<int> SurfaceMouseRelease(int x, int y);
  float ZAt(std::size_t i) const { return i < m_z.size() ? m_z[i] : 0.0f; }
  std::uint32_t SurfacePointColor(std::size_t i) const;

  int m_type;
  int m_width = 0;
  int m_height = 0;
  std::map<std::int64_t, Prop> m_props;
  std::map<std::tuple<int, int, int, int>, Cell> m_cells;  // id, scope, row, column

  int m_subsets = 1;
  int m_points = 1;
  SampleVector m_y;  // subsets x points; a graph's is made when first written
  std::vector<SeriesSource> m_ySources;  // per subset of a graph: the host's values, if shared
  struct FreeZeros {
    void operator()(float* p) const noexcept { std::free(p); }
  };
  mutable std::unique_ptr<float, FreeZeros> m_zeros;  // read-only zeros, never written (not touched)
  mutable std::size_t m_zerosSize = 0;
  SampleVector m_x;  // X series (rows) x points, allocated at the first X block
  int m_xSeries = 0;  // prop::kSharedXSeries
  SampleVector m_z;  // 3-D surface only, allocated at the first Z block
  std::vector<std::uint32_t> m_pointColors;  // allocated at the first colour
  std::vector<std::string> m_appendLabels;   // scrolling chart: label per stored point
  std::string m_pendingLabel;
  bool m_hasPendingLabel = false;
  int m_pointsShown = 0;
  std::vector<SubsetInfo> m_info;
  std::vector<float> m_blockX;        // per subset, per 64 samples: X of the first (ordered X)
  mutable std::vector<Summary> m_l1;  // per subset, per 64 samples
  mutable std::vector<Summary> m_l2;  // per subset, per 4096 samples
  mutable std::vector<char> m_stale;  // per subset: summaries to be built before use
  mutable std::vector<ColumnCache> m_columns;  // per subset, made when first drawn
  mutable int m_columnBuilds = 0;
  float m_null1;
  float m_null2;
  std::uint64_t m_dataVersion = 1;
  // A scrolling chart's automatic Y scale as last shown, by axis, and since
  // which data version (one per sample appended) the data have kept to a
  // third of it (-1: not).
  struct AutoRange {
    double lo = 0, hi = 1;
    std::int64_t narrowSince = -1;
  };
  mutable std::map<int, AutoRange> m_autoRanges;
  mutable std::uint64_t m_autoRangesLook = 0;
  std::uint64_t m_lookVersion = 1;
  std::uint64_t m_appendCount = 0;

  bool m_zoomed = false;
  double m_zoomMin = 0, m_zoomMax = 0;
  int m_cursorSubset = -1;
  int m_cursorPoint = -1;
  int m_mode = kModeIdle;
  Point m_mouse;
  HotSpot m_hotSpot;
  bool m_pressed = false;
  bool m_boxActive = false;
  Point m_press;
  bool m_rotating = false;  // 3-D surface: the press turns the chart
  int m_pressRotation = 0;
  bool m_hover = false;  // the mouse is over the chart, no button held
  std::function<int(const std::string&)> m_measure;
  mutable std::map<std::string, int> m_textWidths;  // measured, kept
};

}  // namespace orv::chart
