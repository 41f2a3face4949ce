/*
 * Computes how strongly a volume applies at a point, and keeps the volume listed with
 * PostProcessing while it is enabled. OnEnable and OnDisable maintain that listing; PostProcessing
 * then asks FactorAt for each listed volume that has a profile.
 */
#include "engine/fx/PostProcessVolume.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/fx/PostProcessing.h"
#include "engine/reflect/Registry.h"

namespace engine {

float PostProcessVolume::FactorAt(Vec3 eye) const {
  if (!IsActiveAndEnabled()) return 0;
  const float w = math::Clamp01(weight);
  if (isGlobal || w <= 0) return w;
  const Transform* t = GetTransform();
  const Vec3 local = t->InverseTransformPoint(eye);
  const Vec3 half = size * 0.5f;
  const Vec3 closest = glm::clamp(local, -half, half);
  // The closest point goes back to world space before measuring, so the object's scale does not
  // stretch `blendDistance`. With weight 0.8, blendDistance 2 and the eye 0.5 outside, the factor
  // is 0.8 * (1 - 0.25) = 0.6.
  const float distance = glm::length(t->TransformPoint(closest) - eye);
  if (distance <= 0) return w;
  if (blendDistance <= 0 || distance >= blendDistance) return 0;
  return w * (1 - distance / blendDistance);
}

void PostProcessVolume::OnEnable() { PostProcessing::Current().Add(*this); }

// Uses CurrentOrNull because Current would install a subsystem just to remove something from it.
void PostProcessVolume::OnDisable() {
  if (PostProcessing* p = PostProcessing::CurrentOrNull()) p->Remove(*this);
}

void PostProcessVolume::Register(reflect::Registry& r) {
  r.Component<PostProcessVolume>("engine::PostProcessVolume")
      .Field("isGlobal", &PostProcessVolume::isGlobal)
      .Field("size", &PostProcessVolume::size)
      .Field("blendDistance", &PostProcessVolume::blendDistance)
      .Field("priority", &PostProcessVolume::priority)
      .Field("weight", &PostProcessVolume::weight)
      .Field("sharedProfile", &PostProcessVolume::sharedProfile)
      .Method("SetWeight", &PostProcessVolume::SetWeight);
}

}  // namespace engine
