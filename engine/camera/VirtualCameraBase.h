#pragma once
// A camera the brain can look through: a pose worked out every update from its targets, without
// drawing anything itself. The live one is the active, enabled virtual camera of highest priority (the
// most recently enabled among equals); the brain on the rendering camera shows it, blending when the live
// camera changes. Every active virtual camera keeps updating while another is live, so it is ready when
// it takes over. After each update the camera's own transform shows its pose (shakes left out).

#include <cstdint>

#include "engine/camera/CameraState.h"
#include "engine/camera/LensSettings.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

namespace reflect {
class Registry;
}

class VirtualCameraBase : public Behaviour {
 public:
  int priority = 10;
  /// What the camera moves with (its body) and what it points at (its aim); either may be empty.
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  LensSettings lens;

  /// The pose of the last update (shake included); valid once HasState().
  const CameraState& State() const { return m_state; }
  bool HasState() const { return m_hasState; }
  /// Advances the pose by `dt` seconds; a negative `dt` (or the first update after enabling) puts the
  /// camera straight where its targets want it, without damping.
  void UpdateCameraState(float dt);
  /// The next update jumps to the target pose, without damping.
  void InvalidateState() { m_hasState = false; }
  /// Bumps each time the camera is enabled; the higher wins among equal priorities.
  std::uint64_t ActivationSequence() const { return m_activation; }

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 protected:
  VirtualCameraBase() = default;
  /// The pose for this update without shake. `snap`: ignore damping (no previous pose, or asked for);
  /// otherwise PreviousPose() is where the camera was.
  virtual CameraState ComputeState(float dt, bool snap) = 0;
  /// The pose of the last update without shake, which damping starts from.
  const CameraState& PreviousPose() const { return m_pose; }

 private:
  friend class CameraSystem;
  CameraState m_pose;
  CameraState m_state;
  bool m_hasState = false;
  std::uint64_t m_activation = 0;
  // Update timing in the smart mode: the version of the target transform last seen, where it moved.
  std::uint64_t m_targetVersion = 0;
  bool m_movedInFixed = false;
  bool m_movedInFrame = false;
  bool m_fixedTimed = false;
};

}  // namespace engine
