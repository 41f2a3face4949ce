#pragma once
// The swimming ability (ability file { "type": "Swiming" }); so far it only reports each move.

#include "game/player/CharacterAbility.h"

namespace engine::reflect {
class Registry;
}

class Swiming final : public CharacterAbility {
 public:
  /// Logs "Swiming".
  void Move() override;

  /// Lets ability files name "Swiming".
  static void Register(engine::reflect::Registry& r);
};
