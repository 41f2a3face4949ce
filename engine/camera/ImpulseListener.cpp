/*
 * Samples the running impulses at a position for the current scaled time and multiplies them by
 * the gain; without a camera system the offset is zero, and none is created.
 */
#include "engine/camera/ImpulseListener.h"

#include "engine/camera/CameraSystem.h"
#include "engine/reflect/Registry.h"

namespace engine {

Vec3 ImpulseListener::Offset(Vec3 position) const {
  const CameraSystem* system = CameraSystem::CurrentOrNull();
  return system ? system->ImpulseAt(position, channelMask, CameraSystem::Now()) * gain : Vec3(0);
}

void ImpulseListener::Register(reflect::Registry& r) {
  r.Component<ImpulseListener>("engine::ImpulseListener")
      .Field("gain", &ImpulseListener::gain)
      .Field("channelMask", &ImpulseListener::channelMask);
}

}  // namespace engine
