#pragma once
// When the virtual cameras and the brains move. The numbers are fixed: scene data and the game's code
// store them as numbers.

namespace engine {

namespace reflect {
class Registry;
}

enum class CameraUpdateMethod {
  /// In every fixed step, after the physics, by the fixed step: in step with bodies the cameras follow.
  /// A frame without a fixed step leaves the view where it was.
  FixedUpdate = 0,
  /// Once a frame after LateUpdate, by the frame time.
  LateUpdate = 1,
  /// Each virtual camera moves when its target moves: in the fixed steps while the target moves only
  /// there (a body), once a frame otherwise. Blends and the view advance once a frame.
  SmartUpdate = 2,
};

/// Registers the enum as "engine::CameraUpdateMethod".
void RegisterCameraUpdateMethod(reflect::Registry& registry);

}  // namespace engine
