#pragma once
// Covers the screen, holds, and uncovers it, on the scene's Fading cover.

#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class FadeCall final : public engine::Behaviour {
 public:
  float Speed = 1;  ///< alpha per second, for both halves
  float wait = 1;

  /// Cover, hold `t` seconds, uncover. Give `t` of at least 1 / Speed, so that the cover has finished
  /// before the uncover starts (both would otherwise move the alpha every frame).
  void Fade(float t);

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine CoverHoldUncover(float hold);
};

}  // namespace Tavik
