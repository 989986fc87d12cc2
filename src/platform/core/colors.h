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

// Entry i (0 to 100, others clamp) of the 101-step colour scale the colour
// legend and the scatter plot share: red to yellow, green, cyan and blue to
// magenta in five runs of 20 steps, each moving one component by 255 t / 20
// (rounded half up).
constexpr COLORREF ColourScaleEntry(int i) {
  i = i < 0 ? 0 : i > 100 ? 100 : i;
  const int segment = i / 20 < 4 ? i / 20 : 4;
  const int k = i - segment * 20;  // 0..19, and 20 for the last entry
  auto u = [](int n) { return std::uint8_t((255 * n + 10) / 20); };
  switch (segment) {
    case 0: return RGB(255, u(k), 0);
    case 1: return RGB(u(20 - k), 255, 0);
    case 2: return RGB(0, 255, u(k));
    case 3: return RGB(0, u(20 - k), 255);
    default: return RGB(u(k), 0, 255);
  }
}

// COLORREF (opaque) <-> ARGB
constexpr ARGB ColorRefToArgb(COLORREF c, std::uint8_t alpha = 255) {
  return MakeARGB(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}
constexpr COLORREF ArgbToColorRef(ARGB c) { return RGB(ArgbR(c), ArgbG(c), ArgbB(c)); }

}  // namespace orv
