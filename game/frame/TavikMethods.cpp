/*
 * Computes poses, yaw rotations and exponential smoothing from the arguments alone, except for the
 * smooth LookAt, which also reads the frame's delta time.
 */
#include "game/frame/TavikMethods.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Tavik {

void TavikMethods::Align(engine::Transform& target, const engine::Transform& AlighTo) {
  target.SetPositionAndRotation(AlighTo.GetPosition(), AlighTo.GetRotation());
}

namespace {
// The share of the remaining gap closed in dt: speed 2 over 0.5 s gives 1 - e^-1, about 0.63. A
// negative speed would give a negative share, which the clamp turns into 0.
float DampFactor(float speed, float dt) { return engine::math::Clamp01(1.0f - std::exp(-speed * dt)); }
}  // namespace

float TavikMethods::Damp(float source, float target, float speed, float dt) {
  return source + (target - source) * DampFactor(speed, dt);
}

engine::Vec3 TavikMethods::Damp(engine::Vec3 source, engine::Vec3 target, float speed, float dt) {
  return source + (target - source) * DampFactor(speed, dt);
}

engine::Quat TavikMethods::YawToward(engine::Vec3 from, engine::Vec3 target) {
  const engine::Quat q = engine::math::LookRotation(target - from, engine::math::kUp);
  // Only the rotation about y survives: (x = 0, y, z = 0, w), normalised.
  return glm::normalize(engine::Quat(q.w, 0, q.y, 0));
}

void TavikMethods::LookAt(engine::Vec3 target, engine::Transform& t) {
  t.SetRotation(YawToward(t.GetPosition(), target));
}

void TavikMethods::LookAt(engine::Vec3 target, engine::Transform& t, float Smoothness) {
  // With Smoothness 0 this is 0 and the rotation stays as it is.
  const float k = 1.0f - std::exp(-Smoothness * engine::Time::DeltaTime());
  t.SetRotation(engine::math::Slerp(t.GetRotation(), YawToward(t.GetPosition(), target), k));
}

}  // namespace Tavik
