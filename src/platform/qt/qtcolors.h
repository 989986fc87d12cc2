/*
 * Converts colours between Qt and the packed COLORREF and ARGB forms, channel by channel.
 */
#pragma once
#include <QColor>

#include "platform/core/colors.h"

namespace orv {

inline QColor FromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Alpha is dropped here, so a half-transparent red comes back from a round trip opaque.
inline COLORREF ToColorRef(const QColor& c) {
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}
inline QColor FromArgb(ARGB c) { return QColor(ArgbR(c), ArgbG(c), ArgbB(c), ArgbA(c)); }
// Alpha goes first here but last in QColor.
inline ARGB ToArgb(const QColor& c) {
  return MakeARGB(static_cast<std::uint8_t>(c.alpha()), static_cast<std::uint8_t>(c.red()),
                  static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue()));
}

}  // namespace orv
