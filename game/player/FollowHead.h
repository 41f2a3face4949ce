#pragma once
// Keeps this object on another object: each frame its local position and rotation become the followed
// object's world position and rotation, so under a parent the followed pose is read in that parent's
// space (a head-mounted prop under a rig that carries its own offset).

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

class FollowHead final : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> ObjectToFollow;

  void Update() override;

  static void Register(engine::reflect::Registry& r);
};
