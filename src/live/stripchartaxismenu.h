#pragma once
// The strip chart's "Axis Options" menu of one channel slot, opened from the
// chart (a click on an axis or legend entry) and from a value panel's axis
// box (right button): "Autoscale" (checked while on), "Minimum: %.2f" and
// "Maximum: %.2f" (greyed while autoscaling), and the "Panel" items "1" to
// "5" with the slot's panel checked; and the prompt for a new bound.

#include <QPoint>

#include "shared/dialogs/uiprompts.h"
#include "live/core/datalogconfig.h"

class QWidget;

namespace stripchartaxis {

inline constexpr int ID_AXIS_AUTOSCALE = 32892;
inline constexpr int ID_AXIS_MINIMUM = 32893;
inline constexpr int ID_AXIS_MAXIMUM = 32894;
inline constexpr int ID_PANEL_FIRST = 32904;  // "1".."5": 32904-32908

// Shows the menu at `globalPos` and answers the chosen command (0: none).
int TrackAxisMenu(QWidget* parent, const ChannelAxis& axis, int panel, const QPoint& globalPos,
                  const orvui::PopupChooser& chooser);
// The panel index (0-4) of a "Panel" command, else -1.
int PanelOfCommand(int command);
// "Channel Minimum" / "Channel Maximum" with the bound as "%.2f"; after OK
// the trimmed text read as a number (no number, or one beyond a float,
// reads 0) becomes the bound. False when cancelled.
bool AskAxisBound(QWidget* parent, const orvui::ValuePrompt& prompt, ChannelAxis& axis, bool minimum);

}  // namespace stripchartaxis
