#pragma once
// The parts every channel value panel shares (the strip chart's and the
// system-log viewer's): the name label, the box that graphs the channel, the
// box that shows its axis and the value box, their places and styles, the
// rules for what shows, and the black rounded panel with its border.

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

class CGDIPCheckbox;
class CGDIPDataMonitorValue;
class CGDIPGlowLabel;
class QWidget;

namespace valuepanel {

inline constexpr int IDC_GRAPH = 3347;
inline constexpr int IDC_AXIS = 3348;
inline constexpr int IDC_VALUE = 3349;
inline constexpr int IDC_NAME = 3353;
inline constexpr const char* kGraphTip = "Graph Channel";
inline constexpr int kWidth = 203;
inline constexpr int kHeight = 36;
// The border's white, slightly see-through.
inline constexpr std::uint32_t kBorderColour = 0xFAFFFFFFu;
// The value box of the strip chart's panel (dialog 332).
inline constexpr QRect kValueRect(21, 18, 161, 16);

struct Controls {
  CGDIPGlowLabel* name = nullptr;
  CGDIPCheckbox* graph = nullptr;
  CGDIPCheckbox* axis = nullptr;
  CGDIPDataMonitorValue* value = nullptr;
};

// Makes the name label, graph box and value box on `panel` and places the
// `axis` box the caller made; `axisTip` is its tooltip.
Controls Build(QWidget* panel, CGDIPCheckbox* axis, const char* axisTip, const QRect& valueRect = kValueRect);
QSize FullSize();
// Only the name line.
QSize CollapsedSize();
// Shows a channel: the name (glowing while available); the graph box and,
// while graphed, the axis box and the value only when the channel is
// available. Answers the size the panel takes.
QSize Show(const Controls& c, const QString& name, bool available, bool graph, bool axis);
// The black rounded panel of `size` with a white 1-pixel border, or a
// 2-pixel border of `colour` (ARGB) while `graphed`.
void Paint(QWidget* panel, QSize size, bool graphed, std::uint32_t colour);

}  // namespace valuepanel
