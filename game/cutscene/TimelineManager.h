#pragma once
// The gameplay scene's cutscene switch: starts a cutscene's player, offers the skip button while a
// cutscene allows it and jumps a skipped cutscene to its last tenth of a second, and puts the game into
// and out of cutscene mode (no player control, the controls faded out, the player's look-at IK and
// character hand-over, the camera brain's smart timing). Its accessor does not search: it must exist
// before the first cutscene.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ik/LookAtIK.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"

namespace engine::reflect {
class Registry;
}

class TimelineHandler;

namespace Tavik {

class TimelineManager final : public engine::Behaviour {
 public:
  /// The stored instance (no search).
  static TimelineManager* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::Button> SkipButton;
  /// The cutscene playing or last played.
  engine::Ref<engine::PlayableDirector> playableDirector;
  /// True from a cutscene's start to its end.
  bool IsTimelinePlaying = false;
  engine::Ref<TimelineHandler> Player;
  engine::Ref<engine::LookAtIK> LIK;

  void Init();
  /// Shows or hides the skip button's object.
  void SkipButtonHandler(bool skiable);
  /// Into (true) or out of cutscene mode.
  void isTimeLine(bool status);
  /// Switches the cutscene player's object on, plays it, and makes SkipCutscene the skip button's one
  /// run-time listener.
  void PlayFromTimelines(engine::PlayableDirector* m_Director);
  /// Jumps the playing cutscene to 0.1 s before its end; it plays that last tenth and ends as it would.
  void SkipCutscene();

  void Awake() override;
  void Start() override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
