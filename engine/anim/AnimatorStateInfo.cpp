/*
 * Answers name and tag queries by hashing the text and comparing numbers, so equal hashes count as
 * a match.
 */
#include "engine/anim/AnimatorStateInfo.h"

#include "engine/anim/AnimatorHash.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const std::uint32_t h = AnimatorHash(name);
  return h == shortNameHash || h == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return AnimatorHash(tag) == tagHash; }

}  // namespace engine
