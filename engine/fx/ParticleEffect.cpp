/*
 * Simulates particles on the CPU: emits them, moves and ages them, and removes them when their
 * life is over. OnEnable adds the effect to the FxSystem, and Simulate then does one step at a
 * time: first the existing particles, then new ones from the rate and the bursts, which all pass
 * through EmitOne. Two flags drive this. `m_emitting` says whether new particles are due, while
 * `m_playing` stays set after a one-shot cycle until the last particle is gone.
 */
#include "engine/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/fx/FxSystem.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

/// A uniform point inside the unit ball.
Vec3 InsideUnitBall() {
  // Draws points in the surrounding cube until one lies in the ball, which takes about two tries
  // on average. Scaling a random direction by a random length would crowd points at the centre.
  for (;;) {
    const Vec3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    if (math::SqrMagnitude(p) <= 1) return p;
  }
}

}  // namespace

// A one-shot effect that has finished emitting still counts as playing while particles remain, so
// it cannot be restarted until they die or Stop is called. Particles left from before are kept.
void ParticleEffect::PlayOne() {
  if (m_playing) return;
  m_playing = true;
  m_emitting = true;
  m_time = 0;
  m_rateCarry = 0;
}

void ParticleEffect::Play() {
  for (ParticleEffect* e : GetGameObject()->GetComponentsInChildren<ParticleEffect>()) e->PlayOne();
}

void ParticleEffect::Stop() {
  for (ParticleEffect* e : GetGameObject()->GetComponentsInChildren<ParticleEffect>(true)) {
    e->m_playing = false;
    e->m_emitting = false;
  }
}

// Leaves the playing state alone, so an effect that is emitting carries on.
void ParticleEffect::Clear() {
  for (ParticleEffect* e : GetGameObject()->GetComponentsInChildren<ParticleEffect>(true)) e->m_particles.clear();
}

void ParticleEffect::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne(nullptr, nullptr);
}

void ParticleEffect::Emit(Vec3 position, Vec3 rotationEuler) { EmitOne(&position, &rotationEuler); }

// Adds one particle, or none when maxParticles are already alive. `position` and `rotation` may be
// null; if given, they replace only those two values, and the velocity still comes from the shape.
void ParticleEffect::EmitOne(const Vec3* position, const Vec3* rotation) {
  if (static_cast<int>(m_particles.size()) >= maxParticles) return;
  Vec3 local(0), direction = math::kForward;
  switch (shape) {
    case ParticleShape::Point: break;
    case ParticleShape::Sphere: {
      local = InsideUnitBall() * shapeRadius;
      direction = math::Normalize(local);
      // A point exactly at the centre has no outward direction, so forward is used.
      if (direction == Vec3(0)) direction = math::kForward;
      break;
    }
    case ParticleShape::Cone: {
      const float u = Random::Value();
      const float turn = Random::Range(0.0f, 360.0f) * kDegToRad;
      // Half the radius encloses a quarter of the area, and u = 0.25 gives r = 0.5. With
      // shapeAngle 25 such a particle leaves at 12.5 degrees from forward.
      const float r = std::sqrt(u);  // uniform over the disc
      local = Vec3(std::cos(turn), std::sin(turn), 0) * (r * shapeRadius);
      const float spread = shapeAngle * r * kDegToRad;  // wider at the rim, as a cone's surface
      direction = Vec3(std::sin(spread) * std::cos(turn), std::sin(spread) * std::sin(turn), std::cos(spread));
      break;
    }
  }
  Particle p;
  const float speed = startSpeed.Draw();
  p.lifetime = startLifetime.Draw();
  p.startSize = p.size = startSize.Draw();
  p.color = startColor;
  const Transform& t = *GetTransform();
  if (simulationSpace == SimulationSpace::World) {
    p.position = t.TransformPoint(local);
    p.velocity = t.TransformDirection(direction) * speed;
  } else {
    p.position = local;
    p.velocity = direction * speed;
  }
  if (position) p.position = *position;
  if (rotation) p.rotation = *rotation;
  m_particles.push_back(p);
}

// The range includes `from` but not `to`, so a burst on the border of two steps fires once.
void ParticleEffect::FireBursts(float from, float to) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
}

Vec3 ParticleEffect::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::Local ? GetTransform()->TransformPoint(p.position) : p.position;
}

void ParticleEffect::Simulate(float dt) {
  Vec3 gravity(0, -kGravity * gravityModifier, 0);
  // Turned into local space so that particles still fall straight down in the world when the
  // object is rotated.
  if (simulationSpace == SimulationSpace::Local) gravity = GetTransform()->InverseTransformDirection(gravity);
  for (Particle& p : m_particles) {
    p.age += dt;
    // Velocity is updated before position, so gravity already affects this step's movement.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // A lifetime of 0 counts as fully aged, which avoids dividing by zero; the particle is removed
    // below.
    const float f = p.lifetime > 0 ? std::min(p.age / p.lifetime, 1.0f) : 1.0f;
    // With startSize 2, endSize 0.5 and half the life gone, the size is 2 * (1 - 0.5 * 0.5) = 1.5.
    p.size = p.startSize * (1 + (endSize - 1) * f);
    p.color = math::LerpColor(startColor, endColor, f);
  }
  m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                   [](const Particle& p) { return p.age >= p.lifetime; }),
                    m_particles.end());

  // Emission comes after the movement, so new particles start at age 0 and are first moved in the
  // next step.
  if (m_emitting) {
    // The fraction is carried over so that low rates work at short steps. At 10 per second and dt
    // 0.016 each step owes 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
    m_rateCarry += static_cast<double>(emissionRate) * dt;
    const int owed = static_cast<int>(std::floor(m_rateCarry));
    m_rateCarry -= owed;
    Emit(owed);
    float from = m_time, to = m_time + dt;
    // Runs once per cycle touched by this step. With duration 5, m_time 4.9 and dt 0.2, it fires
    // bursts in [4.9, 5), then in [0, 0.1), and leaves m_time at about 0.1. A duration of 0 or
    // less exits at once, as subtracting it would never end the loop.
    for (;;) {
      FireBursts(from, std::min(to, duration));
      if (to < duration || duration <= 0) {
        m_time = to;
        break;
      }
      if (!looping) {
        m_emitting = false;
        m_time = duration;
        break;
      }
      to -= duration;  // next cycle
      from = 0;
    }
  }
  if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

void ParticleEffect::OnEnable() {
  FxSystem::Current().Add(*this);
  if (playOnAwake) PlayOne();
}

void ParticleEffect::OnDisable() {
  // The system may already be gone, in which case there is nothing to leave.
  if (FxSystem* fx = FxSystem::CurrentOrNull()) fx->Remove(*this);
  // A switched-off effect starts afresh when it comes back, as if new.
  m_playing = false;
  m_emitting = false;
  m_particles.clear();
}

void RegisterParticleEnums(reflect::Registry& r) {
  r.Enum<ParticleShape>("engine::ParticleShape")
      .Value("Point", ParticleShape::Point)
      .Value("Sphere", ParticleShape::Sphere)
      .Value("Cone", ParticleShape::Cone);
  r.Enum<SimulationSpace>("engine::SimulationSpace")
      .Value("Local", SimulationSpace::Local)
      .Value("World", SimulationSpace::World);
}

void ParticleBurst::Register(reflect::Registry& r) {
  r.Record<ParticleBurst>("engine::ParticleBurst").Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

// The cast on Emit selects the overload taking a count, because the bare name would be ambiguous.
void ParticleEffect::Register(reflect::Registry& r) {
  r.Component<ParticleEffect>("engine::ParticleEffect")
      .Field("duration", &ParticleEffect::duration)
      .Field("looping", &ParticleEffect::looping)
      .Field("playOnAwake", &ParticleEffect::playOnAwake)
      .Field("startLifetime", &ParticleEffect::startLifetime)
      .Field("startSpeed", &ParticleEffect::startSpeed)
      .Field("startSize", &ParticleEffect::startSize)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("endColor", &ParticleEffect::endColor)
      .Field("endSize", &ParticleEffect::endSize)
      .Field("gravityModifier", &ParticleEffect::gravityModifier)
      .Field("emissionRate", &ParticleEffect::emissionRate)
      .Field("bursts", &ParticleEffect::bursts)
      .Field("maxParticles", &ParticleEffect::maxParticles)
      .Field("shape", &ParticleEffect::shape)
      .Field("shapeAngle", &ParticleEffect::shapeAngle)
      .Field("shapeRadius", &ParticleEffect::shapeRadius)
      .Field("simulationSpace", &ParticleEffect::simulationSpace)
      .Method("Play", &ParticleEffect::Play)
      .Method("Stop", &ParticleEffect::Stop)
      .Method("Clear", &ParticleEffect::Clear)
      .Method("Emit", static_cast<void (ParticleEffect::*)(int)>(&ParticleEffect::Emit));
}

}  // namespace engine
