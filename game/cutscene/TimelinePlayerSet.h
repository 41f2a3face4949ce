#pragma once
// On a cutscene camera: at its start aims the camera at the chosen character's target (one per
// selectable character, by the stored "Character"), as its look-at and/or follow target.

#include <vector>

#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

class TimelinePlayerSet final : public engine::Behaviour {
 public:
  engine::Ref<engine::VirtualCameraBase> Camera;
  std::vector<engine::Ref<engine::Transform>> Targets;
  bool LookAt = false;
  bool Follow = false;

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
