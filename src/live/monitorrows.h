#pragma once
// The look and filling of data-monitor rows (title, channel name, value
// box), shared by the data monitor view and the gauge panel's side panels.

#include "configdoc/channel_tables.h"

class CConfigDoc;
class CGDIPDataMonitorValue;
class CGDIPGlowLabel;

namespace monitorrows {

inline constexpr const char* kDisabledText = "Disabled";

// Title: size 9, white, glowing red, centred.
void StyleTitle(CGDIPGlowLabel* title);
// Row `row`: name far-aligned size 8 white, value box size 8 white, dark
// grey on even rows and black on odd ones.
void StyleRow(int row, CGDIPGlowLabel* name, CGDIPDataMonitorValue* value);
// Shows channel `c` in a row: nothing for an empty slot (or no folder), the
// name in white when available, in grey with "Disabled" when not. Answers
// the row's flag: 0 not refreshed, 1 a value row, 2 an on/off row.
int FillRow(const CConfigDoc* doc, ChannelId c, CGDIPGlowLabel* name, CGDIPDataMonitorValue* value);

}  // namespace monitorrows
