#pragma once
// One caption: its text, colour and size, and an optional background picture.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/AssetRef.h"
#include "engine/timeline/Playable.h"
#include "engine/ui/Sprite.h"

namespace engine::reflect {
class Registry;
}

class SubtitleBehaviour final : public engine::PlayableBehaviour {
 public:
  engine::Color color{1, 1, 1, 1};
  int fontSize = 14;
  std::string text;
  engine::AssetRef<engine::Sprite> Background;

  static void Register(engine::reflect::Registry& r);
};
