#pragma once
// What the nitrous stage pages decide from a stage record alone: which of
// the page's groups a stage shows, which controls its switches enable, the
// strategies a MAP sensor allows, the colour rule of the added-fuel row and
// the channel and axis each curve marks live or from a data log. Plain code
// over the Nitrous image; no window is needed to use or test it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "configdoc/le_bytes.h"
#include "pages/power_drivetrain/model/nitrousicf.h"

namespace nitrous_stage {

inline constexpr int kPoints = 16;
inline constexpr int kFirstStagePage = 1081;
inline constexpr int kFirstRetardPage = 1085;

// Ranges and limits of the stage's fields.
inline constexpr double kRetardMax = 60.0;   // degrees
inline constexpr double kTimeAxisMax = 99.0;  // seconds
inline constexpr double kPercentMax = 100.0;
inline constexpr double kAddedFuelMax = 600.0;  // lbs/hr

// Live and logged channels.
inline constexpr int kChannelRpm = 2;
inline constexpr int kChannelBoost = 57;  // psig
constexpr int StageChannel(int s) { return 75 + s; }  // "N2O Stage 1" ..

// The stage of a page id counted from `firstPage`; pages outside the four
// read as stage 0.
constexpr int StageOf(int pageId, int firstPage) {
  return pageId >= firstPage && pageId < firstPage + nitrous_icf::kStageCount ? pageId - firstPage : 0;
}

// The groups of the stage page a stage shows.
struct Groups {
  bool setup = false;
  bool retard = false;
  bool closedLoop = false;
  bool progressive = false;
  bool addedFuel = false;
  friend constexpr bool operator==(const Groups&, const Groups&) = default;
};
// Nothing but "Activate" unless the stage is activated (word 1); then the
// type decides: every type shows the retard and closed-loop groups, the
// progressive types the progressive group, the dry types the added fuel. A
// type outside the list shows neither curve group.
Groups GroupsFor(std::int32_t activate, std::int32_t type);

// The frame the page background ends under.
enum class LastFrame { Setup, ClosedLoop, Progressive, AddedFuel };
LastFrame LastFrameOf(const Groups& groups);
// The frame the added-fuel group sits under: the progressive frame when it
// is shown, else the closed-loop frame.
bool AddedFuelBelowProgressive(const Groups& groups);

// What the stage's switches enable.
struct Enables {
  bool setup = false;         // pause, type, delay, RPM trigger and cut-off, the strategy, frequency and curves
  bool boostCutoffBox = false;
  bool boostCutoffValue = false;
  std::array<bool, 3> inputRows{};
  bool reactivation = false;
  bool fixedTimingBox = false;
  bool fixedTimingValue = false;
  bool retardCurve = false;   // units list, "View Graph", retard grids and their labels
  bool closedLoopBox = false;
  bool runClosedLoop = false;
  bool targetAfr = false;
  friend constexpr bool operator==(const Enables&, const Enables&) = default;
};
// From the stage's words and the configuration's input words: "Disable"
// greys the setup, input rows, fixed timing, the retard curve and closed
// loop; an input row needs its input enabled; "Reactivation Time" input 3
// enabled with its action "Timed Disable"; the boost cut-off box a sensor
// that is not one bar.
Enables EnablesFor(orv::cfg::ImageView image, int s, bool oneBarSensor);

// The strategies the list offers: "Boost Based" only without a one-bar
// sensor.
int StrategyCount(bool oneBarSensor);

// Added-fuel cell colours (COLORREF): red when the engine's injectors
// cannot carry the base fuel maximum plus the cell's fuel.
inline constexpr std::uint32_t kOverflowColour = 0x0000FF;
inline constexpr std::uint32_t kNormalColour = 0xFFFFFF;
std::uint32_t AddedFuelColour(float totalInjectorFlow, float baseFuelMax, float cell);

// The solenoid duty-cycle axis the dry progressive marks use.
std::array<float, kPoints> DutyAxis();

// One curve's operating-point mark: the channel and the X breakpoints.
struct Mark {
  int channel;
  std::array<float, kPoints> axis;
};
// The retard curve marks RPM when its units are RPM (on the stage page
// also only while fixed timing is off).
std::optional<Mark> RetardMark(orv::cfg::ImageView image, int s, bool needsFixedTimingOff);
// The progressive curve of a progressive type: RPM Based marks RPM, Boost
// Based boost over the boost scale, Time Based nothing.
std::optional<Mark> ProgressiveMark(orv::cfg::ImageView image, int s);
// The added fuel of a dry type: RPM for Dry/Non-Progressive, the stage's
// nitrous percent over the duty axis for Dry/Progressive.
std::optional<Mark> AddedFuelMark(orv::cfg::ImageView image, int s);

// 16 floats from the image.
std::array<float, kPoints> Floats(orv::cfg::ImageView image, std::size_t first);

}  // namespace nitrous_stage
