#pragma once
// The arithmetic of the range gauge without a window: the stored ranges and
// their clamps, the angle of a value on the 270-degree scale, the dots and
// scale numbers, the marks and their hit points, the value under the cursor
// and the four drag rules.
//
// A gauge whose display maximum is not above its display minimum, or that
// holds a value that is not finite, has no scale: nothing here divides by
// its span, and the window draws face and caption only. Dots and numbers are
// stepped by count, so no range loops without end.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace needlegauge {

// The eight values of a gauge, in the unit of the sensor.
struct Ranges {
  double sensorMin = 0;
  double displayMin = 10;
  double cautionMin = 20;
  double normalMin = 30;
  double normalMax = 70;
  double cautionMax = 80;
  double displayMax = 90;
  double sensorMax = 100;
};

// The ranges as SetRanges stores them: display minimum into [sensor min,
// sensor max], display maximum into [display min, sensor max], caution
// minimum into the sensor limits, normal minimum into [caution min, sensor
// max], normal maximum into [normal min, sensor max], caution maximum into
// [normal max, sensor max].
Ranges ClampRanges(double sensorMin, double displayMin, double cautionMin, double normalMin, double normalMax,
                   double cautionMax, double displayMax, double sensorMax);

// True when the gauge has a scale: every value finite and the display
// maximum above the display minimum.
bool HasScale(const Ranges& r);

inline constexpr double kStartAngle = 45.0;
inline constexpr double kEndAngle = 315.0;
inline constexpr int kDotSteps = 50;     // 51 dots
inline constexpr int kNumberSteps = 10;  // 11 numbers

// The angle (degrees clockwise from straight down) of value v.
double AngleOf(const Ranges& r, double v);
// The point at `angle` degrees and distance `d` from the centre (y down).
struct PointF {
  double x = 0;
  double y = 0;
};
PointF PolarPoint(double cx, double cy, double angle, double d);

enum class Zone { Caution, NormalLimit, Normal };
// The zone of value v: caution outside the caution limits, normal-limit
// outside the normal limits, else normal.
Zone ZoneOf(const Ranges& r, double v);
inline constexpr std::uint32_t kCautionColour = 0xFFFF0000u;
inline constexpr std::uint32_t kNormalLimitColour = 0xFFFFFF00u;
inline constexpr std::uint32_t kNormalColour = 0xFF00FF00u;
std::uint32_t ZoneColour(Zone z);

// The values of the 51 dots (empty without a scale).
std::vector<double> DotValues(const Ranges& r);
// The values of the 11 scale numbers (empty without a scale).
std::vector<double> NumberValues(const Ranges& r);
// The numbers' divisor: 1000 above 99999, 100 above 9999, 10 above 999.
int ScaleMultiplier(const Ranges& r);
// "%.0f" of v / multiplier.
std::string NumberText(double v, int multiplier);
// The unit text under the scale: "unit x100" with a multiplier above 1.
std::string UnitText(const std::string& unit, int multiplier);

// Where a scale number sits: its box moves f/3 right and is near-aligned
// when t = angle + 90 degrees (in radians) is below 4.2, f/3 left and
// far-aligned above 5.2, else centred.
enum class NumberPlacement { Near, Centre, Far };
NumberPlacement PlaceNumber(double angle);

// The four marks, in the hit order (caution max first).
enum class Mark { CautionMax = 0, NormalMax = 1, NormalMin = 2, CautionMin = 3, None = -1 };
inline constexpr std::array<Mark, 4> kHitOrder = {Mark::CautionMax, Mark::NormalMax, Mark::NormalMin,
                                                  Mark::CautionMin};
double MarkValue(const Ranges& r, Mark m);
// The mark's hit point: the corner (R, -5) of its triangle, turned to the
// mark's angle around the centre (the value clamped into the display range).
PointF MarkHitPoint(const Ranges& r, Mark m, double cx, double cy, double radius);
// The first mark in hit order whose hit point is within 8 px in both
// directions of (x, y); None without a scale.
Mark HitTest(const Ranges& r, double cx, double cy, double radius, double x, double y);
// "Caution Min:%.0f" and the like, of the mark's value.
std::string TipText(const Ranges& r, Mark m);

// The value under a cursor at (dx, dy) from the centre: its clockwise angle
// from the positive x axis in (90, 450] degrees mapped onto the scale and
// clamped into the display range. The display minimum without a scale.
double CursorValue(const Ranges& r, double dx, double dy);
// One drag step of mark `m` to value v: caution min takes it when v <= normal
// min; caution max when v >= normal max; normal min when caution min <= v <=
// normal max; normal max when normal min <= v <= caution max. True when the
// mark moved.
bool DragMark(Ranges& r, Mark m, double v);

// Text fields of the gauge, cut to their buffers.
inline constexpr std::size_t kUnitChars = 5;
inline constexpr std::size_t kCaptionChars = 17;

}  // namespace needlegauge
