#pragma once
// The engine's list of humanoid bones. A humanoid rig is a hierarchy of objects named exactly like these
// ("Hips", "LeftUpperArm", ...); an Animator finds them by name below its object. Rigs may leave bones
// out (most leave out the distal finger bones, the toes and the jaw).

#include <optional>
#include <string_view>

namespace engine {

namespace reflect {
class Registry;
}

enum class HumanBodyBones {
  Hips,
  LeftUpperLeg,
  RightUpperLeg,
  LeftLowerLeg,
  RightLowerLeg,
  LeftFoot,
  RightFoot,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  RightShoulder,
  LeftUpperArm,
  RightUpperArm,
  LeftLowerArm,
  RightLowerArm,
  LeftHand,
  RightHand,
  LeftToes,
  RightToes,
  LeftEye,
  RightEye,
  Jaw,
  LeftThumbProximal,
  LeftThumbIntermediate,
  LeftThumbDistal,
  LeftIndexProximal,
  LeftIndexIntermediate,
  LeftIndexDistal,
  LeftMiddleProximal,
  LeftMiddleIntermediate,
  LeftMiddleDistal,
  LeftRingProximal,
  LeftRingIntermediate,
  LeftRingDistal,
  LeftLittleProximal,
  LeftLittleIntermediate,
  LeftLittleDistal,
  RightThumbProximal,
  RightThumbIntermediate,
  RightThumbDistal,
  RightIndexProximal,
  RightIndexIntermediate,
  RightIndexDistal,
  RightMiddleProximal,
  RightMiddleIntermediate,
  RightMiddleDistal,
  RightRingProximal,
  RightRingIntermediate,
  RightRingDistal,
  RightLittleProximal,
  RightLittleIntermediate,
  RightLittleDistal,
  UpperChest,
  LastBone,  ///< the number of bones, not a bone
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

/// "Hips", "LeftUpperArm", ...; empty for LastBone or a value out of range.
std::string_view HumanBoneName(HumanBodyBones bone);
/// The bone of that exact name, if any.
std::optional<HumanBodyBones> HumanBoneFromName(std::string_view name);
/// Registers the enum as "engine::HumanBodyBones" (values by name in data).
void RegisterHumanBodyBones(reflect::Registry& registry);

}  // namespace engine
