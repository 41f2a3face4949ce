#pragma once
// A track of markers only: each marker played over is sent to the SignalReceiver bound to the track
// (markers on other tracks go to their own bound object's receiver).

#include "engine/timeline/TrackAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

class SignalTrack final : public TrackAsset {
 public:
  static void Register(reflect::Registry& r);
};

}  // namespace engine
