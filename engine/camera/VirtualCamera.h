#pragma once
// A virtual camera that keeps an offset from its follow target and turns to its look-at target, each
// with its own damping. Without a follow target it stays where its transform is; without a look-at
// target it keeps its transform's rotation.

#include "engine/camera/VirtualCameraBase.h"

namespace engine {

/// The frame the follow offset is given in.
enum class CameraBindingMode {
  /// The target's heading: the offset turns as the target turns about the world's up.
  LockToTargetWithWorldUp,
  /// World axes: the offset does not turn with the target.
  WorldSpace,
};

class VirtualCamera final : public VirtualCameraBase {
 public:
  CameraBindingMode bindingMode = CameraBindingMode::LockToTargetWithWorldUp;
  /// Metres from the follow target, in the binding mode's frame (the body offset).
  Vec3 followOffset{0, 2, -6};
  /// Seconds the body takes to cover about 63 % of the way to where it should be; 0 follows rigidly.
  float positionDamping = 1;
  /// Metres added to the look-at target's position (world axes): the point looked at.
  Vec3 lookAtOffset{0};
  /// Seconds the aim takes to turn about 63 % of the way; 0 aims rigidly.
  float aimDamping = 0.5f;

  static void Register(reflect::Registry& r);

 protected:
  CameraState ComputeState(float dt, bool snap) override;
};

/// 1 - e^(-dt / damping): the share of the remaining way covered in `dt` seconds (1 without damping).
float DampingFactor(float damping, float dt);

}  // namespace engine
