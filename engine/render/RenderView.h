#pragma once
// Where the scene is drawn from: a plain eye pose and lens, so that whatever decides the view (the main
// camera today, a camera brain blending virtual cameras later) hands the renderer the same thing.

#include "engine/core/Math.h"

namespace engine {

class Camera;

struct RenderView {
  Vec3 position{0};
  Quat rotation = math::Identity();
  float fieldOfView = 60;  ///< vertical, degrees
  float nearClip = 0.3f;   ///< metres
  float farClip = 1000;    ///< metres
  Color background{0.19f, 0.30f, 0.47f, 1};

  /// The view of a camera's object and lens.
  static RenderView Of(const Camera& camera);
  /// Forward axis of the eye.
  Vec3 Forward() const { return rotation * math::kForward; }
  Mat4 ViewMatrix() const;
  Mat4 Projection(float aspect) const;
};

}  // namespace engine
