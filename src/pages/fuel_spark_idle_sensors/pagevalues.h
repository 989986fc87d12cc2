#pragma once
// Small pieces the table pages of this library share: reading a typed cell
// as a number inside a field's range, a stored value limited for display,
// runs of floats out of an image, byte-exact stores, and the data log's
// path and cursor point on two channels.

#include <QRect>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pages/base/datalogsource.h"
#include "configdoc/le_bytes.h"
#include "platform/qt/controlid.h"

namespace pagevalues {

// The text of a typed cell as a number (read without the locale; text that
// is no number, "nan" or "inf" reads as 0) clamped to [lo, hi].
float CellNumber(const std::string& text, float lo, float hi);
// A stored value limited to [lo, hi] for display; one that is no number
// shows as lo.
float Limited(float value, float lo, float hi);
// `count` floats from `offset`, `stride` bytes apart.
std::vector<float> ReadFloats(orv::cfg::ImageView image, std::size_t offset, int count, std::size_t stride = 4);
// Stores `value` at `offset` when it is finite and its bytes differ from
// the stored ones; true when the image changed.
bool StoreIfChanged(orv::cfg::ImageRef image, std::size_t offset, float value);

// The data log's path and cursor point (shared with the other page libraries).
using ::LoggedCursorPoint;
using ::LoggedPath;

}  // namespace pagevalues
