#pragma once
// The environment scene's facade: operations bound to the environment's own event lists (buttons,
// triggers, cutscene signals) that forward to the gameplay scene's interface.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class InstanceManager final : public engine::Behaviour {
 public:
  /// The environment's facade, unchanged (no search).
  static InstanceManager* Instance();

  /// The canvas carrying the buttons shown while the player has no control; handed to the interface
  /// when the environment has loaded.
  engine::Ref<engine::GameObject> TimelineCanvas;

  /// Shows the new objective and asks the guide line to lead to it; an empty hint clears the line.
  void ChangeHint(std::string str);
  /// The interface's focus switch, for the environment's scripted moments (actions): true takes control
  /// from the player and fades the controls out, false gives both back.
  void Focus(bool focus);
  void SkipLevel();
  void Pause();
  void SwitchPlayer(bool State);
  void LastLevel();
  void LoadScene(std::string str);
  void ShowAds() {}
  void ShowRewarded() {}

  void Awake() override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
