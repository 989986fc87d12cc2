#pragma once
// The printf format a value is shown in beside its channel name (strip-chart
// value panels, data-log values): the ECU channels' own formats with their
// units, and for inputs and outputs a format built from their record.

#include <optional>
#include <string>

#include "configdoc/channel_tables.h"
#include "configdoc/io_records.h"

// `input` / `output` are the record of channel `id` when it is an input or
// an output (none otherwise). Empty for ids outside 1-269. An input's format
// comes from data: it is used only when it is one plain floating conversion
// (else "%.1f"), and its unit follows as literal text.
std::string ChannelValueFormat(ChannelId id, const std::optional<ConstInputRecord>& input,
                               const std::optional<ConstOutputRecord>& output);
