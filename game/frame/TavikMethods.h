#pragma once
// Stateless helpers shared across the game: placing and turning transforms, frame-rate independent
// smoothing, nearest-object search and a typed select. Only the pose and facing helpers write anything
// (the transform they are given).

#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Tavik {

class TavikMethods {
 public:
  /// Gives `target` the world position and rotation of `AlighTo`, in one step.
  static void Align(engine::Transform& target, const engine::Transform& AlighTo);

  /// Exponential smoothing from `source` toward `target`: factor 1 - e^(-speed * dt), clamped to [0, 1].
  static float Damp(float source, float target, float speed, float dt);
  static engine::Vec3 Damp(engine::Vec3 source, engine::Vec3 target, float speed, float dt);

  /// Turns `t` about the vertical axis to face `target` at once (pitch is dropped).
  static void LookAt(engine::Vec3 target, engine::Transform& t);
  /// One frame's step of that turn: slerp by 1 - e^(-Smoothness * frame delta time).
  static void LookAt(engine::Vec3 target, engine::Transform& t, float Smoothness);

  /// The element nearest to `from` (world positions), or nullptr for an empty list. Ties keep the
  /// earlier element; empty or destroyed entries are passed over. Elements are transforms or components
  /// (colliders among them), as pointers or Refs; a component stands for its object's transform.
  template <class List>
  static engine::Transform* GetClosestTranfrom(const List& obj, engine::Vec3 from) {
    float best = std::numeric_limits<float>::infinity();
    engine::Transform* result = nullptr;
    for (const auto& element : obj) {
      engine::Transform* t = TransformOf(element);
      if (!t) continue;
      const float distance = engine::math::Distance(t->GetPosition(), from);
      if (best > distance) {
        best = distance;
        result = t;
      }
    }
    return result;
  }
  template <class List>
  static engine::Transform* GetClosestTranfrom(const List& obj, const engine::Transform& from) {
    return GetClosestTranfrom(obj, from.GetPosition());
  }

  /// `p` when `Condition` holds, else `n`.
  template <class T>
  static T BoolCondition(bool Condition, T p, T n) {
    return Condition ? p : n;
  }

 private:
  static engine::Transform* TransformOf(engine::Transform* t) { return t && !t->IsDestroyed() ? t : nullptr; }
  static engine::Transform* TransformOf(const engine::Component* c) {
    return c && !c->IsDestroyed() ? c->GetTransform() : nullptr;
  }
  template <class C>
  static engine::Transform* TransformOf(const engine::Ref<C>& ref) {
    return TransformOf(static_cast<const engine::Component*>(ref.Get()));
  }
  /// The yaw part of the look rotation from `from` toward `target`.
  static engine::Quat YawToward(engine::Vec3 from, engine::Vec3 target);
};

}  // namespace Tavik
