/*
 * Works out a camera pose in two damped steps: the body moves toward a point offset from the
 * follow target, then the aim turns from there toward the look-at target. Both steps start from
 * the base class's unshaken previous pose, or jump straight to the goal when snapping.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/reflect/Registry.h"

namespace engine {

float DampingFactor(float damping, float dt) {
  // The negated test also catches NaN. Damping is checked before dt, so a rigid camera reaches its
  // goal even when dt is 0.
  if (!(damping > 0)) return 1;
  if (!(dt > 0)) return 0;
  // With damping 1, a dt of 0.5 covers 0.39 of the way; two such steps leave about 0.37, the same
  // as one step of 1.
  return 1 - std::exp(-dt / damping);
}

namespace {

Quat HeadingOf(const Transform& t) {
  const Vec3 f = t.Forward();
  const Vec3 flat(f.x, 0, f.z);
  // A target facing straight up or down flattens to zero, which gives LookRotation no direction.
  return math::Normalize(flat) == Vec3(0) ? math::Identity() : math::LookRotation(flat, math::kUp);
}

}  // namespace

CameraState VirtualCamera::ComputeState(float dt, bool snap) {
  const Transform* self = GetTransform();
  CameraState s;
  s.fieldOfView = lens.fieldOfView;
  s.position = self->GetPosition();
  s.rotation = self->GetRotation();
  if (const Transform* target = follow.Get()) {
    const Quat frame = bindingMode == CameraBindingMode::WorldSpace ? math::Identity() : HeadingOf(*target);
    const Vec3 wanted = target->GetPosition() + frame * followOffset;
    s.position = snap ? wanted : math::Lerp(PreviousPose().position, wanted, DampingFactor(positionDamping, dt));
  }
  if (const Transform* target = lookAt.Get()) {
    // Measured from the body position just computed, so the follow step has to come first.
    const Vec3 direction = target->GetPosition() + lookAtOffset - s.position;
    // Right on top of the point there is no direction to look in: keep the last aim.
    const Quat previous = snap ? s.rotation : PreviousPose().rotation;
    const Quat wanted = math::Normalize(direction) == Vec3(0) ? previous : math::LookRotation(direction, math::kUp);
    s.rotation = snap ? wanted : math::Slerp(previous, wanted, DampingFactor(aimDamping, dt));
  }
  return s;
}

void VirtualCamera::Register(reflect::Registry& r) {
  r.Enum<CameraBindingMode>("engine::CameraBindingMode")
      .Value("LockToTargetWithWorldUp", CameraBindingMode::LockToTargetWithWorldUp)
      .Value("WorldSpace", CameraBindingMode::WorldSpace);
  r.Component<VirtualCamera>("engine::VirtualCamera")
      .Base<VirtualCameraBase>()
      .Field("bindingMode", &VirtualCamera::bindingMode)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("positionDamping", &VirtualCamera::positionDamping)
      .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .Field("aimDamping", &VirtualCamera::aimDamping);
}

}  // namespace engine
