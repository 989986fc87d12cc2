// The chart's layout (titles, annotation tables, stacked panels with their
// axis bands, X axis and legend), pixel <-> data conversion, hot spots, the
// interaction that moves the cursor and zooms, and the Scene the widget paints.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/chart/chartmodel.h"
#include "platform/chart/chartscale.h"
#include "platform/core/numbers.h"

namespace orv::chart {

using namespace scale;

namespace {

constexpr int kTitleStrip = 14;  // part of a band (or a tab) that holds a rotated axis title
constexpr int kRowHeight = 16;
constexpr int kCharWidth = 6;  // of table columns given in characters
// Texts without a measure of the chart's face are reckoned at this many
// pixels a character (a digit of the face is a little over six).
constexpr int kTextCharWidth = 7;
// Scale labels: the fixed-point form is kept up to this many characters; a
// scale's labels never take more than the limit; beside them a band has
// room for its ticks.
constexpr std::size_t kFixedLabelChars = 7;
constexpr int kLabelBandLimit = 120;
constexpr int kLabelRoom = 6;
// Percent of the chart's width the plot keeps when the scales would take
// more.
constexpr int kPlotShare = 65;
constexpr int kPlotLeftMargin = 6;
constexpr int kLegendMargin = 6;
constexpr int kPanelGap = 8;
constexpr int kRightMargin = 14;
// In pixels, and inclusive: HitTest starts its best squared distance just above 36, so a sample
// exactly 6 pixels away still counts.
constexpr int kHitRadius = 6;
// Used twice: a drag must move more than this many pixels sideways to open a zoom box, and the box
// must be at least this wide on release to zoom.
constexpr int kDragThreshold = 3;
// Bounds the samples of one subset that a single hit test looks at, counted from the start of the
// scanned range.
constexpr std::int64_t kMaxHitScan = 4'000'000;

// In 0xAABBGGRR order, so the first entry is opaque red and the third opaque blue. SubsetColor
// wraps around the table, so subset 16 takes the colour of subset 0 again.
constexpr std::uint32_t kPalette[16] = {0xFF0000FF, 0xFF00A000, 0xFFFF0000, 0xFF000080, 0xFF008000, 0xFF800000,
                                        0xFF00C0C0, 0xFFC0C000, 0xFFFF00FF, 0xFF008080, 0xFF808000, 0xFF800080,
                                        0xFFB43232, 0xFF32B432, 0xFF3232B4, 0xFF000000};


// Collects line pieces; a gap ends the current piece.
struct RunBuilder {
  // Runs are appended to the caller's vector, which must outlive the builder.
  std::vector<std::vector<ScenePoint>>& runs;
  // Starts broken so that the first point opens a run. Gap only sets the flag, so gaps at the
  // start, at the end or several in a row never leave an empty run behind.
  bool broken = true;
  void Gap() { broken = true; }
  void Add(float x, float y) {
    if (broken) {
      runs.emplace_back();
      broken = false;
    }
    auto& run = runs.back();
    // A point on the same pixel position as the last adds nothing to the line. A run may therefore
    // end up with a single point.
    if (!run.empty() && run.back().x == x && run.back().y == y) return;
    run.push_back({x, y});
  }
};

// Each byte is mixed in by xor and then a multiplication that wraps, so the result depends on the
// order of the bytes and of the calls. The running value in h is carried from call to call.
void Hash(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
// Hashes the object's raw bytes, which suits plain numbers and structs of them. A type with
// pointers or padding would give a key that does not follow its value.
template <class T>
void Hash(std::uint64_t& h, const T& v) {
  Hash(h, &v, sizeof v);
}

// The row of X labels under a plot.
Rect XLabelRow(const Rect& plot) { return {plot.left - 30, plot.bottom + 2, plot.right + kRightMargin, plot.bottom + 2 + kRowHeight}; }

}  // namespace

// Also the range check for callers: an index outside the subsets is simply not visible, so
// BuildScene can test the cursor's subset without checking it first.
bool ChartModel::SubsetVisible(int subset) const {
  if (subset < 0 || subset >= m_subsets) return false;
  return Num(prop::kSubsetVisible, subset, 1) != 0;
}

std::uint32_t ChartModel::SubsetColor(int subset) const {
  // The cast to unsigned before the modulo keeps even a negative subset inside the table: -1
  // becomes 15.
  return ColorFrom(Num(prop::kSubsetColors, subset, kPalette[unsigned(subset) % 16]));
}

// The subset is ignored because the method is read from element 0: either all subsets are drawn as
// dots or none is.
bool ChartModel::UsesDots(int) const { return Num(prop::kPlottingMethod, 0, 0) == 3; }

// Raster traces get no line runs in BuildTrace; RasterTrace walks their samples one by one
// instead. When dots are not in use and the type is kGraph, m_info is indexed directly, so the
// subset must be in range.
bool ChartModel::IsRaster(int subset) const {
  return UsesDots(subset) || (m_type == kGraph && !m_info[std::size_t(subset)].ordered);
}

std::uint32_t ChartModel::TextColor() const {
  const std::uint32_t bg = ColorFrom(Num(prop::kBackground, 0, 0xFFFFFFFF));
  // Weights red 3, green 6 and blue 1, giving 0 to 2550 with the switch near the middle. Pure
  // green reaches 1530 and gets black text; pure red reaches 765 and gets white.
  const int lum = int(bg & 0xFF) * 3 + int((bg >> 8) & 0xFF) * 6 + int((bg >> 16) & 0xFF);
  return lum > 1280 ? 0xFF000000 : 0xFFFFFFFF;
}

// A scrolling chart measures x from the start of its window, not from the first sample: 300 points
// with the window starting at 100 give 0 to 199. For other types the range covers the visible
// subsets only.
void ChartModel::FullXRange(double& lo, double& hi) const {
  if (m_type == kScrollingChart) {
    lo = 0;
    hi = double(m_points - WindowStart() - 1);
    MakeDrawable(lo, hi);
    return;
  }
  // The range starts inverted, so when no subset contributes the test after the loop fails and 0
  // to 1 is used.
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (int s = 0; s < m_subsets; ++s) {
    const SubsetInfo& info = m_info[std::size_t(s)];
    if (!SubsetVisible(s) || info.count <= 0 || !info.xValid) continue;
    // With ordered x values the first and last samples are the extremes, so two reads are enough;
    // otherwise the stored extremes are used.
    if (info.ordered && info.hasX) {
      lo = std::min(lo, double(XAt(s, 0)));
      hi = std::max(hi, double(XAt(s, info.count - 1)));
    } else {
      lo = std::min(lo, info.xmin);
      hi = std::max(hi, info.xmax);
    }
  }
  if (!(lo <= hi)) lo = 0, hi = 1;
  MakeDrawable(lo, hi);
}

// The one source of the shown x range for layout, RangesHold, UpdateTimeLabels and ArrowKey, which
// must agree. A zoom with a bound that is not finite is ignored in favour of the full range.
std::pair<double, double> ChartModel::ShownXRange() const {
  double lo, hi;
  if (m_zoomed && std::isfinite(m_zoomMin) && std::isfinite(m_zoomMax)) {
    lo = m_zoomMin;
    hi = m_zoomMax;
    MakeDrawable(lo, hi);
  } else {
    FullXRange(lo, hi);
  }
  return {lo, hi};
}

// Manual scales come first, then 0 to 1 for an axis without data, then the automatic range. For a
// scrolling chart the result also depends on earlier calls: although const, the method reads and
// updates m_autoRanges, so calling it is not free of effects.
void ChartModel::YRange(const AxisLayout& axis, double xmin, double xmax, double& lo, double& hi) const {
  if (NumScoped(prop::kAxisScaleMode, axis.axis, 0, 0) != 0) {
    lo = NumScoped(prop::kAxisManualMin, axis.axis, 0, 0);
    hi = NumScoped(prop::kAxisManualMax, axis.axis, 0, lo + 1);
    MakeDrawable(lo, hi);
    return;
  }
  Summary all;
  for (int s = axis.firstSubset; s < axis.firstSubset + axis.subsetCount; ++s) {
    if (!SubsetVisible(s)) continue;
    // Only samples within the given x range are reduced, so an automatic scale follows a zoom.
    const auto [a, b] = IndexRange(s, xmin, xmax);
    all.Merge(Reduce(s, a, b));
  }
  // Returns before m_autoRanges is touched, so a scrolling axis that is empty for a while finds
  // its kept scale again.
  if (!all.any) {
    lo = 0;
    hi = 1;
    return;
  }
  lo = all.min;
  hi = all.max;
  // A flat curve at 5 gets 4 to 6. At magnitudes where adding 1 is lost to rounding the two stay
  // equal, and MakeDrawable then widens them in proportion to the value.
  if (!(hi > lo)) {
    lo -= 1;
    hi += 1;
  }
  MakeDrawable(lo, hi);
  // A little room above and below so that extremes do not run along the frame.
  const double pad = (hi - lo) * 0.03;
  if (std::isfinite(pad)) lo -= pad, hi += pad;
  // Widens the range outwards to multiples of a round step. Data from 0 to 10 are padded to -0.3
  // to 10.3; a quarter of that is 2.65, the step is 2, and the range becomes -2 to 12. If the
  // rounding overflows, the padded range stands.
  double step = NiceStep((hi - lo) / 4);
  const double nlo = std::floor(lo / step) * step, nhi = std::ceil(hi / step) * step;
  if (std::isfinite(nlo) && std::isfinite(nhi) && nhi > nlo) lo = nlo, hi = nhi;
  if (m_type != kScrollingChart) return;
  // A scrolling chart's scale grows at once but shrinks only when the data
  // have kept to a third of it or less for as many samples as the plot
  // shows: a scale that followed every sample would move the whole picture
  // with most frames, and data that swing out and back within a little more
  // than the window would shrink and grow it again and again.
  if (m_autoRangesLook != m_lookVersion) {  // data written anew: the scales start over
    m_autoRanges.clear();
    m_autoRangesLook = m_lookVersion;
  }
  // Keyed by the axis's own number, not its place among the live axes, so hiding another axis does
  // not mix up the kept scales. A new entry skips the test below and is widened straight away.
  auto [it, fresh] = m_autoRanges.try_emplace(axis.axis, AutoRange{lo, hi});
  AutoRange& kept = it->second;
  if (!fresh && lo >= kept.lo && hi <= kept.hi) {
    const std::int64_t now = std::int64_t(m_dataVersion);  // counts the samples appended
    // narrowSince is the sample count at which the data first fitted into a third of the kept
    // span, or -1 while they do not. With a kept span of 30, a span of 12 resets it and one of 8
    // starts it. A start later than now means the counter went back, so the wait begins again.
    if ((hi - lo) * 3 > kept.hi - kept.lo)
      kept.narrowSince = -1;
    else if (kept.narrowSince < 0 || kept.narrowSince > now)
      kept.narrowSince = now;
    // The wait is counted in samples, not calls, so layouts made between samples for hit tests or
    // mouse moves do not shorten it. The minimum of 1 stops a scale from shrinking in the very
    // call that finds it narrow.
    if (kept.narrowSince < 0 || now - kept.narrowSince < std::max<std::int64_t>(1, ShownPoints())) {
      lo = kept.lo;
      hi = kept.hi;
      return;
    }
  }
  kept.narrowSince = -1;
  // A new scale leaves a quarter of the data's span free on each side, so
  // that data moving on within it keeps the scale.
  const double room = (hi - lo) / 4;
  // Continuing from -2 to 12: the room is 3.5 a side, the widened span of 21 gives the step 5, and
  // -5.5 to 15.5 is rounded outwards to -10 to 20. That is what later calls are compared with.
  const double wideStep = NiceStep((hi - lo + 2 * room) / 4);
  const double wlo = std::floor((lo - room) / wideStep) * wideStep;
  const double whi = std::ceil((hi + room) / wideStep) * wideStep;
  if (std::isfinite(wlo) && std::isfinite(whi) && whi > wlo) lo = wlo, hi = whi;
  kept.lo = lo;
  kept.hi = hi;
}

// Nothing is cached: each call works the layout out again from the properties, and through YRange
// may update a scrolling chart's kept scales. The order matters: heights of titles, tables and
// legend fix the plot's height, that fixes the ticks, their labels fix the width of the scales,
// and only then are the plot's sides known.
ChartModel::Layout ChartModel::ComputeLayout() const {
  Layout L;
  const int W = std::max(m_width, 1), H = std::max(m_height, 1);
  int top = 4;
  if (!GetText(prop::kMainTitle).empty()) top += 18;
  if (!GetText(prop::kSubTitle).empty()) top += 16;
  L.titleTop = top;

  // Axes: consecutive subsets, as many on each as its element says; what is
  // left over joins the last axis.
  struct AxisDef {
    int first = 0, count = 0, panel = 0;
  };
  std::vector<AxisDef> defs;
  const Prop* perAxis = FindProp(prop::kSubsetsPerAxis, 0);
  int next = 0;
  if (perAxis)
    for (double e : perAxis->numbers) {
      // The upper bound keeps the axes from claiming more subsets than exist. An element of 0
      // still makes an axis, so that the axes after it keep their numbers.
      const int c = ClampToInt(e, 0, m_subsets - next);
      defs.push_back({next, c, 0});
      next += c;
    }
  if (defs.empty()) defs.push_back({0, 0, 0});
  // With five subsets and the elements 2 and 1, the first axis takes subsets 0 and 1, and the
  // second takes subset 2 and then also 3 and 4. Without the property, the single default axis
  // takes them all.
  if (next < m_subsets) defs.back().count += m_subsets - next;

  // Panels: consecutive axes, as many on each as its element says.
  const Prop* perPanel = FindProp(prop::kAxisPerPanel, 0);
  if (perPanel) {
    // With four axes and the elements 1, 0 and 2, axis 0 goes to panel 0, axes 1 and 2 to panel 2,
    // and axis 3, left over, joins panel 2 as the last one that received any. Without the property
    // all axes stay in panel 0.
    std::size_t a = 0;
    int lastUsed = 0;
    for (std::size_t p = 0; p < perPanel->numbers.size() && a < defs.size(); ++p) {
      const double e = perPanel->numbers[p];
      const int c = ClampToInt(e, 0, int(defs.size() - a));
      for (int k = 0; k < c; ++k) defs[a++].panel = int(p);
      if (c > 0) lastUsed = int(p);
    }
    for (; a < defs.size(); ++a) defs[a].panel = lastUsed;
  }

  // Live axes (with a visible subset) grouped by panel, in panel order.
  std::map<int, std::vector<int>> byPanel;
  for (std::size_t a = 0; a < defs.size(); ++a) {
    bool live = false;
    for (int s = defs[a].first; s < defs[a].first + defs[a].count; ++s) live = live || SubsetVisible(s);
    if (!live) continue;
    AxisLayout ax;
    // This number is the one the scoped properties use. It differs from the position in L.axes,
    // which Convert takes, as soon as an axis before it has no visible subset or the panels
    // reorder them.
    ax.axis = int(a);
    ax.firstSubset = defs[a].first;
    ax.subsetCount = defs[a].count;
    ax.shown = NumScoped(prop::kAxisHidden, int(a), 0, 0) == 0;
    byPanel[defs[a].panel].push_back(int(a));
    L.axes.push_back(ax);
  }
  // Order the axes by panel so that live-axis numbers count panel by panel.
  std::vector<AxisLayout> ordered;
  // The map runs in ascending panel order and holds only panels with a live axis, so the panels
  // close up: if only 0 and 2 are in use, they become 0 and 1.
  for (auto& [panel, list] : byPanel) {
    PanelLayout pl;
    for (int a : list)
      for (const AxisLayout& ax : L.axes)
        if (ax.axis == a) {
          pl.axes.push_back(int(ordered.size()));
          ordered.push_back(ax);
          ordered.back().panel = int(L.panels.size());
        }
    L.panels.push_back(pl);
  }
  L.axes = std::move(ordered);
  // There is always at least one panel, which the division by their number, the call to front in
  // Convert and the maximum over the panel widths below rely on.
  if (L.panels.empty()) L.panels.emplace_back();

  // Annotation tables.
  int stripHeight = 0;
  for (const auto& [key, p] : m_props) {
    // The upper half of a property key is the property and the lower half its scope, here the
    // table's number, read back as signed. A table is thus found through its row count and needs
    // at least one row and one column.
    if (int(key >> 32) != prop::kTableRows) continue;
    const int t = int(std::int32_t(std::uint32_t(key & 0xFFFFFFFF)));
    TableLayout tl;
    tl.table = t;
    tl.rows = ClampToInt(NumScoped(prop::kTableRows, t, 0, 0), 0, 64);
    tl.cols = ClampToInt(NumScoped(prop::kTableColumns, t, 0, 0), 0, 64);
    if (tl.rows == 0 || tl.cols == 0) continue;
    int x = 0;
    for (int c = 0; c < tl.cols; ++c) {
      // colX gets one entry more than there are columns, the last being the full width, so colX[c
      // + 1] is always the right edge of column c. Two columns of 10 characters give 0, 64 and
      // 128.
      tl.colX.push_back(x);
      x += ClampToInt(NumScoped(prop::kTableColumnWidth, t, c, 10), 1, 100, 10) * kCharWidth + 4;
    }
    tl.colX.push_back(x);
    tl.rect = {0, top, x, top + tl.rows * kRowHeight};
    // The tables stand in one strip and start at the same height, so the tallest sets the strip's
    // height; the heights are not added up.
    stripHeight = std::max(stripHeight, tl.rows * kRowHeight + 6);
    L.tables.push_back(tl);
  }

  // The legend: every labelled visible subset, in rows across the width.
  std::vector<std::pair<int, int>> entries;  // subset, width
  for (int s = 0; s < m_subsets; ++s) {
    if (!SubsetVisible(s)) continue;
    const std::string label = GetText(prop::kSubsetLabels, s);
    // Room for the swatch, the label and a space after it. The cap at the usable width lets even
    // the longest label fit on a row of its own.
    if (!label.empty()) entries.push_back({s, std::min(16 + TextWidth(label) + 10, W - 2 * kLegendMargin)});
  }
  // The number of rows depends on where they start, and the height has to be reserved before
  // plot.left is known. It is reserved for the leftmost start; the legend later moves under the
  // plot only if it then takes one row, so the reserved height still holds.
  auto legendRows = [&](int left) {
    int rows = entries.empty() ? 0 : 1, x = left;
    for (const auto& [s, w] : entries) {
      // An entry that opens a row stays there even if it is too wide, so no empty row is counted.
      // The loop that places the entries must break rows in the same way.
      if (x + w > W - kLegendMargin && x > left) ++rows, x = left;
      x += w;
    }
    return rows;
  };
  // A legend taller than a quarter of the chart keeps the rows that fit.
  const int legendRowCount = std::min(legendRows(kLegendMargin), std::max(1, H / 4 / kRowHeight));
  const bool xTitle = !GetText(prop::kXAxisTitle).empty();
  const int bottomHeight = 4 + kRowHeight + (xTitle ? kRowHeight : 0) + legendRowCount * kRowHeight;

  Rect& plot = L.plot;
  plot.top = top + stripHeight + 6;
  plot.bottom = std::max(H - bottomHeight, plot.top + 10);

  // Panels from top to bottom; their heights decide how many ticks an axis
  // gets, and the ticks' labels how wide its scale must be.
  const int n = int(L.panels.size());
  // The gap is given up when the panels would have 30 pixels or less each.
  const int gap = plot.Height() > n * 30 ? kPanelGap : 0;
  const int ph = std::max(1, (plot.Height() - gap * (n - 1)) / n);
  for (int i = 0; i < n; ++i) {
    Rect& r = L.panels[std::size_t(i)].rect;
    r.top = plot.top + i * (ph + gap);
    // The last panel takes what the division leaves over. For a plot 200 high and three panels,
    // the heights are 61, 61 and 62 with two gaps of 8.
    r.bottom = i == n - 1 ? std::max(r.top + 1, plot.bottom) : r.top + ph;
  }

  const auto [xmin, xmax] = ShownXRange();
  L.xmin = xmin;
  L.xmax = xmax;
  // Scales: the shown axes of a panel with the same range share one.
  std::vector<int> widest(L.panels.size(), 0);  // the panel's scales side by side
  for (std::size_t pi = 0; pi < L.panels.size(); ++pi) {
    PanelLayout& p = L.panels[pi];
    for (int a : p.axes) {
      AxisLayout& ax = L.axes[std::size_t(a)];
      // Done for axes with a hidden scale too, since their curves still need a range; only the
      // labels and the place in a scale are skipped for them.
      YRange(ax, xmin, xmax, ax.ymin, ax.ymax);
      ax.ticks = Ticks(ax.ymin, ax.ymax, std::max(2, p.rect.Height() / 40), ax.step);
      if (!ax.shown) continue;
      ax.labels = TickLabels(ax.ticks, ax.step, kFixedLabelChars);
      int labelWidth = 0;
      for (const std::string& l : ax.labels) labelWidth = std::max(labelWidth, TextWidth(l));
      // A scrolling chart's automatic ranges follow the samples: axes sharing
      // one now would part again, and the scales would change places all the
      // time. Only ranges that stay put are shared there.
      const bool steady = m_type != kScrollingChart || NumScoped(prop::kAxisScaleMode, ax.axis, 0, 0) != 0;
      // Sharing needs exactly equal ranges and ticks in the same panel, so an axis that joins has
      // the same labels and the scale's label width need not be raised.
      for (ScaleLayout& sc : L.scales) {
        const AxisLayout& first = L.axes[std::size_t(sc.axes.front())];
        if (!steady || !sc.steady || sc.panel != int(pi) || first.ymin != ax.ymin || first.ymax != ax.ymax ||
            first.ticks != ax.ticks)
          continue;
        // Axes and scales refer to each other by index, because adding a scale may move the
        // vector's elements and leave pointers dangling.
        ax.scale = int(&sc - L.scales.data());
        break;
      }
      if (ax.scale < 0) {
        ax.scale = int(L.scales.size());
        ScaleLayout& added = L.scales.emplace_back();
        added.panel = int(pi);
        added.labelWidth = labelWidth;
        added.steady = steady;
      }
      L.scales[std::size_t(ax.scale)].axes.push_back(a);
    }
  }
  for (ScaleLayout& sc : L.scales) {
    // A label never takes more than the limit: wider ones are left out.
    if (sc.labelWidth > kLabelBandLimit) {
      // The labels are blanked but keep their number, because AddScale draws a tick mark only
      // where there is a label entry.
      sc.labelWidth = 0;
      for (int a : sc.axes) L.axes[std::size_t(a)].labels.assign(L.axes[std::size_t(a)].labels.size(), std::string());
    }
    // One title strip for each axis, then the labels with room for the ticks, or 2 pixels when
    // there are no labels. One axis with labels 35 wide needs 55, two sharing them need 69.
    sc.natural = int(sc.axes.size()) * kTitleStrip + (sc.labelWidth > 0 ? sc.labelWidth + kLabelRoom : 2);
    widest[std::size_t(sc.panel)] += sc.natural;
  }
  // Every scale whole while they fit beside a plot of at least its share of
  // the width; else the plot keeps its share and the scales fold (the room
  // they have stays the same, so that asking for another scale never moves
  // the plot).
  const int room = std::max(0, W * (100 - kPlotShare) / 100 - kPlotLeftMargin - kRightMargin);
  // The widest panel decides for all of them, so that the panels' plots line up. A panel with
  // narrower scales leaves its spare room at the left.
  const int bands = std::min(room, *std::max_element(widest.begin(), widest.end()));
  plot.left = L.scales.empty() ? 10 : kPlotLeftMargin + bands;
  plot.right = std::max(W - kRightMargin, plot.left + 10);
  for (std::size_t pi = 0; pi < L.panels.size(); ++pi) {
    L.panels[pi].rect.left = plot.left;
    L.panels[pi].rect.right = plot.right;
    PlaceScales(L, int(pi), bands, plot.left - 2);
  }

  // Tables: where the host placed them, moved and narrowed until each lies
  // inside the chart, the left ones clear of the right ones.
  int rightTables = W;
  // The tables on the right go first, because the left ones are limited by the leftmost of them.
  for (TableLayout& t : L.tables)
    if (NumScoped(prop::kTablePlacement, t.table, 0, 0) != 0) {
      const int w = std::min(t.rect.Width(), W);
      t.rect.left = std::clamp(plot.right - w, 0, W - w);
      t.rect.right = t.rect.left + w;
      rightTables = std::min(rightTables, t.rect.left);
    }
  for (TableLayout& t : L.tables) {
    if (NumScoped(prop::kTablePlacement, t.table, 0, 0) != 0) continue;
    const int limit = rightTables < W ? rightTables - 4 : W - 2;
    const int w = std::min(t.rect.Width(), std::max(limit, 0));
    t.rect.left = std::max(0, std::min(plot.left, limit - w));
    t.rect.right = t.rect.left + w;
  }
  for (TableLayout& t : L.tables) {
    // Narrowed: each column keeps its share.
    const int natural = t.colX.back();
    if (natural <= t.rect.Width() || natural <= 0) continue;
    // Multiplied in 64 bits so that the product cannot overflow. Edges at 0, 64 and 128 narrowed
    // to 96 become 0, 48 and 96, so the last edge still equals the table's width.
    for (int& x : t.colX) x = int(std::int64_t(x) * t.rect.Width() / natural);
  }

  L.xLabels = XLabelRow(plot);
  int y = L.xLabels.bottom;
  if (xTitle) {
    L.xTitle = {plot.left, y, plot.right, y + kRowHeight};
    y += kRowHeight;
  }
  if (legendRowCount > 0) {
    // One row starts under the plot when it fits there.
    const int left = legendRows(plot.left) == 1 ? plot.left : kLegendMargin;
    L.legend = {left, y, W - kLegendMargin, y + legendRowCount * kRowHeight};
    int x = left, row = 0;
    for (const auto& [s, w] : entries) {
      if (x + w > W - kLegendMargin && x > left) {
        // Entries past the last row are left out of legendItems and so are neither painted nor
        // hit.
        if (++row == legendRowCount) break;
        x = left;
      }
      const int top = y + row * kRowHeight;
      L.legendItems.push_back({Rect{x, top, x + w, top + kRowHeight}, s});
      x += w;
    }
  }
  return L;
}

// Decides which scales of a panel are whole bands, which fold to a tab with titles only and which
// get no place, then lays them out leftwards from `right`. The panel's rectangle and the scales'
// natural widths must be set before the call.
void ChartModel::PlaceScales(Layout& L, int panel, int room, int right) const {
  std::vector<int> order;
  for (std::size_t i = 0; i < L.scales.size(); ++i)
    if (L.scales[i].panel == panel) order.push_back(int(i));
  // When they do not all fit, the scale of the cursor's subset comes first.
  int total = 0;
  for (int i : order) total += L.scales[std::size_t(i)].natural;
  // The order changes only when room is short, so moving the cursor does not shuffle scales that
  // all fit. The rotation brings the cursor's scale to the front and leaves the others in their
  // order.
  for (std::size_t k = 0; k < order.size() && total > room; ++k) {
    bool cursor = false;
    for (int a : L.scales[std::size_t(order[k])].axes) {
      const AxisLayout& ax = L.axes[std::size_t(a)];
      cursor = cursor || (m_cursorSubset >= ax.firstSubset && m_cursorSubset < ax.firstSubset + ax.subsetCount);
    }
    if (cursor) std::rotate(order.begin(), order.begin() + std::ptrdiff_t(k), order.begin() + std::ptrdiff_t(k) + 1);
  }
  int used = 0;
  // A scale that does not fit is passed over, not the end of the search. With room for 110 and
  // widths of 60, 55 and 30, the first and third become bands, taking 90, and the second folds
  // into a tab of 14.
  for (int i : order) {
    ScaleLayout& sc = L.scales[std::size_t(i)];
    sc.shape = used + sc.natural <= room ? ScaleShape::kBand : ScaleShape::kNone;
    if (sc.shape == ScaleShape::kBand) used += sc.natural;
  }
  for (int i : order) {
    ScaleLayout& sc = L.scales[std::size_t(i)];
    const int tab = int(sc.axes.size()) * kTitleStrip;
    if (sc.shape != ScaleShape::kNone || used + tab > room) continue;
    sc.shape = ScaleShape::kTab;
    used += tab;
  }
  // Bands nearest the plot, tabs after them.
  const Rect& p = L.panels[std::size_t(panel)].rect;
  for (ScaleShape shape : {ScaleShape::kBand, ScaleShape::kTab})
    for (int i : order) {
      ScaleLayout& sc = L.scales[std::size_t(i)];
      if (sc.shape != shape) continue;
      const int w = shape == ScaleShape::kBand ? sc.natural : int(sc.axes.size()) * kTitleStrip;
      sc.band = {right - w, p.top, right, p.bottom};
      right -= w;
      for (std::size_t k = 0; k < sc.axes.size(); ++k) {
        const int x = sc.band.left + int(k) * kTitleStrip;
        // Title rectangles are set here only for bands and tabs. FoldedAxisAt finds a tab by its
        // title, while a scale without a place can be asked for only through the legend.
        L.axes[std::size_t(sc.axes[k])].title = {x, p.top, x + kTitleStrip, p.bottom};
      }
    }
}

// Measured widths are remembered by text, since every layout asks for the same labels again.
// Without a measure the width is estimated from the number of bytes.
int ChartModel::TextWidth(const std::string& text) const {
  if (!m_measure) return int(text.size()) * kTextCharWidth;
  auto it = m_textWidths.find(text);
  if (it != m_textWidths.end()) return it->second;
  if (m_textWidths.size() >= 4096) m_textWidths.clear();  // a scrolling chart's labels come and go
  return m_textWidths[text] = std::max(0, m_measure(text));
}

// The remembered widths belong to the old measure and must go with it. Passing an empty function
// brings the estimate back.
void ChartModel::SetTextMeasure(std::function<int(const std::string&)> measure) {
  m_measure = std::move(measure);
  m_textWidths.clear();
}

// Needs the whole layout, because the plot's left edge depends on how wide the tick labels turn
// out.
Rect ChartModel::GetPlotRect() const { return m_type == kSurface ? SurfacePlot() : ComputeLayout().plot; }

// The pointer leads into the given layout and is valid only as long as that is. It is null for a
// subset on no live axis.
const ChartModel::AxisLayout* ChartModel::AxisOfSubset(const Layout& layout, int subset) const {
  for (const AxisLayout& a : layout.axes)
    if (subset >= a.firstSubset && subset < a.firstSubset + a.subsetCount) return &a;
  return nullptr;
}

// Gives the unclipped position, which may lie outside the panel, so callers check that themselves.
// It returns false, leaving nothing to use, for an index out of range, a null value or a result
// that is not finite. With x from 0 to 100 on a plot at 50 and 400 wide, 25 lands on pixel 150.
bool ChartModel::PointPixel(const Layout& layout, const AxisLayout& axis, int subset, std::int64_t i, double& px,
                            double& py) const {
  if (i < 0 || i >= SampleCount(subset)) return false;
  const float x = XAt(subset, i), y = YAt(subset, i);
  if (IsNull(y) || IsNull(x)) return false;
  const Rect& plot = layout.plot;
  const Rect& panel = layout.panels[std::size_t(axis.panel)].rect;
  px = plot.left + (x - layout.xmin) * plot.Width() / (layout.xmax - layout.xmin);
  py = panel.bottom - (y - axis.ymin) * panel.Height() / (axis.ymax - axis.ymin);
  return std::isfinite(px) && std::isfinite(py);
}

// `axis` is a position among the live axes, not an axis number. Depending on the direction, either
// the pixel or the data pair is the input and the other is written; an unknown axis returns false
// and writes neither.
bool ChartModel::Convert(int axis, int& px, int& py, double& x, double& y, int direction) const {
  const Layout L = ComputeLayout();
  Rect panel;
  double ymin = 0, ymax = 1;
  if (axis >= 0 && std::size_t(axis) < L.axes.size()) {
    const AxisLayout& a = L.axes[std::size_t(axis)];
    panel = L.panels[std::size_t(a.panel)].rect;
    ymin = a.ymin;
    ymax = a.ymax;
  } else if (axis == 0) {
    panel = L.panels.front().rect;  // no visible subset: the empty panel's 0..1
  } else {
    return false;
  }
  const Rect& plot = L.plot;
  const double xspan = L.xmax - L.xmin, yspan = ymax - ymin;
  if (direction == kPixelToData) {
    x = L.xmin + double(px - plot.left) * xspan / plot.Width();
    // Pixels count downwards and data upwards, so the panel's top stands for ymax.
    y = ymax - double(py - panel.top) * yspan / panel.Height();
    return true;
  }
  const double fx = plot.left + (x - L.xmin) * plot.Width() / xspan;
  const double fy = panel.bottom - (y - ymin) * panel.Height() / yspan;
  // Clamped before the conversion, because turning a double outside the integer's range into an
  // int is undefined. A value that is not finite goes to the plot's left edge, or for y to the
  // panel's bottom.
  px = std::isfinite(fx) ? int(std::lround(std::clamp(fx, -1e6, 1e6))) : plot.left;
  py = std::isfinite(fy) ? int(std::lround(std::clamp(fy, -1e6, 1e6))) : panel.bottom;
  return true;
}

// Copies the clip and the ranges into the trace, so that LineRuns and RasterTrace can work from
// the trace without a layout. Without withRuns the runs stay empty for a caller that makes them
// later.
void ChartModel::BuildTrace(const Layout& L, const AxisLayout& axis, int s, SceneTrace& trace, bool withRuns) const {
  const Rect& plot = L.plot;
  const Rect& panel = L.panels[std::size_t(axis.panel)].rect;
  trace.subset = s;
  trace.clip = panel;
  trace.clip.left = plot.left;
  trace.clip.right = plot.right;
  trace.color = SubsetColor(s);
  trace.lineType = ClampToInt(Num(prop::kLineTypes, s, 0), 0, 3);
  trace.dots = UsesDots(s);
  trace.raster = IsRaster(s);
  trace.xmin = L.xmin;
  trace.xmax = L.xmax;
  trace.ymin = axis.ymin;
  trace.ymax = axis.ymax;
  if (!withRuns || trace.raster) return;
  trace.reduced = LineRuns(trace, trace.runs);
}

// Appends to `runs` and returns true only when the samples were reduced to pixel columns, not when
// they were taken one by one or there was nothing to draw.
bool ChartModel::LineRuns(const SceneTrace& t, std::vector<std::vector<ScenePoint>>& runs) const {
  const int s = t.subset;
  if (s < 0 || s >= m_subsets || t.raster || SampleCount(s) == 0) return false;
  // The clip spans the plot's width and the panel's height.
  const Rect& r = t.clip;
  const int W = r.Width();
  const double sx = W / (t.xmax - t.xmin);
  const double sy = r.Height() / (t.ymax - t.ymin);
  auto PX = [&](double x) { return ClampPixel(r.left + (x - t.xmin) * sx); };
  auto PY = [&](double y) { return ClampPixel(r.bottom - (y - t.ymin) * sy); };
  RunBuilder rb{runs};
  const auto [i0, i1] = IndexRange(s, t.xmin, t.xmax);
  // Up to two samples for each pixel column are drawn as they are, so a plot 400 wide takes 800.
  // Beyond that the reduction costs no visible detail, since a column's vertical extent is kept.
  if (i1 - i0 <= 2 * std::int64_t(W)) {
    const float* ys = YRow(s);
    for (std::int64_t i = i0; i < i1; ++i) {
      const float x = XAt(s, i), y = ys[i];
      if (IsNull(y) || IsNull(x))
        rb.Gap();
      else
        rb.Add(PX(x), PY(y));
    }
    return false;
  }
  // Long series: first, minimum, maximum and last of every pixel column.
  for (const ColumnSummary& c : Columns(s, i0, i1, t.xmin, t.xmax, W)) {
    const Summary& acc = c.summary;
    if (!acc.any) {
      rb.Gap();
      continue;
    }
    if (acc.lead) rb.Gap();
    // The column's span, entered at the end nearer its first value and left
    // at the end nearer its last, on whole pixels.
    const float cx = float(r.left + c.column) + 0.5f;
    const bool rising = acc.first <= acc.last;
    // For a column with first 2, last 5, minimum 1 and maximum 9, the line enters at 1 and leaves
    // at 9; had it ended below its first value, it would go from 9 to 1. When both ends fall on
    // one pixel, the builder drops the second.
    rb.Add(cx, std::round(PY(rising ? acc.min : acc.max)) + 0.5f);
    rb.Add(cx, std::round(PY(rising ? acc.max : acc.min)) + 0.5f);
    if (acc.trail) rb.Gap();
  }
  return true;
}

// Visits every sample of the window in stored order, because unordered x values cannot be narrowed
// to a range or reduced by column. Dots go to `dots`, connected points to `runs`.
void ChartModel::RasterTrace(const SceneTrace& trace, std::vector<SceneDot>& dots,
                             std::vector<std::vector<ScenePoint>>& runs) const {
  const int s = trace.subset;
  if (s < 0 || s >= m_subsets) return;
  const Rect& r = trace.clip;
  const double sx = r.Width() / (trace.xmax - trace.xmin);
  const double sy = r.Height() / (trace.ymax - trace.ymin);
  RunBuilder rb{runs};
  const bool colors = !m_pointColors.empty();
  const float* ys = YRow(s);
  for (std::int64_t i = WindowStart(); i < SampleCount(s); ++i) {
    const float x = XAt(s, i), y = ys[i];
    if (IsNull(x) || IsNull(y)) {
      rb.Gap();
      continue;
    }
    const float px = ClampPixel(r.left + (x - trace.xmin) * sx);
    const float py = ClampPixel(r.bottom - (y - trace.ymin) * sy);
    if (trace.dots) {
      std::uint32_t c = trace.color;
      if (colors) {
        // The colours lie in one row of m_points entries for each subset. Zero means no colour of
        // its own and must be tested before ColorFrom, which would turn it into opaque black.
        const std::uint32_t pc = m_pointColors[std::size_t(s) * std::size_t(m_points) + std::size_t(i)];
        if (pc) c = ColorFrom(pc);
      }
      dots.push_back({px, py, c});
    } else {
      rb.Add(px, py);
    }
  }
}

Scene ChartModel::BlankScene(const Rect& plot) const {
  Scene S;
  S.width = m_width;
  S.height = m_height;
  S.background = ColorFrom(Num(prop::kBackground, 0, 0xFFFFFFFF));
  S.plot = plot;
  return S;
}

// Reads only the plot, the x range, the label row and the panels of the layout. UpdateTimeLabels
// fills in just these, so anything more that is read here must be set there too.
void ChartModel::AddXTicks(const Layout& L, std::uint32_t text, std::uint32_t grid, Scene& S) const {
  // Grid in every panel, labels under the last.
  double xstep = 1;
  std::vector<double> xt = Ticks(L.xmin, L.xmax, std::max(2, L.plot.Width() / 100), xstep);
  if (m_type == kScrollingChart) {
    // A scrolling chart's labels belong to samples, so its step is made a whole number of at least
    // 1 and the ticks are laid anew at multiples of it.
    xstep = std::max(1.0, std::ceil(xstep));
    xt.clear();
    for (double t = std::ceil(L.xmin / xstep) * xstep; t <= L.xmax && xt.size() < 200; t += xstep) xt.push_back(t);
  }
  const double xscale = L.plot.Width() / (L.xmax - L.xmin);
  const std::vector<std::string> xLabels =
      m_type == kScrollingChart ? std::vector<std::string>() : TickLabels(xt, xstep, kFixedLabelChars + 2);
  for (std::size_t k = 0; k < xt.size(); ++k) {
    const double t = xt[k];
    const float px = ClampPixel(L.plot.left + (t - L.xmin) * xscale);
    for (const PanelLayout& p : L.panels)
      S.grid.push_back({px, float(p.rect.top), px, float(p.rect.bottom), grid, 0});
    std::string label;
    if (m_type == kScrollingChart) {
      // The tick is a position within the window: with the window starting at 100, tick 50 takes
      // the label of sample 150. Samples without a label get a grid line only.
      const std::int64_t i = WindowStart() + std::int64_t(std::llround(t));
      if (i >= 0 && i < std::int64_t(m_appendLabels.size())) label = m_appendLabels[std::size_t(i)];
    } else if (k < xLabels.size()) {
      label = xLabels[k];
    }
    if (!label.empty()) {
      const int w = int(label.size()) * kCharWidth + 8;
      S.texts.push_back({Rect{int(px) - w / 2, L.xLabels.top, int(px) + w / 2, L.xLabels.bottom}, label, text, 1,
                         false, false, 0, m_type == kScrollingChart});
    }
  }
}

// Everything drawn comes from one layout, so frames, curves, labels and cursor agree with each
// other. Without withRuns the line traces are described but their points are left to the caller.
Scene ChartModel::BuildScene(bool withRuns) const {
  if (m_type == kSurface) return BuildSurfaceScene();
  const Layout L = ComputeLayout();
  Scene S = BlankScene(L.plot);
  const std::uint32_t text = TextColor();
  const std::uint32_t frame = text == 0xFF000000 ? 0xFF808080 : 0xFFA0A0A0;
  const std::uint32_t grid = text == 0xFF000000 ? 0xFFDCDCDC : 0xFF505050;

  const std::string main = GetText(prop::kMainTitle), sub = GetText(prop::kSubTitle);
  if (!main.empty()) S.texts.push_back({Rect{0, 4, m_width, 20}, main, text, 1, false, true});
  if (!sub.empty()) S.texts.push_back({Rect{0, L.titleTop - 16, m_width, L.titleTop}, sub, text, 1, false, false});

  AddXTicks(L, text, grid, S);
  if (L.xTitle.Width() > 0) S.texts.push_back({L.xTitle, GetText(prop::kXAxisTitle), text, 1});

  for (const PanelLayout& p : L.panels) {
    S.fills.push_back({p.rect, frame, true});
    if (p.axes.empty()) continue;
    // The grid follows the panel's first axis.
    const AxisLayout& ax = L.axes[std::size_t(p.axes.front())];
    const double yscale = p.rect.Height() / (ax.ymax - ax.ymin);
    for (double t : ax.ticks) {
      const float py = ClampPixel(p.rect.bottom - (t - ax.ymin) * yscale);
      S.grid.push_back({float(p.rect.left), py, float(p.rect.right), py, grid, 0});
    }
  }
  for (const ScaleLayout& sc : L.scales)
    if (sc.shape != ScaleShape::kNone) AddScale(L, sc, sc.band, sc.shape == ScaleShape::kBand, text, S.grid, S.texts);
  // A folded scale asked for: over the plot at its left edge.
  const int onDemand = m_hover ? FoldedAxisAt(L, m_mouse.x, m_mouse.y) : -1;
  for (const AxisLayout& ax : L.axes) {
    if (ax.axis != onDemand || ax.scale < 0) continue;
    const ScaleLayout& sc = L.scales[std::size_t(ax.scale)];
    if (sc.shape == ScaleShape::kBand) break;
    // Its box holds the labels of the end ticks too, which stand out half a
    // line above and below the panel.
    const Rect& p = L.panels[std::size_t(sc.panel)].rect;
    // Clamped to the chart's height and to the panel's right edge, so the box of a wide scale
    // cannot run past the plot.
    const Rect band{p.left + 1, std::max(0, p.top - 8), std::min(p.left + 1 + sc.natural, p.right),
                    std::min(m_height, p.bottom + 8)};
    S.overFills.push_back({band, S.background, false});
    S.overFills.push_back({band, AxisColor(ax, text), true});
    AddScale(L, sc, band, true, text, S.overLines, S.overTexts);
    break;
  }

  std::uint64_t key = 1469598103934665603ull;
  Hash(key, m_dataVersion);
  Hash(key, m_width);
  Hash(key, m_height);
  Hash(key, L.xmin);
  Hash(key, L.xmax);
  // Both keys start from the data version, the size and the x range; each trace then feeds only
  // the key of its kind. A new y range on an axis with only line traces thus leaves the raster key
  // as it was.
  std::uint64_t lineKey = key;
  for (const AxisLayout& ax : L.axes) {
    for (int s = ax.firstSubset; s < ax.firstSubset + ax.subsetCount; ++s) {
      if (!SubsetVisible(s)) continue;
      SceneTrace t;
      BuildTrace(L, ax, s, t, withRuns);
      std::uint64_t& k = t.raster ? key : lineKey;
      Hash(k, s);
      Hash(k, t.clip);
      Hash(k, t.ymin);
      Hash(k, t.ymax);
      if (!t.raster) {
        Hash(k, t.color);
        Hash(k, t.lineType);
      }
      S.traces.push_back(std::move(t));
    }
  }
  S.rasterKey = key;
  S.lineKey = lineKey;
  // Keeps what RangesHold needs to work out each axis's range again without a layout.
  for (const AxisLayout& ax : L.axes) S.ranges.push_back({ax.axis, ax.firstSubset, ax.subsetCount, ax.ymin, ax.ymax});

  // Cursor: a line through every panel at its point, a box on the point.
  if (SubsetVisible(m_cursorSubset) && m_cursorPoint >= WindowStart() && m_cursorPoint < SampleCount(m_cursorSubset)) {
    const float x = XAt(m_cursorSubset, m_cursorPoint);
    // The line needs only an x, the box a y as well, so at a gap in the curve the cursor shows as
    // a line alone.
    if (!IsNull(x)) {
      const double xscale = L.plot.Width() / (L.xmax - L.xmin);
      const float px = ClampPixel(L.plot.left + (x - L.xmin) * xscale);
      if (px >= L.plot.left && px <= L.plot.right)
        for (const PanelLayout& p : L.panels) S.cursor.push_back({px, float(p.rect.top), px, float(p.rect.bottom), text, 1});
      if (const AxisLayout* ax = AxisOfSubset(L, m_cursorSubset)) {
        double cx, cy;
        if (PointPixel(L, *ax, m_cursorSubset, m_cursorPoint, cx, cy) && L.plot.Contains(int(cx), int(cy)))
          S.markers.push_back({Rect{int(cx) - 4, int(cy) - 4, int(cx) + 5, int(cy) + 5}, SubsetColor(m_cursorSubset), true});
      }
    }
  }

  for (const TableLayout& t : L.tables) {
    S.fills.push_back({t.rect, frame, true});
    for (int r = 0; r < t.rows; ++r)
      for (int c = 0; c < t.cols; ++c) {
        // Cells are stored sparsely; one that was never set draws nothing, and one without a text
        // colour takes the chart's.
        auto it = m_cells.find({prop::kTableText, t.table, r, c});
        if (it == m_cells.end()) continue;
        const std::string cell = it->second.isText ? it->second.text : FormatC("%g", it->second.number);
        auto col = m_cells.find({prop::kTableTextColor, t.table, r, c});
        const std::uint32_t color = col == m_cells.end() ? text : ColorFrom(col->second.number);
        const Rect rc{t.rect.left + t.colX[std::size_t(c)] + 2, t.rect.top + r * kRowHeight,
                      t.rect.left + t.colX[std::size_t(c) + 1], t.rect.top + (r + 1) * kRowHeight};
        S.texts.push_back({rc, cell, color, 0});
      }
  }

  for (const auto& [rect, s] : L.legendItems) {
    const Rect swatch{rect.left + 2, rect.top + 4, rect.left + 12, rect.top + 12};
    S.fills.push_back({swatch, SubsetColor(s), false});
    S.texts.push_back({Rect{rect.left + 16, rect.top, rect.right, rect.bottom}, GetText(prop::kSubsetLabels, s), text, 0});
  }

  if (m_boxActive) {
    // The drag may go either way and leave the plot, so its ends are sorted and clamped. The box
    // spans the plot's full height because only x is zoomed.
    const int x0 = std::clamp(std::min(m_press.x, m_mouse.x), L.plot.left, L.plot.right);
    const int x1 = std::clamp(std::max(m_press.x, m_mouse.x), L.plot.left, L.plot.right);
    S.zoomBox = {x0, L.plot.top, x1, L.plot.bottom};
    S.hasZoomBox = true;
  }
  // Every text reads on the background, whatever colour its curve has.
  for (std::vector<SceneText>* list : {&S.texts, &S.overTexts})
    for (SceneText& t : *list) t.color = ReadableOn(t.color, S.background);
  return S;
}

// Tells whether the scene's scales would come out the same now, using the axes recorded in it. The
// comparison is exact, as both sides come from YRange, and for a scrolling chart the call moves
// the wait for a narrower scale on as BuildScene would.
bool ChartModel::RangesHold(const Scene& scene) const {
  const auto [xmin, xmax] = ShownXRange();
  for (const SceneRange& r : scene.ranges) {
    AxisLayout axis;
    axis.axis = r.axis;
    axis.firstSubset = r.firstSubset;
    axis.subsetCount = r.subsetCount;
    double lo = 0, hi = 1;
    YRange(axis, xmin, xmax, lo, hi);
    if (lo != r.ymin || hi != r.ymax) return false;
  }
  return true;
}

void ChartModel::UpdateTimeLabels(Scene& scene) const {
  if (m_type != kScrollingChart) return;
  // Only the labels marked live are replaced; titles, scales and legend stay as they were built.
  std::erase_if(scene.texts, [](const SceneText& t) { return t.live; });
  Layout L;
  L.plot = scene.plot;
  std::tie(L.xmin, L.xmax) = ShownXRange();
  L.xLabels = XLabelRow(scene.plot);
  // In the colour a whole build gives them (no panels: no grid lines).
  AddXTicks(L, ReadableOn(TextColor(), scene.background), 0, scene);
}

std::uint32_t ChartModel::AxisColor(const AxisLayout& axis, std::uint32_t fallback) const {
  for (int s = axis.firstSubset; s < axis.firstSubset + axis.subsetCount; ++s)
    if (SubsetVisible(s)) return SubsetColor(s);
  return fallback;
}

// `band` may be the scale's own place or the box over the plot, so horizontal positions come from
// it, while tick heights come from the panel. That keeps the ticks level with the curves even when
// the box is taller.
void ChartModel::AddScale(const Layout& L, const ScaleLayout& sc, const Rect& band, bool whole, std::uint32_t text,
                          std::vector<SceneLine>& lines, std::vector<SceneText>& texts) const {
  for (std::size_t k = 0; k < sc.axes.size(); ++k) {
    const AxisLayout& ax = L.axes[std::size_t(sc.axes[k])];
    const int x = band.left + int(k) * kTitleStrip;
    texts.push_back({Rect{x, band.top, x + kTitleStrip, band.bottom}, TextScoped(prop::kAxisTitle, ax.axis, 0),
                     AxisColor(ax, text), 1, true});
  }
  // A tab shows its titles and nothing more.
  if (!whole) return;
  // A scale of one axis in its colour; one the axes share in the text colour.
  const AxisLayout& ax = L.axes[std::size_t(sc.axes.front())];
  const std::uint32_t color = sc.axes.size() == 1 ? AxisColor(ax, text) : text;
  const Rect& p = L.panels[std::size_t(sc.panel)].rect;
  const double yscale = p.Height() / (ax.ymax - ax.ymin);
  const int labelsLeft = band.left + int(sc.axes.size()) * kTitleStrip;
  for (std::size_t i = 0; i < ax.ticks.size() && i < ax.labels.size(); ++i) {
    const float py = ClampPixel(p.bottom - (ax.ticks[i] - ax.ymin) * yscale);
    lines.push_back({float(band.right - 3), py, float(band.right), py, color, 0});
    texts.push_back({Rect{labelsLeft, int(py) - 7, band.right - 4, int(py) + 7}, ax.labels[i], color, 2});
  }
  lines.push_back({float(band.right), float(p.top), float(band.right), float(p.bottom), color, 0});
}

// The first match wins, in the order tables, panels, scales, X labels, X title and legend. Where
// nothing matches, the result keeps the single pixel as its rectangle.
HotSpot ChartModel::HitTest(int x, int y) const {
  if (m_type == kSurface) return SurfaceHitTest(x, y);
  const Layout L = ComputeLayout();
  HotSpot h;
  h.rect = {x, y, x + 1, y + 1};

  bool onlyMarked = false;
  // One marked cell in any table makes the unmarked cells of all tables inert; a click on those
  // falls through to what comes next.
  for (const auto& [key, cell] : m_cells)
    if (std::get<0>(key) == prop::kTableCellHot && cell.number != 0) onlyMarked = true;
  for (const TableLayout& t : L.tables) {
    if (!t.rect.Contains(x, y)) continue;
    const int row = (y - t.rect.top) / kRowHeight;
    int col = 0;
    while (col + 1 < t.cols && x - t.rect.left >= t.colX[std::size_t(col) + 1]) ++col;
    if (onlyMarked) {
      auto it = m_cells.find({prop::kTableCellHot, t.table, row, col});
      if (it == m_cells.end() || it->second.number == 0) continue;
    }
    h.rect = {t.rect.left + t.colX[std::size_t(col)], t.rect.top + row * kRowHeight,
              t.rect.left + t.colX[std::size_t(col) + 1], t.rect.top + (row + 1) * kRowHeight};
    h.kind = hotspot::kTableCell;
    h.row = row;
    h.column = col;
    h.table = t.table;
    return h;
  }

  for (const PanelLayout& p : L.panels) {
    if (!p.rect.Contains(x, y)) continue;
    double best = double(kHitRadius) * kHitRadius + 0.01;
    const double xspan = L.xmax - L.xmin;
    // Turns the hit radius into data units, so that only nearby samples are checked. With 0 to 100
    // across 400 pixels, the search covers 1.5 to either side.
    const double x0 = L.xmin + double(x - kHitRadius - L.plot.left) * xspan / L.plot.Width();
    const double x1 = L.xmin + double(x + kHitRadius - L.plot.left) * xspan / L.plot.Width();
    for (int a : p.axes) {
      const AxisLayout& ax = L.axes[std::size_t(a)];
      for (int s = ax.firstSubset; s < ax.firstSubset + ax.subsetCount; ++s) {
        if (!SubsetVisible(s)) continue;
        auto [i0, i1] = IndexRange(s, x0, x1);
        // An unordered trace may have a near point anywhere in its samples, so the whole window is
        // scanned.
        if (IsRaster(s)) i0 = WindowStart(), i1 = SampleCount(s);
        i1 = std::min(i1, i0 + kMaxHitScan);
        for (std::int64_t i = i0; i < i1; ++i) {
          double px, py;
          if (!PointPixel(L, ax, s, i, px, py)) continue;
          const double d = (px - x) * (px - x) + (py - y) * (py - y);
          // Strictly less, so of points at the same distance the one found first stays.
          if (d < best) {
            best = d;
            h.kind = hotspot::kDataPoint;
            h.row = s;
            h.column = int(i);
            h.rect = {int(px) - kHitRadius, int(py) - kHitRadius, int(px) + kHitRadius + 1, int(py) + kHitRadius + 1};
          }
        }
      }
    }
    if (h.kind == hotspot::kNone) {
      h.kind = hotspot::kPlotArea;
      h.rect = p.rect;
    }
    return h;
  }

  for (const ScaleLayout& sc : L.scales) {
    if (sc.shape == ScaleShape::kNone || !sc.band.Contains(x, y)) continue;
    // A title names its axis; the labels of a scale stand for its first.
    h.kind = hotspot::kYAxis;
    h.rect = sc.band;
    h.row = L.axes[std::size_t(sc.axes.front())].axis;
    for (int a : sc.axes)
      if (L.axes[std::size_t(a)].title.Contains(x, y)) {
        h.kind = hotspot::kYAxisTitle;
        h.rect = L.axes[std::size_t(a)].title;
        h.row = L.axes[std::size_t(a)].axis;
      }
    return h;
  }
  if (L.xLabels.Contains(x, y)) {
    h.kind = hotspot::kXAxis;
    h.rect = L.xLabels;
    return h;
  }
  if (L.xTitle.Contains(x, y)) {
    h.kind = hotspot::kXAxisTitle;
    h.rect = L.xTitle;
    return h;
  }
  for (const auto& [rect, s] : L.legendItems) {
    if (!rect.Contains(x, y)) continue;
    const AxisLayout* ax = AxisOfSubset(L, s);
    h.kind = hotspot::kLegend;
    // For the legend the row carries the axis number and the column the subset, unlike a data
    // point, where the row is the subset and the column the sample.
    h.row = ax ? ax->axis : 0;
    h.column = s;
    h.rect = rect;
    return h;
  }
  return h;
}

// ---- interaction ----

std::vector<int> ChartModel::MoveCursor(int subset, int point) {
  // Setting the same position again reports nothing, so the host hears only of real moves. The
  // values are not checked here; Click and ArrowKey pass ones that exist.
  if (subset == m_cursorSubset && point == m_cursorPoint) return {};
  m_cursorSubset = subset;
  m_cursorPoint = point;
  return {notify::kCursorMoved};
}

std::vector<int> ChartModel::Command(int command) {
  // There is a single level of zoom: undoing returns to the full range however many times the user
  // zoomed in. Without a zoom nothing is reported.
  if (command != kCommandUndoZoom || !m_zoomed) return {};
  m_zoomed = false;
  return {notify::kZoomUndone};
}

std::vector<int> ChartModel::MousePress(int x, int y) {
  m_mouse = {x, y};
  m_press = {x, y};
  m_pressed = true;
  m_boxActive = false;
  m_rotating = false;
  m_pressRotation = SurfaceRotation();
  return {};
}

int ChartModel::ShownOnDemand() const { return m_hover ? FoldedAxisAt(ComputeLayout(), m_mouse.x, m_mouse.y) : -1; }

int ChartModel::FoldedAxisAt(const Layout& L, int x, int y) const {
  // Gives the axis number when its scale is not shown whole, else -1. That includes a missing axis
  // and one whose scale is hidden, which is in no scale at all.
  auto folded = [&](const AxisLayout* ax) {
    return ax && ax->scale >= 0 && L.scales[std::size_t(ax->scale)].shape != ScaleShape::kBand ? ax->axis : -1;
  };
  for (const AxisLayout& ax : L.axes)
    if (ax.title.Contains(x, y)) return folded(&ax);
  for (const auto& [rect, s] : L.legendItems)
    if (rect.Contains(x, y)) return folded(AxisOfSubset(L, s));
  return -1;
}

void ChartModel::MouseLeft() { m_hover = false; }

std::vector<int> ChartModel::MouseMove(int x, int y) {
  if (m_type == kSurface) return SurfaceMouseMove(x, y);
  m_mouse = {x, y};
  std::vector<int> out{notify::kMouseMoved};
  // No folded scale is brought up while the button is held, so it does not cover the plot during a
  // drag.
  m_hover = !m_pressed;
  // Only sideways movement counts, and the drag must have begun inside the plot. The layout, the
  // costly part, comes last so that it is worked out only once the other tests pass.
  if (m_pressed && !m_boxActive && std::abs(x - m_press.x) > kDragThreshold &&
      ComputeLayout().plot.Contains(m_press.x, m_press.y)) {
    m_boxActive = true;
    m_mode = kModeZoomBox;
    out.push_back(notify::kModeChanged);
  }
  return out;
}

std::vector<int> ChartModel::MouseRelease(int x, int y) {
  if (m_type == kSurface) return SurfaceMouseRelease(x, y);
  m_mouse = {x, y};
  const bool wasPressed = m_pressed;
  m_pressed = false;
  // Without a box the release is a click, but only if a press came before it.
  if (!m_boxActive) return wasPressed ? Click(x, y) : std::vector<int>{};
  m_boxActive = false;
  m_mode = kModeIdle;
  const Layout L = ComputeLayout();
  const int x0 = std::clamp(std::min(m_press.x, x), L.plot.left, L.plot.right);
  const int x1 = std::clamp(std::max(m_press.x, x), L.plot.left, L.plot.right);
  // A box this narrow closes without zooming, yet the change of mode is still reported.
  if (x1 - x0 < kDragThreshold) return {notify::kModeChanged};
  const double span = L.xmax - L.xmin;
  // Measured on the range shown now, so zooms can follow one another. With 0 to 100 on a plot at
  // 50 and 400 wide, a box from 150 to 250 gives 25 to 50.
  m_zoomMin = L.xmin + double(x0 - L.plot.left) * span / L.plot.Width();
  m_zoomMax = L.xmin + double(x1 - L.plot.left) * span / L.plot.Width();
  m_zoomed = true;
  return {notify::kModeChanged, notify::kZoomEnded};
}

// The hot spot is stored before the notifications go out, and a cursor move is reported ahead of
// the click that caused it.
std::vector<int> ChartModel::Click(int x, int y) {
  m_mouse = {x, y};
  m_hotSpot = HitTest(x, y);
  std::vector<int> out;
  if (m_hotSpot.kind == hotspot::kDataPoint && m_type != kSurface) out = MoveCursor(m_hotSpot.row, m_hotSpot.column);
  out.push_back(notify::kClicked);
  return out;
}

// dx steps through samples and dy through the visible subsets that have samples in the window;
// both stop at the ends instead of wrapping.
std::vector<int> ChartModel::ArrowKey(int dx, int dy) {
  if (m_type == kSurface) return {};
  std::vector<int> visible;
  for (int s = 0; s < m_subsets; ++s)
    if (SubsetVisible(s) && SampleCount(s) > WindowStart()) visible.push_back(s);
  if (visible.empty()) return {};
  int s = m_cursorSubset;
  std::int64_t p = m_cursorPoint;
  auto pos = std::find(visible.begin(), visible.end(), s);
  // With no cursor yet, or one on a subset that is no longer visible, the key only places it on
  // the first visible subset at the start of the shown range; dx and dy are not applied.
  if (pos == visible.end() || p < 0) {
    s = visible.front();
    const auto [lo, hi] = ShownXRange();
    p = IndexRange(s, lo, hi).first;
    // The index range may begin with a sample just left of the shown range, so the cursor moves on
    // by one when there is another.
    if (p < SampleCount(s) - 1 && XAt(s, p) < lo) ++p;
  } else {
    const std::ptrdiff_t k = std::clamp<std::ptrdiff_t>(pos - visible.begin() + dy, 0, std::ptrdiff_t(visible.size()) - 1);
    s = visible[std::size_t(k)];
    // The filter above guarantees a sample in the window, so the lower bound never exceeds the
    // upper one, which std::clamp requires. Changing to a shorter subset pulls the point back to
    // its last sample.
    p = std::clamp<std::int64_t>(p + dx, WindowStart(), SampleCount(s) - 1);
  }
  return MoveCursor(s, int(p));
}

std::vector<int> ChartModel::UserSetsBackground(std::uint32_t color) {
  // Stored as a signed number, so opaque white becomes -1. ColorFrom goes through a 64-bit integer
  // and gets 0xFFFFFFFF back from it.
  StoreNumbers(prop::kBackground, {double(std::int32_t(color))});
  return {notify::kUserSetting};
}

}  // namespace orv::chart
