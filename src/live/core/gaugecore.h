#pragma once
// The gauge panel's arithmetic, free of any window: the eight gauges'
// defaults, their geometry on the panel and in the setup previews, needle
// sweep, digit strips, lamps, scale labels and the limit repairs of the
// setup dialogs. The panel and the two setup dialogs draw from these.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/settings/prefs.h"

namespace gauge {

inline constexpr int kGaugeCount = 8;  // big 1-4, then small 1-4
inline constexpr int kBigCount = 4;
constexpr bool IsBig(int index) { return index >= 0 && index < kBigCount; }

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  // Right and bottom edges excluded.
  bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const Rect&) const = default;
};

// A gauge as one painter draws it: on the panel at its place, in a setup
// preview at the dialog's place.
struct Layout {
  bool big = true;
  Point pivot;
  Point flaggedLamp;
  Point needleLamp;
  Rect statusText;
  Point digitAnchor;
  std::vector<Rect> labels;  // eleven (big) or three (small)
  Rect name;
};

// Gauge `index` (0-7) on the panel.
Layout PanelLayout(int index);
// The setup dialog's preview of a big or small gauge.
Layout PreviewLayout(bool big);
// The gauge whose double-click rectangle holds `p` (big 1-4 first), -1 for none.
int HitGauge(Point p);

// The artwork's sizes and pivots.
inline constexpr int kPanelBandHeight = 460;
inline constexpr int kBackgroundWidth = 1024, kBackgroundHeight = 697;
inline constexpr int kLampCell = 65, kLampHeight = 66;
inline constexpr int kGearCellWidth = 21, kGearHeight = 29;
inline constexpr Point kSensorLamp{479, 0};
inline constexpr Point kGearGlyph{499, 225};
struct NeedleArt {
  int width, height;
  Point pivot;
};
inline constexpr NeedleArt kBigNeedle{13, 138, {4, 106}};
inline constexpr NeedleArt kSmallNeedle{14, 105, {4, 80}};
struct DigitArt {
  int cellWidth, cellHeight, step, pointStep;
};
inline constexpr DigitArt kBigDigits{17, 23, 17, 6};
inline constexpr DigitArt kSmallDigits{12, 17, 12, 3};
constexpr const DigitArt& Digits(bool big) { return big ? kBigDigits : kSmallDigits; }

// The defaults of gauge `index` (0-7).
struct Default {
  int channel;
  const char* name;
  const char* format;
  float factor, min, max;
};
const Default& DefaultOf(int index);
GaugeConfig MakeDefault(int index);

// Ranges that can be drawn: a factor of 0 (or not finite) counts as 1, a
// maximum not above the minimum is drawn over minimum .. minimum + 1.
struct Range {
  double min, max, factor;
};
Range DrawRange(const GaugeConfig& g);

// The needle angle in degrees clockwise from straight up for the value
// `v`, clamped to the range: big -135 .. +132, small -81 .. +78.
double NeedleAngle(bool big, double v, const Range& r);
// The value the needle follows: the shown text read as a number; a text
// that is no number parks the needle at the minimum.
double NeedleValue(std::string_view text, const Range& r);

// One character of a digit strip: its cell and the top-left of where it goes.
struct DigitPlace {
  int cell;
  Point at;
};
// Cell of a character: digits 0-9, "." 10, "-" 11; -1 for any other.
int DigitCell(char c);
// The strip of `text` drawn right to left from `anchor` (top-left of the
// last character). Characters without a cell are passed over.
std::vector<DigitPlace> DigitStrip(std::string_view text, Point anchor, bool big);

// Lamp cell of a status row's colour index: 1 green (cell 1), 2 yellow
// (cell 3), 3 red (cell 2), any other non-zero grey (cell 0); -1 for none.
int LampCell(int colorIndex);
// The sensor lamp: red on a warning, else yellow on a caution, else green.
int SensorLampCell(double warning, double caution);
// The gear glyph's cell for a gear value, -1 outside 0..7.
int GearCell(double gear);

// The scale label texts: eleven (big) or three (small), in the tick format.
std::vector<std::string> ScaleLabels(const GaugeConfig& g, bool big);
// The big scale's label font size: 11 px once max/factor reaches 100.
int BigScaleFontSize(const GaugeConfig& g);

// Text fields of a record as 8-bit text, and back (cut to the field; the
// formats pass the safe-format check, else "%.1f").
std::string Name(const GaugeConfig& g);
std::string Format(const GaugeConfig& g);
std::string TicFormat(const GaugeConfig& g);
void SetName(GaugeConfig& g, std::string_view name);
void SetFormat(GaugeConfig& g, std::string_view format);
void SetTicFormat(GaugeConfig& g, std::string_view format);
// A display name split at its first line feed; line 2 is empty without one.
std::pair<std::string, std::string> SplitName(std::string_view name);
std::string JoinName(std::string_view line1, std::string_view line2);

// The setup dialogs' lists.
inline constexpr std::array<const char*, 3> kFormats{"%.0f", "%.1f", "%.2f"};
inline constexpr std::array<const char*, 3> kFormatItems{"1", "1.2", "1.23"};
inline constexpr std::array<float, 4> kFactors{1.0f, 10.0f, 100.0f, 1000.0f};
// The item a format selects (the digit after "%."), -1 for none.
int FormatItem(std::string_view format);
// The item of a factor of exactly 1, 10, 100 or 1000, -1 for any other.
int FactorItem(float factor);

// The setup's working values and the limit repairs after an entry.
struct Working {
  int channel = 0;
  std::string line1, line2, format, ticFormat;
  float factor = 1, min = 0, max = 10;
};
Working ToWorking(const GaugeConfig& g);
void FromWorking(const Working& w, GaugeConfig& g);
// A new minimum: the maximum moves to minimum + factor when it is not above.
void EnterMinimum(Working& w, std::string_view entry);
// A new maximum: the minimum moves to maximum - factor when it is not below.
void EnterMaximum(Working& w, std::string_view entry);
// A chosen channel resets name, formats and limits.
void ChooseChannel(Working& w, int channel, std::string_view channelName);
// The text a limit button shows ("Minimum:" / "Maximum:" and the value).
std::string LimitCaption(const char* label, float value, std::string_view format);

}  // namespace gauge
