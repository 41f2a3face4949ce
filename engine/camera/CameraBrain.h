#pragma once
// Sits on the rendering camera and shows the live virtual camera through it: each update it writes the
// live camera's pose to this object's transform and its lens to the engine::Camera here, so the
// renderer draws through it. When the live camera changes it blends from what it showed to the new one
// with `defaultBlend` (a cut when that is a cut, or when nothing was shown before). A change during a
// blend starts a new blend from the running one, which goes on evaluating underneath.
//
// A timeline can force shots on the view (SetOverride): while an override is set the brain shows it
// instead, the normal choice and its blends going on underneath, so that the view goes back to them when
// the override is cleared.
//
// `updateMethod` says when the brain moves (see CameraUpdateMethod); the first active brain's setting
// also sets when the virtual cameras update. Without any live virtual camera the brain leaves the
// camera alone.

#include <memory>

#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraState.h"
#include "engine/camera/CameraUpdateMethod.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

namespace reflect {
class Registry;
}

class Camera;

class CameraBrain final : public Behaviour {
 public:
  CameraBrain();
  ~CameraBrain() override;

  CameraBlendDefinition defaultBlend{CameraBlendStyle::EaseInOut, 2};
  CameraUpdateMethod updateMethod = CameraUpdateMethod::LateUpdate;

  /// The virtual camera shown (blended to, during a blend), or nullptr.
  VirtualCameraBase* ActiveVirtualCamera() const { return m_active.Get(); }
  bool IsBlending() const { return m_blend != nullptr; }
  /// Weight of the camera being blended to, 0..1 (1 when not blending).
  float BlendWeight() const;
  /// What the brain wrote last (an override included); valid once HasOutput().
  const CameraState& CurrentState() const { return m_shown; }
  bool HasOutput() const { return m_hasOutput; }
  /// The engine::Camera on this object, or nullptr.
  Camera* OutputCamera() const;

  /// Shows `to` blended in by `weight` (0..1) over `from`, or over the normal view when `from` is empty,
  /// in place of the normal view, from the next update until ClearOverride. A timeline sets it every
  /// frame of a shot.
  void SetOverride(VirtualCameraBase* from, VirtualCameraBase* to, float weight);
  void ClearOverride();
  bool HasOverride() const { return m_override.active; }

  /// Picks the live camera, advances the blend by `dt` seconds and writes the view. The camera system
  /// calls it at the brain's timing, after the virtual cameras have updated.
  void ManualUpdate(float dt);

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 private:
  struct Blend;
  struct Source;
  static CameraState Evaluate(Source& source);
  static int Depth(const Blend& blend);
  static void Advance(Blend& blend, float dt);

  struct Override {
    Ref<VirtualCameraBase> from, to;
    float weight = 1;
    bool active = false;
  };
  void Show(const CameraState& state);

  Ref<VirtualCameraBase> m_active;
  std::unique_ptr<Blend> m_blend;
  CameraState m_output;  ///< the normal view (what blends start from)
  CameraState m_shown;   ///< what was written: the normal view or the override
  bool m_hasOutput = false;
  Override m_override;
};

}  // namespace engine
