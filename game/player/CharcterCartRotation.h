#pragma once
// A character carried by a moving, turning vehicle keeps the world orientation it had at start: each
// frame its world rotation is set back to the one recorded then. The start position is recorded as
// well but not applied, so the vehicle still carries the character along.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::reflect {
class Registry;
}

class CharcterCartRotation final : public engine::Behaviour {
 public:
  engine::Vec3 pos{0};                     ///< world position at start
  engine::Quat Rot = engine::math::Identity();  ///< world rotation at start

  void Start() override;
  void Update() override;

  static void Register(engine::reflect::Registry& r);
};
