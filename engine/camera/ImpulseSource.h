#pragma once
// Sends camera shakes: each GenerateImpulse starts one impulse of the configured shape at this object's
// position. Virtual cameras with an ImpulseListener on a matching channel turn every running impulse
// into an offset of their view (see ImpulseListener).

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace reflect {
class Registry;
}

/// How an impulse's strength runs over its duration (always 0 at the start and at the end).
enum class ImpulseShape {
  Bump,       ///< one push out and back
  Recoil,     ///< a sharp kick, then an easing return
  Explosion,  ///< a violent shake that dies away
  Rumble,     ///< an even tremor that swells and fades
};

/// One running impulse, as the camera system keeps it.
struct ImpulseEvent {
  double startTime = 0;  ///< scaled seconds
  float duration = 0.2f;
  ImpulseShape shape = ImpulseShape::Bump;
  Vec3 amplitude{0};     ///< metres at the strongest moment, and the direction of the push
  Vec3 origin{0};        ///< where it happened
  float dissipationDistance = 100;
  int channel = 1;

  /// The signed strength of the shape, -1..1, at `progress` 0..1 of the duration.
  static float ShapeAt(ImpulseShape shape, float progress);
  /// The offset it gives a listener at `position` at scaled time `time` (zero before and after it).
  Vec3 OffsetAt(Vec3 position, double time) const;
};

class ImpulseSource final : public Behaviour {
 public:
  ImpulseShape shape = ImpulseShape::Bump;
  float duration = 0.2f;          ///< seconds of scaled time
  Vec3 amplitude{0, -0.25f, 0};   ///< metres at the strongest moment
  /// Listeners this far away (metres) or farther feel nothing; nearer ones feel it fading linearly.
  float dissipationDistance = 100;
  /// Bits of the channels it sends on; a listener feels it when their masks share a bit.
  int channel = 1;

  /// One impulse with the configured shape, strength and place.
  void GenerateImpulse();
  /// As GenerateImpulse with the amplitude scaled by `force`.
  void GenerateImpulseWithForce(float force);
  /// One impulse with the configured shape and duration, at `position` with `amplitudeMetres`.
  void GenerateImpulseAt(Vec3 position, Vec3 amplitudeMetres);

  static void Register(reflect::Registry& r);
};

}  // namespace engine
