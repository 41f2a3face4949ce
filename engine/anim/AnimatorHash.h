#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// The number that stands for a state, tag or parameter name (32-bit FNV-1a; the same in every run).
constexpr std::uint32_t AnimatorHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace engine
