#pragma once
// Small writers the default-contents code is built from. Values arrive in
// double precision and are rounded to float once, when stored.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "configdoc/icf_types.h"
#include "configdoc/le_bytes.h"

namespace orv::cfg {

inline void PutI32(ImageRef img, std::size_t off, std::int32_t v) { img.SetI32(off, v); }
inline void PutU8(ImageRef img, std::size_t off, std::uint8_t v) { img.SetU8(off, v); }
inline void PutF32(ImageRef img, std::size_t off, double v) { img.SetF32(off, static_cast<float>(v)); }
inline void PutText(ImageRef img, std::size_t off, std::size_t size, std::string_view text) {
  img.SetText(off, size, text);
}

// `count` floats from `off`, all `v`.
inline void FillF32(ImageRef img, std::size_t off, int count, double v) {
  for (int i = 0; i < count; ++i) PutF32(img, off + 4 * static_cast<std::size_t>(i), v);
}
// `count` floats from `off`, point i holding fn(k0 + i).
template <typename Fn>
void FillF32(ImageRef img, std::size_t off, int count, int k0, Fn fn) {
  for (int i = 0; i < count; ++i) PutF32(img, off + 4 * static_cast<std::size_t>(i), static_cast<double>(fn(k0 + i)));
}
template <typename Fn>
void FillI32(ImageRef img, std::size_t off, int count, int k0, Fn fn) {
  for (int i = 0; i < count; ++i) PutI32(img, off + 4 * static_cast<std::size_t>(i), fn(k0 + i));
}

// A 136-byte sensor scale record of the System image: 16 values at 0, the
// first value at 64, 72, 80 and 88, the last at 68, 76, 84 and 92, and -30.0
// at 116.
template <typename Fn>
void WriteScaleRecord(ImageRef img, std::size_t off, Fn fn) {
  ImageRef rec = img.Sub(off, 136);
  FillF32(rec, 0, 16, 0, fn);
  for (std::size_t o : {64u, 72u, 80u, 88u}) PutF32(rec, o, fn(0));
  for (std::size_t o : {68u, 76u, 84u, 92u}) PutF32(rec, o, fn(15));
  PutF32(rec, 116, -30.0);
}

// A 148-byte sensor calibration record: preset id at 0, 16 raw points at 4,
// 16 calibrated values at 68, 0.0 at 132 and -1 at 136.
template <typename RawFn, typename ValueFn>
void WriteSensorCalibration(ImageRef img, std::size_t off, std::int32_t preset, RawFn raw, ValueFn value) {
  ImageRef rec = img.Sub(off, 148);
  PutI32(rec, 0, preset);
  FillF32(rec, 4, 16, 0, raw);
  FillF32(rec, 68, 16, 0, value);
  PutF32(rec, 132, 0.0);
  PutI32(rec, 136, -1);
}

// Writes the default header of every fixed item of `icf` (empty second text,
// zero word 44).
void WriteFixedItemDefaults(ImageRef img, IcfType icf);

}  // namespace orv::cfg
