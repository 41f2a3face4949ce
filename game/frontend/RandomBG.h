#pragma once
// A loading-screen picture drawn at random from a list each time the screen is shown (the same one may
// come twice in a row).

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/AssetRef.h"
#include "engine/ui/Sprite.h"

namespace engine::reflect {
class Registry;
}

class RandomBG final : public engine::Behaviour {
 public:
  std::vector<engine::AssetRef<engine::Sprite>> LoadingBgs;

  void OnEnable() override;

  static void Register(engine::reflect::Registry& r);
};
