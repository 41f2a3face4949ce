#pragma once
// The frame of a gameplay scene: runs the framework components' one-time initialisation at its start
// and their per-frame and fixed-step work through its callback lists, and holds the references through
// which the rest of the game reaches the player character.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/frame/CallbackList.h"

#include "game/frame/AnimatorSeam.h"

// The player's input component comes from a module that is still being written. Until its header
// exists the frame leaves it out: SetControlls then has nothing to switch and says so in the log.
#if __has_include("game/player/ControllerInputManager.h")
#define OAK_FRAME_HAS_PLAYER_INPUT 1
#endif

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class ControllerInputManager;

class GameManager final : public engine::Behaviour {
 public:
  using PlayerAnimator = AnimatorComponent;
  using m_InitAll = CallbackList;
  using TickUpdate = CallbackList;
  using FixedTickUpdate = CallbackList;

  /// The scene's frame; searches the loaded scenes when none is stored.
  static GameManager* Instance();

  m_InitAll m_InitAllBehavior;
  TickUpdate m_TickUpdate;
  FixedTickUpdate m_FixedTickUpdate;
  engine::Ref<engine::Transform> PlayerLookAtTarget;
  engine::Ref<PlayerAnimator> Player;
  engine::Ref<engine::GameObject> PlayerMesh;
  engine::Ref<ControllerInputManager> Controller;

  /// The player's scene object (that of `Player`), or nullptr when it is not set.
  engine::GameObject* PlayerObject() const;

  void SetControlls(bool value);
  void SetPlayerPosition(engine::Transform* t);
  void TimeScale(float time);
  void ResetGame();
  void ShowAdds();
  void RewardedAds();
  void GoogleAnalytic(std::string str);
  /// GoogleAnalytic on the scene's frame (the same log line when there is none).
  static void Analytic(std::string text);

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void InitAllBehavior();
};

}  // namespace Tavik
