#pragma once
// Starts one cutscene: binds its "Player" track to the player's animated body and its "Camera" track to
// the camera brain (unless `SetPlayer` is off, when the asset plays with the bindings it has), then has
// the cutscene manager play it. Scene event lists call Play.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/timeline/PlayableDirector.h"

namespace engine::reflect {
class Registry;
}

class TimelineController final : public engine::Behaviour {
 public:
  static constexpr const char* kPlayerStream = "Player";
  static constexpr const char* kCameraStream = "Camera";

  bool SetPlayer = true;
  engine::Ref<engine::PlayableDirector> playableDirector;

  void Play();
  /// Binds the "Player" and "Camera" outputs; other outputs keep their bindings.
  void PlayerSet();

  static void Register(engine::reflect::Registry& r);
};
