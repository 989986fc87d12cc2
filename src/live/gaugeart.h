#pragma once
// The gauge panel's artwork, drawn once in code at the sizes, cells and
// pivots the panel expects, and the one gauge painter that the panel and
// the two setup previews share.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <string>

#include "shared/settings/prefs.h"
#include "live/core/gaugecore.h"

class QPainter;

namespace gaugeart {

enum class Art { Background, BigSetupBackground, SmallSetupBackground, BigNeedle, SmallNeedle, Lamps, BigDigits,
                 SmallDigits, Gears };
// Resource ids of the pictures, by the names the program has always used.
int ResourceId(Art art);
// The picture (made at first use, kept for the run).
const QImage& Image(Art art);

// Name and scale of one gauge (the static part).
void DrawStatic(QPainter& p, const gauge::Layout& layout, const GaugeConfig& g);
// The live part: with a status whose row says so, its lamp and status text;
// otherwise needle (following the shown text), digits and the lamp of the
// status colour.
void DrawValue(QPainter& p, const gauge::Layout& layout, const GaugeConfig& g, const std::string& text,
               std::int32_t status);
// Where DrawValue may draw for `text`: the needle's sweep, the lamps, the
// status text and the digits.
QRect ValueBounds(const gauge::Layout& layout, const std::string& text);
// What DrawValue draws for `text` and `status`, closer than ValueBounds: the
// needle where this text puts it (not its whole sweep), its lamp and the
// digits, or the flagged lamp and the status text.
QRegion DrawnRegion(const gauge::Layout& layout, const GaugeConfig& g, const std::string& text,
                    std::int32_t status);
// The sensor lamp and the gear glyph of the panel.
void DrawSensorLamp(QPainter& p, double warning, double caution);
void DrawGear(QPainter& p, double gear);
// Where they are drawn.
QRect SensorLampBounds();
QRect GearBounds();

}  // namespace gaugeart
