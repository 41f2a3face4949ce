#pragma once
// What went wrong while reading or writing a graph or a file, and where.

#include <cstddef>
#include <limits>
#include <string>

namespace engine::nrbf {

struct Error {
  static constexpr std::size_t kNoOffset = std::numeric_limits<std::size_t>::max();

  /// The file the error is about; empty for bytes in memory.
  std::string file;
  /// Byte offset in the input where the offending record or field starts, or kNoOffset.
  std::size_t offset = kNoOffset;
  std::string message;

  /// "FILE: at byte N: MESSAGE", leaving out the parts that are not set.
  std::string ToString() const;
};

}  // namespace engine::nrbf
