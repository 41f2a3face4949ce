#pragma once
// Appends the format's fields to a byte buffer: little-endian integers, record codes and length-prefixed
// strings. Shared by the generic writer and the save records' own.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/nrbf/Format.h"

namespace engine::nrbf {

class ByteWriter {
 public:
  explicit ByteWriter(std::size_t reserve) { m_out.resize(reserve); }

  /// Room for `n` more bytes at the end of the output.
  std::uint8_t* Grow(std::size_t n) {
    if (m_out.size() - m_size < n) m_out.resize(std::max(m_out.size() * 2, m_size + n));
    std::uint8_t* at = m_out.data() + m_size;
    m_size += n;
    return at;
  }
  void Byte(RecordType type) { *Grow(1) = static_cast<std::uint8_t>(type); }
  void Byte(std::uint8_t b) { *Grow(1) = b; }
  void UInt(std::uint64_t v, std::size_t size) {
    std::uint8_t* at = Grow(size);
    for (std::size_t i = 0; i < size; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  void Int32(std::int32_t v) {
    std::uint8_t* at = Grow(4);
    const auto u = static_cast<std::uint32_t>(v);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
    at[2] = static_cast<std::uint8_t>(u >> 16);
    at[3] = static_cast<std::uint8_t>(u >> 24);
  }
  /// A record code followed by a 32-bit integer, the most common pair in the output.
  void Record(RecordType type, std::int32_t v) {
    std::uint8_t* at = Grow(5);
    at[0] = static_cast<std::uint8_t>(type);
    for (int i = 0; i < 4; ++i) at[1 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  }
  /// The length in 7-bit groups, then the bytes.
  void LengthPrefixed(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    std::uint8_t* at = Grow(5 + text.size());
    std::size_t used = 0;
    while (length >= 0x80) {
      at[used++] = static_cast<std::uint8_t>(length | 0x80);
      length >>= 7;
    }
    at[used++] = static_cast<std::uint8_t>(length);
    std::memcpy(at + used, text.data(), text.size());
    m_size -= 5 - used;
  }
  void Bytes(const std::vector<std::uint8_t>& bytes) {
    if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
  }

  /// The bytes written; the writer is empty after.
  std::vector<std::uint8_t> Take() {
    m_out.resize(m_size);
    m_size = 0;
    return std::move(m_out);
  }

 private:
  std::vector<std::uint8_t> m_out;  // bytes written are m_out[0, m_size); the rest is room
  std::size_t m_size = 0;
};

}  // namespace engine::nrbf
