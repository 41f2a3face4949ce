#pragma once
// The virtual cameras of the running game: which ones are active and in what order they were enabled,
// the brains that show them, target groups, and the running impulses. Its hooks move everything at the
// timing of the first active brain (see CameraUpdateMethod): in each fixed step after the physics
// (FixedUpdate, and the smart mode's physics-moved cameras) and in the frame's camera pass, after
// LateUpdate. Each pass moves the target groups first, then every active virtual camera, then the
// brains. Install it after the physics so that its fixed step follows the bodies' step.

#include <cstdint>
#include <vector>

#include "engine/camera/CameraUpdateMethod.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace engine {

class CameraBrain;
class CameraTargetGroup;
class Runtime;
class VirtualCameraBase;

class CameraSystem final : public Subsystem {
 public:
  /// Adds the camera system to `runtime` unless it has one. The app installs it after the physics.
  static CameraSystem& Install(Runtime& runtime);
  /// The current runtime's camera system, added the first time it is asked for.
  static CameraSystem& Current();
  static CameraSystem* CurrentOrNull();
  /// The clock impulses run on: scaled seconds since start.
  static double Now();

  void Add(VirtualCameraBase& camera);  ///< also stamps its activation sequence
  void Remove(VirtualCameraBase& camera);
  void Add(CameraBrain& brain);
  void Remove(CameraBrain& brain);
  void Add(CameraTargetGroup& group);
  void Remove(CameraTargetGroup& group);

  /// The active, enabled virtual camera of highest priority, the most recently enabled among equals.
  VirtualCameraBase* LiveCamera() const;
  /// Active virtual cameras in the order they were enabled.
  std::vector<VirtualCameraBase*> ActiveCameras() const;
  /// The update timing in force: the first active brain's (LateUpdate without a brain).
  CameraUpdateMethod Timing() const;

  void AddImpulse(const ImpulseEvent& impulse);
  /// Sum of the running impulses on the channels `channelMask` at `position`, scaled time `time`.
  Vec3 ImpulseAt(Vec3 position, int channelMask, double time) const;
  int RunningImpulseCount() const { return static_cast<int>(m_impulses.size()); }

  void FixedStep(float dt) override;
  void CameraPass(float dt) override;

 private:
  void UpdateGroups();
  void NoteTargetMoves(bool inFixedStep);
  void UpdateCamerasInFrame(float dt, bool smart);
  /// The brains whose own timing is the fixed step (or the frame).
  void UpdateBrains(float dt, bool inFixedStep);

  std::vector<ObjectId> m_cameras;  ///< enable order
  std::vector<ObjectId> m_brains;
  std::vector<ObjectId> m_groups;
  std::vector<ObjectId> m_walk;     ///< reused snapshot
  std::vector<ImpulseEvent> m_impulses;
  std::uint64_t m_activations = 0;
};

}  // namespace engine
