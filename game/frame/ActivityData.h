#pragma once

#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}
namespace Tavik {
class Activity;
}

/// One level an environment can play: the level index that selects it and its activity.
struct ActivityData {
  int LevelIndex = 0;
  engine::Ref<Tavik::Activity> m_Activity;

  static void Register(engine::reflect::Registry& r);
};
