/*
 * Forwards one preset timing to the shared CameraManager, which writes it to its brain.
 */
#include "game/player/CameraUpdateChanger.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/player/CameraManager.h"

namespace Tavik {

// The manager is looked up on each call, so this component holds no reference to it; without one
// the timing is left alone and an error is logged.
void CameraUpdateChanger::ChangeCameraUpdateMode() {
  if (CameraManager* manager = CameraManager::Instance())
    manager->ChangeCameraUpdateMode(m_UpdateMethod);
  else
    engine::Log::Error("CameraUpdateChanger '" + GetName() + "': no CameraManager in the loaded scenes");
}

void CameraUpdateChanger::Register(engine::reflect::Registry& r) {
  r.Component<CameraUpdateChanger>("Tavik::CameraUpdateChanger")
      .Field("m_UpdateMethod", &CameraUpdateChanger::m_UpdateMethod)
      .Method("ChangeCameraUpdateMode", &CameraUpdateChanger::ChangeCameraUpdateMode);
}

}  // namespace Tavik
