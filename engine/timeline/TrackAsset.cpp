/*
 * Gives a track an inert default mixer and derives its length from the latest clip end or marker,
 * 0 when empty.
 */
#include "engine/timeline/TrackAsset.h"

#include <algorithm>

namespace engine {

std::unique_ptr<PlayableBehaviour> TrackAsset::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<PlayableBehaviour>();
}

double TrackAsset::End() const {
  double end = 0;
  for (const TimelineClip& c : clips) end = std::max(end, c.End());
  for (const TimelineMarker& m : markers) end = std::max(end, m.time);
  return end;
}

}  // namespace engine
