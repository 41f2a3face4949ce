#pragma once
// Beside a virtual camera: each time it is enabled, points the camera at the player's model (follow,
// look-at or both) as soon as the frame exists, so a shot switched on later frames the current player.

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CameraTargetSetPlayer final : public engine::Behaviour {
 public:
  bool SetFollow = true;
  bool SetLookAt = true;

  void OnEnable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine TargetPlayer();
};

}  // namespace Tavik
