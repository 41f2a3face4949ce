#pragma once
// Where a camera is and how it sees: what a virtual camera computes and what the brain writes to the
// rendering camera.

#include "engine/core/Math.h"

namespace engine {

struct CameraState {
  Vec3 position{0};
  Quat rotation = math::Identity();
  float fieldOfView = 60;  ///< vertical, degrees

  /// Position and field of view linearly, rotation spherically; `t` clamped to [0, 1].
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState out;
    out.position = math::Lerp(a.position, b.position, t);
    out.rotation = math::Slerp(a.rotation, b.rotation, t);
    out.fieldOfView = math::Lerp(a.fieldOfView, b.fieldOfView, t);
    return out;
  }
};

}  // namespace engine
