#pragma once
// Numbers the chart is driven by: object types, property ids, notification
// codes, hot-spot kinds and commands. The views set and read the chart only
// through these numbers; an id not named here is stored and read back as it
// was given.

namespace orv::chart {

// Object types the chart can be created as.
enum ObjectType : int {
  kScrollingChart = 300,  // a strip chart that scrolls as points are appended
  kGraph = 304,           // X/Y curves or a scatter
  kSurface = 312,         // a shaded 3-D surface of rows x columns points
};

// The control id the views give their chart; notifications carry it.
inline constexpr int kChartControlId = 1001;

namespace prop {
inline constexpr int kMainTitle = 2105;
inline constexpr int kSubTitle = 2110;
inline constexpr int kSubsets = 2115;
inline constexpr int kPoints = 2120;
inline constexpr int kSubsetLabels = 2125;  // text per subset (legend)
inline constexpr int kPointLabels = 2130;
inline constexpr int kXData = 2135;  // float per (subset, point)
inline constexpr int kYData = 2140;  // float per (subset, point)
inline constexpr int kSubsetVisible = 2158;  // flag per subset; missing elements are visible
inline constexpr int kSubsetColors = 2190;   // 0xAABBGGRR per subset
inline constexpr int kBackground = 2340;     // 0xAABBGGRR
inline constexpr int kInteractionMode = 2106;
inline constexpr int kHotSpot = 2610;      // HotSpot record
inline constexpr int kCursorSubset = 2618;
inline constexpr int kCursorPoint = 2619;
inline constexpr int kMousePosition = 2637;  // Point record

// Annotation tables, addressed by kWorkingTable.
inline constexpr int kWorkingTable = 2977;
inline constexpr int kTableRows = 2951;
inline constexpr int kTableColumns = 2952;
inline constexpr int kTableText = 2954;      // cell (row, column)
inline constexpr int kTableTextColor = 2955;  // cell (row, column), 0xAABBGGRR
inline constexpr int kTableCellHot = 2956;   // cell (row, column): clickable
inline constexpr int kTableColumnWidth = 2959;  // element per column, in characters
inline constexpr int kTablePlacement = 2961;    // 0 left of the table strip, else right

// Axes, addressed by kWorkingAxis.
inline constexpr int kXAxisTitle = 3000;
inline constexpr int kSubsetsPerAxis = 3001;  // element per axis
inline constexpr int kAxisTitle = 3005;
inline constexpr int kWorkingAxis = 3006;
inline constexpr int kAxisHidden = 3027;  // 0 shown, 3 hidden
inline constexpr int kPlotRect = 3049;    // Rect record
inline constexpr int kAxisScaleMode = 3050;  // 0 automatic, otherwise manual
inline constexpr int kAxisManualMin = 3055;
inline constexpr int kAxisPerPanel = 3059;  // element per panel: axes on it
inline constexpr int kAxisManualMax = 3060;

inline constexpr int kZoomMinX = 3248;
inline constexpr int kZoomMaxX = 3249;
inline constexpr int kPointColors = 3258;  // cell (subset, point), 0xAABBGGRR
inline constexpr int kNullValue = 3268;
inline constexpr int kLineTypes = 3271;  // per subset: 0 solid, 1 dashed, 2 dotted
inline constexpr int kAppendY = 3276;    // scrolling chart: one value per subset
inline constexpr int kAppendLabels = 3277;
inline constexpr int kPlottingMethod = 3282;  // 3 draws points, others lines
inline constexpr int kZoomed = 3283;
inline constexpr int kPointsShown = 3325;  // scrolling chart
inline constexpr int kNullValueX = 3656;
// X series the subsets share: subset s uses X series s mod n, so the X data
// of subsets 0 ... n - 1 is all there is to give (a long log's time, once).
// 0 (the default): every subset its own. Set before the X data.
inline constexpr int kSharedXSeries = 3657;

// The 3-D surface: rows are subsets (kSubsets), columns points (kPoints);
// point (row, column) is element row x columns + column of kXData (across),
// kYData (the height) and kZData (depth).
inline constexpr int kZData = 2900;
inline constexpr int kZAxisTitle = 4000;
inline constexpr int kRotation = 4001;  // degrees the user turns by dragging
inline constexpr int kFontFamily = 2525;
inline constexpr int kFontSize = 4008;  // points of the title
inline constexpr int kKeyCode = 2612;   // the last key pressed (virtual key code)
inline constexpr int kKeyModifiers = 2613;  // with it: key::kShift | key::kControl
// Annotations, one element each: where (data X, Y, Z), whether and how
// (type 0 hidden), colour and text. A text is shown beside its point, an
// annotation without one marks its point with a ring.
inline constexpr int kAnnotationX = 3291;
inline constexpr int kAnnotationY = 3292;
inline constexpr int kAnnotationZ = 4040;
inline constexpr int kAnnotationType = 3246;
inline constexpr int kAnnotationColor = 3236;  // 0xAABBGGRR; -1 white
inline constexpr int kAnnotationText = 3293;
}  // namespace prop

// Keys reported with notify::kKeyPressed.
namespace key {
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kShift = 1;    // modifier bits
inline constexpr int kControl = 2;
}  // namespace key

// Notification codes sent to the host with the chart's control id.
namespace notify {
inline constexpr int kCursorMoved = 3953;
inline constexpr int kClicked = 3954;
inline constexpr int kZoomEnded = 3966;
inline constexpr int kZoomUndone = 3967;
inline constexpr int kMouseMoved = 3969;
inline constexpr int kUserSetting = 3974;
inline constexpr int kModeChanged = 3981;
inline constexpr int kKeyPressed = 3976;
}  // namespace notify

// Kinds of the hot-spot record.
namespace hotspot {
inline constexpr int kNone = 0;
inline constexpr int kPlotArea = 1;
inline constexpr int kDataPoint = 5;     // row = subset, column = point
inline constexpr int kXAxis = 7;         // the X axis scale
inline constexpr int kYAxis = 8;         // row = axis
inline constexpr int kXAxisTitle = 16;
inline constexpr int kLegend = 17;       // row = axis of the subset, column = subset
inline constexpr int kYAxisTitle = 19;
inline constexpr int kTableCell = 24;    // row, column; table in `table`
}  // namespace hotspot

// Interaction modes read back from kInteractionMode.
inline constexpr int kModeZoomBox = 4;  // a zoom box is being drawn
inline constexpr int kModeIdle = 8;

// Commands the host sends the chart.
inline constexpr int kCommandUndoZoom = 53053;

// Convert directions.
inline constexpr int kPixelToData = 0;
inline constexpr int kDataToPixel = 1;

}  // namespace orv::chart
