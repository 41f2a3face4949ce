/*
 * Works out how far a clip's playable is through its clip, from asset time.
 */
#include "engine/timeline/Playable.h"

#include <algorithm>

#include "engine/timeline/TimelineClip.h"

namespace engine {

double Playable::Progress() const {
  if (!m_clip || !(m_clip->duration > 0)) return 0;
  // With clipIn 2, duration 4 and timeScale 0.5, a time of 3 gives (3 - 2) / 2 = 0.5.
  return std::clamp((m_time - m_clip->clipIn) / (m_clip->duration * m_clip->timeScale), 0.0, 1.0);
}

}  // namespace engine
