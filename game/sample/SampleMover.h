#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"

namespace game {

/// Moves its object along x by the "Horizontal" axis at `speed` units a second, and fires `onButton` when
/// the named button goes down.
class SampleMover final : public engine::Behaviour {
 public:
  float speed = 2;
  std::string axis = "Horizontal";
  std::string button = "Jump";
  engine::reflect::EventList onButton;

  void Update() override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace game
