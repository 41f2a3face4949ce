#pragma once
// Applies a brain update timing set in scene data when a scene event calls it.

#include "engine/camera/CameraUpdateMethod.h"
#include "engine/core/Behaviour.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class CameraUpdateChanger final : public engine::Behaviour {
 public:
  engine::CameraUpdateMethod m_UpdateMethod = engine::CameraUpdateMethod::SmartUpdate;

  /// The camera manager's brain takes `m_UpdateMethod`.
  void ChangeCameraUpdateMode();

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
