#pragma once
// Fades a character's look-at solver in while the player stands still and the camera is off to the side
// or behind the character, and out while the player moves or the camera looks it in the face: the head
// follows where the camera looks, never back over the shoulder at it. Half a second for a full fade.

#include "engine/camera/Camera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ik/LookAtIK.h"
#include "engine/physics/Rigidbody.h"
#include "game/frame/IUpdateOptimizer.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class LookAtIKHandler final : public engine::Behaviour, public IUpdateOptimizer {
 public:
  engine::Ref<engine::Camera> camera;
  float viewAngle = 150;  ///< degrees, the full cone; half of it is the threshold
  engine::Ref<engine::LookAtIK> LIK;
  engine::Ref<engine::Rigidbody> m_RigidBody;
  bool look = false;
  float w = 0;

  void TickUpdate() override;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void Handler();
};

}  // namespace Tavik
