#pragma once
// Beside a camera target group: at start, puts the player's look-at point (the frame's
// PlayerLookAtTarget) into the group's second member; the first member and every weight and radius stay
// as the scene set them.

#include "engine/camera/CameraTargetGroup.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

class cameraTargetGroup final : public engine::Behaviour {
 public:
  engine::Ref<engine::CameraTargetGroup> TragetGroup;
  engine::Ref<engine::Transform> PlayerPoint;

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
