/*
 * Builds the view and projection matrices from the object's transform and lens fields, and
 * converts between world points and screen pixels. WorldToScreenPoint goes through the matrices,
 * while the way back scales and rotates the direction from ViewDirection without inverting a
 * projection. Both ways rely on ClampedFov and Aspect, and must change together for a point to
 * survive the round trip.
 */
#include "engine/camera/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Screen.h"

namespace engine {

Camera* Camera::Main() {
  for (GameObject* go : GameObject::FindGameObjectsWithTag(kMainCameraTag))
    for (Camera* c : go->GetComponents<Camera>())
      if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::Aspect() { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

Mat4 Camera::ViewMatrixOf(Vec3 position, Quat rotation) {
  // Only position and rotation enter the eye's matrix, so the object's scale does not distort the
  // view.
  const Mat4 eye = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
  return glm::inverse(eye);
}

Mat4 Camera::ProjectionOf(float fieldOfView, float aspect, float nearClip, float farClip) {
  // Left-handed: view z runs forward into the screen, as GL's clip space expects after the divide.
  return glm::perspectiveLH_NO(fieldOfView * kDegToRad, aspect, nearClip, farClip);
}

float Camera::ClampedFov() const { return math::Clamp(fieldOfView, 1.0f, 179.0f); }

Mat4 Camera::ViewMatrix() const {
  const Transform* t = GetTransform();
  return ViewMatrixOf(t->GetPosition(), t->GetRotation());
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionOf(ClampedFov(), Aspect(), nearClipPlane, farClipPlane); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec4 view = ViewMatrix() * Vec4(world, 1);
  const Vec4 clip = ProjectionMatrix() * view;
  // A point level with the eye has w = 0, which would divide by zero.
  const float w = clip.w != 0 ? clip.w : kEpsilon;
  const Vec2 ndc(clip.x / w, clip.y / w);
  const Vec2 screen = Screen::Size();
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, view.z};
}

Vec3 Camera::ViewDirection(Vec2 screen) const {
  const Vec2 size = Screen::Size();
  const float ndcX = screen.x / size.x * 2 - 1;
  const float ndcY = screen.y / size.y * 2 - 1;
  const float tanHalf = std::tan(ClampedFov() * 0.5f * kDegToRad);
  // With a 90 degree field of view, tanHalf is 1; on a 1600 x 800 screen, pixel (1600, 400) gives
  // (2, 0, 1).
  return {ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Transform* t = GetTransform();
  // The direction must keep z = 1 here: normalized, screen.z would measure along the ray instead
  // of along the forward axis.
  return t->GetPosition() + t->GetRotation() * (ViewDirection(Vec2(screen)) * screen.z);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Transform* t = GetTransform();
  const Vec3 direction = ViewDirection(screen);
  Ray ray;
  ray.origin = t->GetPosition() + t->GetRotation() * (direction * nearClipPlane);
  ray.direction = math::Normalize(t->GetRotation() * direction);
  return ray;
}

void Camera::Register(reflect::Registry& r) {
  r.Component<Camera>("engine::Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace engine
