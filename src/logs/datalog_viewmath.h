#pragma once
// Arithmetic of the data-log viewer's windows that needs no window: the
// step and edit format of a channel's numeric fields, the smoothing filter,
// the curve colours, the zoom ranges and the sample a time stands for when
// a comparison log is drawn beside the log.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

class CDataLogDoc;

namespace datalog {

// The step of a numeric field from a channel's display format: 0.1 when the
// digit after the first "." is "1", 0.01 when it is "2", otherwise 1.
double StepFromFormat(const std::string& format);
// The numeric part of a display format: up to and including its first "f"
// (the whole text when there is none).
std::string EditFormatOf(const std::string& format);

// Half-width of smoothing level 1-5 (1, 2, 4, 7, 12 samples); any other
// level is no smoothing (0).
int FilterHalfWidth(int level);
// Value i of the smoothed copy of `values` over its first `count` samples:
// the average of samples max(0, i - a) ... min(count, i + a) - 1. Missing
// samples are left out of the average; a window without any gives the
// missing-sample value, as does an i outside 0 ... count - 1.
float FilteredValue(std::span<const float> values, int count, int level, int i);
// The whole smoothed copy, `n` points; points from `count` on are missing.
void FilterSeries(std::span<const float> values, int count, int level, int n, float* out);

// Colour of chart position k (0-15) as 0x00BBGGRR; curves and value panels.
std::uint32_t PositionColour(int k);

// Zoom In around time t: a tenth of the zoom's span either side, never
// below time 0. Zoom Out: half the span added at each end, never below 0.
std::pair<double, double> ZoomInRange(double t, double zoomFirstTime, double zoomLastTime);
std::pair<double, double> ZoomOutRange(double zoomFirstTime, double zoomLastTime);

// The time of `sample` in the log, or in the comparison where the log has
// no sample there; none when neither has one.
std::optional<float> DisplayTimeAt(const CDataLogDoc& doc, int sample);
// The sample nearest to `time` over both logs: the log's when the time lies
// within the log's times, else the comparison's within its times, else 0
// before the first time of either log, else the last sample of the log that
// ends later. Without a comparison: the log's nearest sample.
int NearestSampleOverLogs(const CDataLogDoc& doc, float time);

}  // namespace datalog
