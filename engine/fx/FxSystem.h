#pragma once
// Steps the particle effects of enabled components once a frame in the animation pass, in scaled time,
// in the order they were enabled.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace engine {

class ParticleEffect;

class FxSystem final : public Subsystem {
 public:
  /// The effects system of the current Runtime (made on first use; the app adds it up front).
  static FxSystem& Current();
  static FxSystem* CurrentOrNull();

  void Add(const ParticleEffect& effect);
  void Remove(const ParticleEffect& effect);

  void AnimationPass(float dt) override;

 private:
  std::vector<ObjectId> m_effects;
};

}  // namespace engine
