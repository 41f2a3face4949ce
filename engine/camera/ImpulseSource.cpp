/*
 * Copies a source's settings into an ImpulseEvent and hands it to the camera system, which later
 * sums OffsetAt over its events. The offset depends only on the event, the position and the time,
 * so changing the source afterwards does not alter a shake already running.
 */
#include "engine/camera/ImpulseSource.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
}  // namespace

float ImpulseEvent::ShapeAt(ImpulseShape shape, float progress) {
  const float u = math::Clamp01(progress);
  switch (shape) {
    case ImpulseShape::Bump: return std::sin(kPi * u);
    case ImpulseShape::Recoil: {
      // Out in the first tenth, back over the rest on a quadratic ease.
      constexpr float kKick = 0.1f;
      // The rise reaches 1 at u = 0.1, where the return also starts from 1, so the two parts join
      // without a jump. At u = 0.55 back is 0.5 and the result 0.25.
      if (u < kKick) return std::sin(0.5f * kPi * u / kKick);
      const float back = 1 - (u - kKick) / (1 - kKick);
      return back * back;
    }
    case ImpulseShape::Explosion: {
      const float fade = 1 - u;
      // Three full swings under a squared fade: halfway through, the swing is limited to 0.25.
      return std::sin(kTwoPi * 3 * u) * fade * fade;
    }
    // Six full swings inside a half sine, so the shake grows from zero and dies back to zero.
    case ImpulseShape::Rumble: return std::sin(kTwoPi * 6 * u) * std::sin(kPi * u);
  }
  return 0;
}

Vec3 ImpulseEvent::OffsetAt(Vec3 position, double time) const {
  // Also rejects a NaN duration, ahead of the division below.
  if (!(duration > 0)) return Vec3(0);
  const double elapsed = time - startTime;
  if (elapsed < 0 || elapsed + kTimeSlackSeconds >= duration) return Vec3(0);
  float strength = ShapeAt(shape, static_cast<float>(elapsed / duration));
  // Falls off linearly: with a distance of 20, a listener 5 m away gets 0.75 and one at 20 m or
  // beyond gets nothing. A distance of 0 or less means no falloff.
  if (dissipationDistance > 0) strength *= math::Clamp01(1 - math::Distance(position, origin) / dissipationDistance);
  return amplitude * strength;
}

void ImpulseSource::GenerateImpulse() { GenerateImpulseAt(GetTransform()->GetPosition(), amplitude); }

void ImpulseSource::GenerateImpulseWithForce(float force) {
  GenerateImpulseAt(GetTransform()->GetPosition(), amplitude * force);
}

void ImpulseSource::GenerateImpulseAt(Vec3 position, Vec3 amplitudeMetres) {
  ImpulseEvent e;
  // Stamped from the same clock that ImpulseListener and CameraPass read, so the elapsed times
  // agree.
  e.startTime = CameraSystem::Now();
  e.duration = duration;
  e.shape = shape;
  e.amplitude = amplitudeMetres;
  e.origin = position;
  e.dissipationDistance = dissipationDistance;
  e.channel = channel;
  CameraSystem::Current().AddImpulse(e);
}

void ImpulseSource::Register(reflect::Registry& r) {
  r.Enum<ImpulseShape>("engine::ImpulseShape")
      .Value("Bump", ImpulseShape::Bump)
      .Value("Recoil", ImpulseShape::Recoil)
      .Value("Explosion", ImpulseShape::Explosion)
      .Value("Rumble", ImpulseShape::Rumble);
  r.Component<ImpulseSource>("engine::ImpulseSource")
      .Field("shape", &ImpulseSource::shape)
      .Field("duration", &ImpulseSource::duration)
      .Field("amplitude", &ImpulseSource::amplitude)
      .Field("dissipationDistance", &ImpulseSource::dissipationDistance)
      .Field("channel", &ImpulseSource::channel)
      .Method("GenerateImpulse", &ImpulseSource::GenerateImpulse)
      .Method("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
}

}  // namespace engine
