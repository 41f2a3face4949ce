#pragma once
// On a scene object that is on exactly while its cutscene runs (the cutscene player's own object, say):
// switching it on starts cutscene mode, switching it off ends it. At the start the cutscene's cameras
// show, the controls catch touches, the listed characters and the player are handed to the cutscene,
// the skip button shows if the cutscene allows it, the player's mesh is hidden and OnTimelineStart runs;
// the end undoes it all in its own order and runs OnTimelineEnd (unless the cutscene's scene is going
// away). Both are logged ("<object> Cutscene Start", "<object> Cutscene End").

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

class TimelineHandler;

namespace Tavik {

class TimelineEvents final : public engine::Behaviour {
 public:
  bool SkipAble = false;
  engine::Ref<engine::GameObject> Cameras;
  std::vector<engine::Ref<TimelineHandler>> OtherCharacters;
  engine::reflect::EventList OnTimelineStart;
  engine::reflect::EventList OnTimelineEnd;
  /// No behaviour depends on it: the player's mesh is hidden either way.
  bool ActivePlayer = false;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  /// Whether the controls caught touches before the cutscene, given back at its end.
  bool m_ControlsBlocked = true;
};

}  // namespace Tavik
