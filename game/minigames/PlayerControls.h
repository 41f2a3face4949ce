#pragma once
// A skill game played with its own buttons keeps the character where the level put it: the level's
// event lists reach the frame's SetControlls and SetPlayerPosition through these forwards. With its
// controls off the character stands and no longer answers the stick, the keys or the camera's turn (the
// level hides the movement controls themselves with level6Handler); placing it again brings it back to
// its spot after a move that carried it off (the kick's run-up).

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

class PlayerControls final : public engine::Behaviour {
 public:
  void SetControlls(bool value);
  void SetPlayerPosition(engine::Transform* t);

  static void Register(engine::reflect::Registry& r);
};
