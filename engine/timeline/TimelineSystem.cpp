/*
 * Keeps the playing directors as a list of object ids in the order they were added, and ticks each
 * of them in the animation pass. Ids are looked up again at every step, so a director that no
 * longer exists is dropped from the list instead of being followed.
 */
#include "engine/timeline/TimelineSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/timeline/PlayableDirector.h"

namespace engine {

TimelineSystem& TimelineSystem::Install(Runtime& runtime) {
  if (TimelineSystem* s = runtime.GetSubsystem<TimelineSystem>()) return *s;
  return *runtime.AddSubsystem(std::make_unique<TimelineSystem>());
}

TimelineSystem& TimelineSystem::Current() { return Install(Runtime::Current()); }

TimelineSystem* TimelineSystem::CurrentOrNull() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<TimelineSystem>() : nullptr;
}

void TimelineSystem::Add(const PlayableDirector& director) {
  // Adding a director twice keeps its first place and avoids two ticks a frame.
  if (std::find(m_directors.begin(), m_directors.end(), director.Id()) == m_directors.end())
    m_directors.push_back(director.Id());
}

void TimelineSystem::Remove(const PlayableDirector& director) {
  m_directors.erase(std::remove(m_directors.begin(), m_directors.end(), director.Id()), m_directors.end());
}

void TimelineSystem::AnimationPass(float dt) {
  // A snapshot: timelines start and stop other timelines (and themselves) from their event lists.
  m_walk = m_directors;
  const float unscaled = Time::UnscaledDeltaTime();
  // A director added during the walk first ticks on the next pass; one removed but still alive is
  // ticked once more in this one.
  for (ObjectId id : m_walk)
    if (auto* director = static_cast<PlayableDirector*>(Object::FromId(id)))
      director->Tick(dt, unscaled);
    else
      m_directors.erase(std::remove(m_directors.begin(), m_directors.end(), id), m_directors.end());
}

}  // namespace engine
