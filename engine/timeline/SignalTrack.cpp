/*
 * Registers the marker track's type and its track kind, with no clip class.
 */
#include "engine/timeline/SignalTrack.h"

#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {

void SignalTrack::Register(reflect::Registry& r) {
  r.Record<SignalTrack>("engine::SignalTrack");
  TrackKinds::Register<SignalTrack>();
}

}  // namespace engine
