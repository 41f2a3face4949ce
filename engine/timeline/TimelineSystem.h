#pragma once
// Moves the playing directors on once a frame in the animation pass, in the order they started to
// play. Install it before the animation system, so that a timeline's poses are written before the
// animators run and its root motion before LateUpdate.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace engine {

class PlayableDirector;
class Runtime;

class TimelineSystem final : public Subsystem {
 public:
  /// Adds it to `runtime` unless it has one.
  static TimelineSystem& Install(Runtime& runtime);
  static TimelineSystem& Current();
  static TimelineSystem* CurrentOrNull();

  void Add(const PlayableDirector& director);
  void Remove(const PlayableDirector& director);

  void AnimationPass(float dt) override;

 private:
  std::vector<ObjectId> m_directors;
  std::vector<ObjectId> m_walk;
};

}  // namespace engine
