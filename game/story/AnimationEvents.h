#pragma once

#include <string>

#include "engine/reflect/EventList.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

/// One named animation event and what it fires.
struct AnimationEvents {
  std::string EventCallBack;
  engine::reflect::EventList OnEventCallBack;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
