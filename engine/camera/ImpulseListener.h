#pragma once
// Beside a virtual camera: adds the running impulses on its channels to the camera's view (the shake),
// after the camera has worked out its pose. The shake never feeds back into the camera's damping.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace reflect {
class Registry;
}

class ImpulseListener final : public Behaviour {
 public:
  float gain = 1;
  /// Channels listened to (bits); -1 hears every channel.
  int channelMask = -1;

  /// The shake offset at `position` now (metres, world axes).
  Vec3 Offset(Vec3 position) const;

  static void Register(reflect::Registry& r);
};

}  // namespace engine
