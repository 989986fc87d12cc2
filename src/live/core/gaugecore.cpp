/*
 * Computes what a panel of eight gauges needs to be drawn and edited: layout rectangles, needle
 * angles, digit and lamp cells, scale texts and the dialog's working copy. DrawRange turns a
 * stored configuration into a usable minimum, maximum and factor, and the angle and label
 * functions work from that range. Editing runs through ToWorking, the Enter and Choose functions,
 * then FromWorking. The functions keep no state between calls; the tables at the top are constant.
 */
#include "live/core/gaugecore.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "configdoc/units.h"
#include "platform/core/double_format.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"

namespace gauge {

namespace {

// Each row gives channel, name, format, factor, minimum and maximum, indexed by gauge number. The
// degree sign's literal is split before the F because F is a hex digit and would otherwise be
// taken into the escape.
constexpr std::array<Default, kGaugeCount> kDefaults{{
    {7, "AIR/FUEL\nLEFT", "%.1f", 1, 6, 16},
    {57, "BOOST\nPSI", "%.0f", 1, 0, 50},
    {97, "MPH", "%.0f", 1, 0, 200},
    {2, "RPM\nx1000", "%.0f", 1000, 0, 10000},
    {35, "OIL PRESSURE\nPSI", "%.0f", 1, 0, 100},
    {31, "AIR TEMP\n\xB0" "F", "%.0f", 1, 60, 260},
    {36, "FUEL PRESSURE\nPSI", "%.0f", 1, 0, 100},
    {29, "MAP\nkPa", "%.0f", 1, 0, 100},
}};

// The first entry is zero because PanelLayout's base coordinates are those of the first gauge of
// each size. Labels have offsets of their own that differ by a few pixels: the third big gauge
// moves by 485, its labels by 482.
constexpr std::array<Point, 4> kBigOffsets{{{0, 0}, {228, -53}, {485, -53}, {714, 0}}};
constexpr std::array<Point, 4> kSmallOffsets{{{0, 0}, {167, -32}, {354, -32}, {522, 0}}};
constexpr std::array<Point, 4> kBigLabelOffsets{{{0, 0}, {228, -53}, {482, -53}, {713, 0}}};
constexpr std::array<Point, 4> kSmallLabelOffsets{{{0, 0}, {168, -32}, {356, -32}, {522, 0}}};
// The number of places must match what ScaleLabels returns: eleven for a big gauge, three for a
// small one.
constexpr std::array<Point, 11> kBigLabels{{{89, 229}, {68, 199}, {67, 159}, {85, 126}, {104, 105}, {137, 99},
                                           {170, 105}, {194, 126}, {205, 159}, {205, 199}, {188, 229}}};
constexpr std::array<Point, 3> kSmallLabels{{{188, 344}, {232, 302}, {276, 344}}};
constexpr std::array<Point, 4> kBigNames{{{107, 260}, {336, 210}, {588, 210}, {820, 260}}};
constexpr std::array<Point, 4> kSmallNames{{{194, 416}, {361, 384}, {548, 384}, {714, 416}}};
// Double-click rectangles as corners (left, top)-(right, bottom).
constexpr std::array<std::array<int, 4>, kGaugeCount> kHitCorners{{
    {40, 70, 230, 271},
    {254, 5, 504, 248},
    {507, 5, 756, 248},
    {763, 70, 980, 271},
    {157, 278, 330, 450},
    {324, 246, 506, 426},
    {520, 246, 680, 426},
    {680, 278, 855, 450},
}};
constexpr std::array<Point, 11> kBigPreviewLabels{{{69, 182}, {48, 152}, {47, 112}, {65, 79}, {84, 58}, {117, 52},
                                                  {150, 58}, {174, 79}, {185, 112}, {185, 152}, {168, 182}}};
constexpr std::array<Point, 3> kSmallPreviewLabels{{{35, 78}, {79, 36}, {123, 78}}};

Point Add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

bool Finite(double v) { return std::isfinite(v); }

std::string SafeFormat(std::string_view f) { return orv::SafeDoubleFormat(f); }

float ParseEntry(std::string_view entry) {
  double v = 0;
  // The limit lies just under the largest float, so the cast below cannot overflow.
  if (!orv::TryParseDouble(entry, v) || !Finite(v) ||
      std::abs(v) > 3.0e38)
    v = 0;  // an entry that is no number enters as 0
  return static_cast<float>(v);
}

}  // namespace

// The clamp keeps at() from throwing: -3 answers gauge 0 and 20 answers gauge 7. The reference
// points into the constant table and stays valid.
const Default& DefaultOf(int index) { return kDefaults.at(static_cast<std::size_t>(std::clamp(index, 0, 7))); }

GaugeConfig MakeDefault(int index) {
  const Default& d = DefaultOf(index);
  GaugeConfig g;
  g.channelId = d.channel;
  SetName(g, d.name);
  SetFormat(g, d.format);
  SetTicFormat(g, d.format);
  g.factor = d.factor;
  g.min = d.min;
  g.max = d.max;
  return g;
}

Layout PanelLayout(int index) {
  Layout l;
  l.big = IsBig(index);
  // Picks the place within a row of four, so gauges 1 and 5 both use entry 1 of their size's
  // tables.
  const int i = std::clamp(index, 0, 7) % 4;
  const auto u = static_cast<std::size_t>(i);
  if (l.big) {
    const Point o = kBigOffsets[u];
    l.pivot = Add({150, 186}, o);
    l.flaggedLamp = Add({121, 149}, o);
    l.needleLamp = Add({121, 106}, o);
    l.statusText = {114 + o.x, 218 + o.y, 77, 30};
    l.digitAnchor = Add({170, 220}, o);
    for (Point p : kBigLabels) l.labels.push_back({p.x + kBigLabelOffsets[u].x, p.y + kBigLabelOffsets[u].y, 30, 20});
    // Name positions are absolute, so no offset is added to them.
    l.name = {kBigNames[u].x, kBigNames[u].y, 91, 30};
  } else {
    const Point o = kSmallOffsets[u];
    l.pivot = Add({245, 364}, o);
    l.flaggedLamp = Add({216, 330}, o);
    l.needleLamp = Add({216, 300}, o);
    l.statusText = {220 + o.x, 380 + o.y, 55, 35};
    l.digitAnchor = Add({260, 390}, o);
    for (Point p : kSmallLabels)
      l.labels.push_back({p.x + kSmallLabelOffsets[u].x, p.y + kSmallLabelOffsets[u].y, 32, 18});
    l.name = {kSmallNames[u].x, kSmallNames[u].y, 110, 25};
  }
  return l;
}

// Sets no lamps or status text; those fields keep the values a new Layout has.
Layout PreviewLayout(bool big) {
  Layout l;
  l.big = big;
  if (big) {
    l.pivot = {132, 139};
    l.digitAnchor = {150, 173};
    for (Point p : kBigPreviewLabels) l.labels.push_back({p.x, p.y, 30, 20});
    l.name = {87, 213, 91, 30};
  } else {
    l.pivot = {94, 98};
    l.digitAnchor = {107, 124};
    for (Point p : kSmallPreviewLabels) l.labels.push_back({p.x, p.y, 32, 18});
    l.name = {41, 150, 110, 25};
  }
  return l;
}

int HitGauge(Point p) {
  for (int i = 0; i < kGaugeCount; ++i) {
    const auto& c = kHitCorners[static_cast<std::size_t>(i)];
    // Some rectangles overlap and the lowest index wins: (326, 300) lies in both gauge 4 and gauge
    // 5 and answers 4.
    if (Rect{c[0], c[1], c[2] - c[0], c[3] - c[1]}.Contains(p)) return i;
  }
  return -1;
}

// Prevents a division by zero in the labels and an empty span for ordinary values: 60..60 is drawn
// as 60..61.
Range DrawRange(const GaugeConfig& g) {
  Range r{Finite(g.min) ? g.min : 0.0, Finite(g.max) ? g.max : 0.0, Finite(g.factor) ? g.factor : 1.0};
  if (r.factor == 0) r.factor = 1;
  if (!(r.max > r.min)) r.max = r.min + 1;
  return r;
}

double NeedleAngle(bool big, double v, const Range& r) {
  const double span = r.max - r.min;
  // Expects v in the same undivided units as the range: on 0..10000 with factor 1000, the needle
  // for 5000 stands halfway, where the label reads 5. The span test is still needed, since at a
  // minimum like 1e30 the 1 added by DrawRange is lost to rounding.
  double t = (Finite(v) && span > 0) ? (std::clamp(v, r.min, r.max) - r.min) / span : 0.0;
  if (!Finite(t)) t = 0;
  // A big gauge sweeps from -135 to 132, a small one from -81 to 78; halfway is -1.5 on both.
  return big ? t * 267.0 - 135.0 : t * 159.0 - 81.0;
}

double NeedleValue(std::string_view text, const Range& r) {
  double v = 0;
  // Unreadable text rests the needle at the low end. Readable values pass unclamped, as
  // NeedleAngle does the clamping.
  if (!orv::TryParseDouble(text, v) || !Finite(v)) return r.min;
  return v;
}

int DigitCell(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c == '.') return 10;
  if (c == '-') return 11;
  return -1;
}

std::vector<DigitPlace> DigitStrip(std::string_view text, Point anchor, bool big) {
  const DigitArt& art = Digits(big);
  std::vector<DigitPlace> out;
  int x = anchor.x;
  bool first = true;
  // Walks from the last character leftwards, so the anchor is where the last drawable character
  // goes and the result is in right-to-left order. For "12.5" the 5 sits at the anchor, the point
  // one pointStep to its left, then 2 and 1 a full step further each. Characters without a cell
  // take up no room.
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const int cell = DigitCell(*it);
    if (cell < 0) continue;
    if (!first) x -= (cell == 10) ? art.pointStep : art.step;
    // The step after a "." is the short one: the point's own cell is narrow.
    out.push_back({cell, {x, anchor.y}});
    first = false;
  }
  return out;
}

int LampCell(int colorIndex) {
  // Color indexes 2 and 3 map to cells 3 and 2, so the index cannot be used as the cell directly.
  switch (colorIndex) {
    case 0: return -1;
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return 0;
  }
}

int SensorLampCell(double warning, double caution) {
  // Warning is tested first and wins when both are set. NaN compares unequal to zero, so it counts
  // as set.
  if (warning != 0) return 2;
  if (caution != 0) return 3;
  return 1;
}

int GearCell(double gear) {
  // The range is checked before the cast, which would be undefined for NaN or huge values.
  // Fractions are cut: 3.9 gives cell 3, while -0.5 gives -1.
  if (!Finite(gear) || gear < 0 || gear >= 8) return -1;
  return static_cast<int>(gear);
}

std::vector<std::string> ScaleLabels(const GaugeConfig& g, bool big) {
  const Range r = DrawRange(g);
  const std::string f = TicFormat(g);
  std::vector<std::string> out;
  const double lo = r.min / r.factor, hi = r.max / r.factor;
  if (big) {
    // Ten evenly spaced steps from the minimum: 0..10000 with factor 1000 gives 0 to 9. The top
    // label is added separately from hi, so it carries no rounding from the steps.
    for (int k = 0; k < 10; ++k) out.push_back(FormatValue(f, lo + k * (r.max - r.min) / (10 * r.factor)));
    out.push_back(FormatValue(f, hi));
  } else {
    out = {FormatValue(f, lo), FormatValue(f, (lo + hi) / 2), FormatValue(f, hi)};
  }
  return out;
}

int BigScaleFontSize(const GaugeConfig& g) {
  const Range r = DrawRange(g);
  // Judged on the divided maximum, as the labels show it: 200 with factor 1 gives 11, 10000 with
  // factor 1000 shows 10 and gives 12.
  return r.max / r.factor >= 100 ? 11 : 12;
}

std::string Name(const GaugeConfig& g) { return orv::WideFieldToAnsi(g.displayName, std::size(g.displayName)); }
// The format is filtered on reading as well as on writing, so text that reached the field without
// SetFormat is filtered too before FormatValue uses it.
std::string Format(const GaugeConfig& g) { return SafeFormat(orv::WideFieldToAnsi(g.format, std::size(g.format))); }
std::string TicFormat(const GaugeConfig& g) {
  return SafeFormat(orv::WideFieldToAnsi(g.ticFormat, std::size(g.ticFormat)));
}
void SetName(GaugeConfig& g, std::string_view name) {
  // Cut one short of the field to leave room for the closing zero.
  orv::AnsiToWideField(name.substr(0, std::size(g.displayName) - 1), g.displayName, std::size(g.displayName));
}
void SetFormat(GaugeConfig& g, std::string_view format) {
  orv::AnsiToWideField(SafeFormat(format), g.format, std::size(g.format));
}
void SetTicFormat(GaugeConfig& g, std::string_view format) {
  orv::AnsiToWideField(SafeFormat(format), g.ticFormat, std::size(g.ticFormat));
}

std::pair<std::string, std::string> SplitName(std::string_view name) {
  // Splits at the first line feed; a later one stays inside the second line.
  const auto lf = name.find('\n');
  if (lf == std::string_view::npos) return {std::string(name), {}};
  return {std::string(name.substr(0, lf)), std::string(name.substr(lf + 1))};
}

std::string JoinName(std::string_view line1, std::string_view line2) {
  std::string s(line1);
  // No line feed is added for an empty second line, so "MPH" comes back from SplitName and
  // JoinName unchanged.
  if (!line2.empty()) s.append("\n").append(line2);
  return s;
}

int FormatItem(std::string_view format) {
  if (format.size() < 3) return -1;
  // Looks at the third character alone, the precision digit in "%.1f", which gives item 1.
  const int d = format[2] - '0';
  return (d >= 0 && d < static_cast<int>(kFormatItems.size())) ? d : -1;
}

int FactorItem(float factor) {
  for (std::size_t i = 0; i < kFactors.size(); ++i)
    if (factor == kFactors[i]) return static_cast<int>(i);
  return -1;
}

Working ToWorking(const GaugeConfig& g) {
  Working w;
  w.channel = g.channelId;
  std::tie(w.line1, w.line2) = SplitName(Name(g));
  w.format = Format(g);
  w.ticFormat = TicFormat(g);
  w.factor = g.factor;
  w.min = g.min;
  w.max = g.max;
  return w;
}

void FromWorking(const Working& w, GaugeConfig& g) {
  g.channelId = w.channel;
  SetName(g, JoinName(w.line1, w.line2));
  SetFormat(g, w.format);
  SetTicFormat(g, w.ticFormat);
  g.factor = w.factor;
  g.min = w.min;
  g.max = w.max;
}

void EnterMinimum(Working& w, std::string_view entry) {
  w.min = ParseEntry(entry);
  // Pushes the maximum up by one factor when the new minimum reaches it: with 0..10000 and factor
  // 1000, entering 12000 gives 12000..13000.
  if (w.max <= w.min) w.max = w.min + w.factor;
}

void EnterMaximum(Working& w, std::string_view entry) {
  w.max = ParseEntry(entry);
  // The mirror case moves the minimum down: with 6..16 and factor 1, entering 5 gives 4..5.
  if (w.min >= w.max) w.min = w.max - w.factor;
}

// Resets name, formats, range and factor together, so nothing chosen for the previous channel
// carries over.
void ChooseChannel(Working& w, int channel, std::string_view channelName) {
  w.channel = channel;
  w.line1 = std::string(channelName);
  w.line2.clear();
  w.format = w.ticFormat = kFormats[0];
  w.min = 0;
  w.max = 10;
  w.factor = 1;
}

std::string LimitCaption(const char* label, float value, std::string_view format) {
  // Formats the limit as stored, not divided by the factor as the scale labels are.
  return std::string(label) + FormatValue(SafeFormat(format), value);
}

}  // namespace gauge
