#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// What a layer of an Animator plays: the state being faded to once a cross-fade has started.
struct AnimatorStateInfo {
  std::uint32_t shortNameHash = 0;  ///< Animator::StringToHash of the state's name
  std::uint32_t fullPathHash = 0;   ///< of "<layer name>.<state name>"
  std::uint32_t tagHash = 0;
  /// 0 at the start, 1 at the end of one pass; goes on growing past 1, looping or not.
  float normalizedTime = 0;
  float length = 0;  ///< seconds of one pass at speed 1
  float speed = 1;   ///< the state's own speed (with its speed parameter)
  float speedMultiplier = 1;
  bool loop = false;

  /// True for the state's name or "<layer>.<name>".
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
};

}  // namespace engine
