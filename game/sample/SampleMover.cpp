/*
 * Polls an axis and a button every frame, moving the object by the one and firing an event list on
 * the other.
 */
#include "game/sample/SampleMover.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"

namespace game {

void SampleMover::Update() {
  const float x = engine::Input::GetAxis(axis);
  // Scaling by the frame time keeps the speed independent of frame rate: axis 1, speed 2 and a
  // 0.02 second frame move 0.04 units.
  if (x != 0) GetTransform()->Translate({x * speed * engine::Time::DeltaTime(), 0, 0}, true);
  if (engine::Input::GetButtonDown(button)) {
    engine::Log::Info(button + " pressed");
    onButton.Invoke();
  }
}

void SampleMover::Register(engine::reflect::Registry& r) {
  r.Component<SampleMover>("SampleMover")
      .Field("speed", &SampleMover::speed)
      .Field("axis", &SampleMover::axis)
      .Field("button", &SampleMover::button)
      .Field("onButton", &SampleMover::onButton);
}

}  // namespace game
