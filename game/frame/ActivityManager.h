#pragma once
// The levels of one environment: switches on the activity of the stored current level, and is the entry
// point through which mini-games and level scripts report success or failure and move the stored
// progress on.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/frame/Activity.h"
#include "game/frame/ActivityData.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class ActivityManager final : public engine::Behaviour {
 public:
  /// The environment's manager, unchanged (no search).
  static ActivityManager* Instance();

  engine::Ref<engine::Image> BakingImg;
  std::vector<ActivityData> Activity;
  engine::Ref<Tavik::Activity> currentActivity;

  void Init();
  void NextActivity();
  void CurrentActivityComplete();
  void CurrentActivityFailed();
  void Next();
  void NexActivityUnlock();
  void timescale(float t);
  void PlayerImageON();
  void PlayerImageOff();
  void BakingTIme();

  void Awake() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine Baking();
  void ShowPlayerHealth(bool show);
};

}  // namespace Tavik
