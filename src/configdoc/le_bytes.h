#pragma once
// Little-endian access to the bytes of a page image or record.
//
// Page images are plain byte arrays laid out as the ECU holds them. Every
// field is read and written here, byte by byte, never by casting the bytes to
// a struct. An access that does not fit inside the bytes reads as zero and
// writes nothing, so a wrong offset can never reach past an image.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/text.h"

namespace orv::cfg {

template <typename Byte>
class BasicLeBytes {
  static_assert(std::is_same_v<std::remove_const_t<Byte>, std::uint8_t>);
  static constexpr bool kWritable = !std::is_const_v<Byte>;

 public:
  constexpr BasicLeBytes() = default;
  constexpr BasicLeBytes(Byte* data, std::size_t size) : m_data(data), m_size(size) {}
  constexpr BasicLeBytes(std::span<Byte> bytes) : m_data(bytes.data()), m_size(bytes.size()) {}
  // A writable view reads as a read-only one.
  template <typename Other>
    requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
  constexpr BasicLeBytes(BasicLeBytes<Other> other) : m_data(other.data()), m_size(other.size()) {}

  Byte* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  std::span<Byte> span() const { return {m_data, m_size}; }
  bool Fits(std::size_t offset, std::size_t length) const {
    return offset <= m_size && length <= m_size - offset;
  }

  // The bytes [offset, offset + length); empty when they do not fit.
  BasicLeBytes Sub(std::size_t offset, std::size_t length) const {
    if (!Fits(offset, length)) return {};
    return {m_data + offset, length};
  }

  std::uint8_t U8(std::size_t offset) const { return Fits(offset, 1) ? m_data[offset] : 0; }
  std::uint32_t U32(std::size_t offset) const {
    if (!Fits(offset, 4)) return 0;
    return static_cast<std::uint32_t>(m_data[offset]) | static_cast<std::uint32_t>(m_data[offset + 1]) << 8 |
           static_cast<std::uint32_t>(m_data[offset + 2]) << 16 | static_cast<std::uint32_t>(m_data[offset + 3]) << 24;
  }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  float F32(std::size_t offset) const {
    std::uint32_t bits = U32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A zero-terminated text field of `size` bytes, cut at its size when it
  // has no terminating zero.
  std::string Text(std::size_t offset, std::size_t size) const {
    if (!Fits(offset, size)) return {};
    return orv::ReadFixedString(m_data + offset, size);
  }

  void SetU8(std::size_t offset, std::uint8_t value) const
    requires kWritable
  {
    if (Fits(offset, 1)) m_data[offset] = value;
  }
  void SetU32(std::size_t offset, std::uint32_t value) const
    requires kWritable
  {
    if (!Fits(offset, 4)) return;
    m_data[offset] = static_cast<std::uint8_t>(value);
    m_data[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    m_data[offset + 2] = static_cast<std::uint8_t>(value >> 16);
    m_data[offset + 3] = static_cast<std::uint8_t>(value >> 24);
  }
  void SetI32(std::size_t offset, std::int32_t value) const
    requires kWritable
  {
    SetU32(offset, static_cast<std::uint32_t>(value));
  }
  void SetF32(std::size_t offset, float value) const
    requires kWritable
  {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetU32(offset, bits);
  }
  // Stores text cut to size - 1 bytes, zero-terminated, the rest zeroed.
  void SetText(std::size_t offset, std::size_t size, std::string_view text) const
    requires kWritable
  {
    if (size == 0 || !Fits(offset, size)) return;
    orv::WriteFixedString(m_data + offset, size, text);
  }
  void Zero() const
    requires kWritable
  {
    if (m_size) std::memset(m_data, 0, m_size);
  }

 private:
  Byte* m_data = nullptr;
  std::size_t m_size = 0;
};

// A writable image or record, and a read-only one.
using ImageRef = BasicLeBytes<std::uint8_t>;
using ImageView = BasicLeBytes<const std::uint8_t>;

}  // namespace orv::cfg
