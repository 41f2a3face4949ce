#pragma once
// A perspective camera: the object's position and rotation are the eye (looking along its forward axis),
// with a vertical field of view and near and far clip planes. Screen points are pixels of the current
// Screen size with the origin at the bottom left; a screen point's z is the distance in front of the
// camera along its forward axis, in metres. The main camera is the first active, enabled camera on an
// object tagged "MainCamera".

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace reflect {
class Registry;
}

/// A half-line from `origin` along `direction` (unit length).
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60;       ///< vertical, degrees, kept within 1..179 when used
  float nearClipPlane = 0.3f;   ///< metres, > 0
  float farClipPlane = 1000;    ///< metres, > nearClipPlane
  /// What the screen shows where nothing is drawn.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

  /// The main camera, or nullptr when no camera is tagged "MainCamera".
  static Camera* Main();

  /// Width over height of the screen.
  static float Aspect();
  /// World to view space (x right, y up, z forward) of an eye at `position` turned by `rotation`.
  static Mat4 ViewMatrixOf(Vec3 position, Quat rotation);
  /// View space to GL clip space; `fieldOfView` in degrees (vertical).
  static Mat4 ProjectionOf(float fieldOfView, float aspect, float nearClip, float farClip);

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  /// Pixels (origin bottom left) and z the distance in front of the camera. Points behind the camera
  /// get a negative z (their x and y are then mirrored and mean nothing on screen).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// The world point at screen pixel (x, y) that lies `screen.z` metres in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// The ray from the near plane through screen pixel (x, y).
  Ray ScreenPointToRay(Vec2 screen) const;

  static void Register(reflect::Registry& registry);

 private:
  float ClampedFov() const;
  /// The view-space direction (z = 1) through screen pixel (x, y).
  Vec3 ViewDirection(Vec2 screen) const;
};

}  // namespace engine
