#pragma once
// A particle effect simulated on the CPU in scaled time, once a frame after Update (the animation pass).
// Playing emits `emissionRate` particles a second and the bursts of each cycle of `duration` seconds; a
// looping effect repeats its cycle, any other stops emitting after one and stops playing once its last
// particle has died. Emit adds particles whether or not it plays. Play and Stop reach the effects on
// child objects too. Particles start at the shape (at the object, pointing along its forward axis)
// with a lifetime, speed, size and colour, fall with gravity × gravityModifier, and blend to endColor
// and startSize × endSize over their life. All randomness comes from engine::Random.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/fx/FloatRange.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class ParticleShape {
  Point,   ///< from the object's position, along its forward axis
  Sphere,  ///< from inside a sphere of shapeRadius, outwards
  Cone,    ///< from a disc of shapeRadius, spreading up to shapeAngle degrees from forward
};

enum class SimulationSpace {
  Local,  ///< particles move with the object
  World,  ///< particles stay where they were emitted
};

void RegisterParticleEnums(reflect::Registry& registry);

struct ParticleBurst {
  float time = 0;  ///< seconds into the cycle
  int count = 10;

  static void Register(reflect::Registry& registry);
};

struct Particle {
  Vec3 position{0};   ///< in the simulation space
  Vec3 velocity{0};   ///< units per second, in the simulation space
  Vec3 rotation{0};   ///< Euler degrees
  float startSize = 1;
  float size = 1;
  Color color;
  float age = 0;       ///< seconds
  float lifetime = 1;  ///< seconds
};

class ParticleEffect : public Behaviour {
 public:
  float duration = 5;  ///< seconds per cycle
  bool looping = true;
  bool playOnAwake = true;  ///< plays whenever the component is enabled
  FloatRange startLifetime{5};
  FloatRange startSpeed{5};
  FloatRange startSize{1};
  Color startColor;
  Color endColor;
  float endSize = 1;  ///< size at the end of life, as a factor of the start size
  float gravityModifier = 0;
  float emissionRate = 10;  ///< particles per second while playing
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;  ///< degrees, cone only
  float shapeRadius = 1;
  SimulationSpace simulationSpace = SimulationSpace::Local;

  /// Starts a cycle (this effect and those of its children). Already playing: nothing changes.
  void Play();
  /// Stops emitting; live particles live out their lives.
  void Stop();
  /// Removes every live particle (this effect and those of its children).
  void Clear();
  /// Emits `count` particles from the shape now.
  void Emit(int count);
  /// Emits one particle at `position` (in the simulation space) turned by `rotationEuler` degrees; its
  /// other properties as usual.
  void Emit(Vec3 position, Vec3 rotationEuler);
  bool IsPlaying() const { return m_playing; }
  /// Playing or with particles left.
  bool IsAlive() const { return m_playing || !m_particles.empty(); }
  int ParticleCount() const { return static_cast<int>(m_particles.size()); }
  /// The live particles, for drawing: valid until the next simulation step.
  const std::vector<Particle>& Particles() const { return m_particles; }
  /// World position of a particle (applies the object's transform in local space).
  Vec3 WorldPosition(const Particle& p) const;
  /// Seconds into the current cycle.
  float CycleTime() const { return m_time; }

  /// One step of `dt` seconds; called by the FxSystem.
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& registry);

 private:
  void PlayOne();
  void EmitOne(const Vec3* position, const Vec3* rotation);
  void FireBursts(float from, float to);

  std::vector<Particle> m_particles;
  float m_time = 0;
  double m_rateCarry = 0;  ///< fraction of a particle owed by the emission rate
  bool m_playing = false;
  bool m_emitting = false;
};

}  // namespace engine
