/*
 * Copies a camera's pose and lens into a plain view, and turns that view into matrices through
 * Camera's static functions.
 */
#include "engine/render/RenderView.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"

namespace engine {

RenderView RenderView::Of(const Camera& camera) {
  RenderView v;
  v.position = camera.GetTransform()->GetPosition();
  v.rotation = camera.GetTransform()->GetRotation();
  v.fieldOfView = camera.fieldOfView;
  v.nearClip = camera.nearClipPlane;
  v.farClip = camera.farClipPlane;
  v.background = camera.backgroundColor;
  return v;
}

Mat4 RenderView::ViewMatrix() const { return Camera::ViewMatrixOf(position, rotation); }

Mat4 RenderView::Projection(float aspect) const {
  // Unusable lens values are replaced here while the fields keep theirs: near 0 with far 0 is
  // projected as 0.01 to 1.01.
  const float fov = math::Clamp(fieldOfView, 1.0f, 179.0f);
  const float zNear = nearClip > 0 ? nearClip : 0.01f;
  return Camera::ProjectionOf(fov, aspect, zNear, farClip > zNear ? farClip : zNear + 1);
}

}  // namespace engine
