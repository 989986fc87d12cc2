#pragma once
// GDI colours are COLORREF values 0x00BBGGRR; painted widgets use ARGB values
// 0xAARRGGBB. These helpers build and take them apart; platform/qt/qtcolors.h
// turns them into QColor.

#include <cstdint>

namespace orv {

using COLORREF = std::uint32_t;
using ARGB = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t GetGValue(COLORREF c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(COLORREF c) { return std::uint8_t((c >> 16) & 0xFF); }

constexpr ARGB MakeARGB(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}
constexpr std::uint8_t ArgbA(ARGB c) { return std::uint8_t(c >> 24); }
constexpr std::uint8_t ArgbR(ARGB c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t ArgbG(ARGB c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t ArgbB(ARGB c) { return std::uint8_t(c); }

// COLORREF (opaque) <-> ARGB
constexpr ARGB ColorRefToArgb(COLORREF c, std::uint8_t alpha = 255) {
  return MakeARGB(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}
constexpr COLORREF ArgbToColorRef(ARGB c) { return RGB(ArgbR(c), ArgbG(c), ArgbB(c)); }

}  // namespace orv
