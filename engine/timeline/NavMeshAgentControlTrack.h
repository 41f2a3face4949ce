#pragma once
// Sends a NavMeshAgent (the track's binding) on its way: as the time enters a clip, the agent is given the
// clip's destination, the position of the transform `destination` names in the director's references,
// or `position` when it names nothing. The agent walks there itself, clip or no clip.

#include <string>

#include "engine/core/Math.h"
#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

class NavMeshAgentControlTrack final : public TrackAsset {
 public:
  static void Register(reflect::Registry& r);
};

class NavMeshAgentControlAsset final : public ClipAsset {
 public:
  std::string destination;
  Vec3 position{0};

  std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const override;
  static void Register(reflect::Registry& r);
};

}  // namespace engine
