/*
 * Converts between bone values and their names through one table indexed by the enum's number.
 * Both lookups and the reflection registration read that table, so they agree on every name.
 */
#include "engine/anim/HumanBodyBones.h"

#include <array>

#include "engine/reflect/Registry.h"

namespace engine {
namespace {

// Entry i must name enum value i, so a bone added or moved in the enum needs the same change here.
// UpperChest therefore comes after the fingers, not beside Chest. A missing entry still compiles
// and leaves an empty name at the end.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "LeftThumbProximal",
    "LeftThumbIntermediate",
    "LeftThumbDistal",
    "LeftIndexProximal",
    "LeftIndexIntermediate",
    "LeftIndexDistal",
    "LeftMiddleProximal",
    "LeftMiddleIntermediate",
    "LeftMiddleDistal",
    "LeftRingProximal",
    "LeftRingIntermediate",
    "LeftRingDistal",
    "LeftLittleProximal",
    "LeftLittleIntermediate",
    "LeftLittleDistal",
    "RightThumbProximal",
    "RightThumbIntermediate",
    "RightThumbDistal",
    "RightIndexProximal",
    "RightIndexIntermediate",
    "RightIndexDistal",
    "RightMiddleProximal",
    "RightMiddleIntermediate",
    "RightMiddleDistal",
    "RightRingProximal",
    "RightRingIntermediate",
    "RightRingDistal",
    "RightLittleProximal",
    "RightLittleIntermediate",
    "RightLittleDistal",
    "UpperChest",
};

}  // namespace

std::string_view HumanBoneName(HumanBodyBones bone) {
  const int i = static_cast<int>(bone);
  // LastBone is 55 and the last valid index is 54, so it falls out of range and gives an empty
  // view.
  return i >= 0 && i < kHumanBoneCount ? kNames[static_cast<std::size_t>(i)] : std::string_view();
}

std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name) {
  // The comparison is exact and case-sensitive: "hips" finds nothing.
  for (int i = 0; i < kHumanBoneCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<HumanBodyBones>(i);
  return std::nullopt;
}

void RegisterHumanBodyBones(reflect::Registry& registry) {
  auto e = registry.Enum<HumanBodyBones>("engine::HumanBodyBones");
  // The bound leaves out LastBone, so data cannot name it as a bone.
  for (int i = 0; i < kHumanBoneCount; ++i)
    e.Value(std::string(kNames[static_cast<std::size_t>(i)]), static_cast<HumanBodyBones>(i));
}

}  // namespace engine
