/*
 * Runs a virtual camera's update: ComputeState gives the bare pose, which goes to the transform
 * and is kept for damping, while the published state adds the listener's shake. Enabling registers
 * with the camera system and disabling leaves it.
 */
#include "engine/camera/VirtualCameraBase.h"

#include "engine/camera/CameraSystem.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace engine {

void VirtualCameraBase::UpdateCameraState(float dt) {
  // A negative dt is just a request to snap, so ComputeState gets 0 instead.
  const bool snap = !m_hasState || dt < 0;
  m_pose = ComputeState(snap ? 0.0f : dt, snap);
  GetTransform()->SetPositionAndRotation(m_pose.position, m_pose.rotation);
  // The shake goes on top of the output only: fed back into the pose, damping would smear it.
  m_state = m_pose;
  if (ImpulseListener* listener = GetGameObject()->GetComponent<ImpulseListener>();
      listener && listener->IsEnabled())
    m_state.position += listener->Offset(m_pose.position);
  m_hasState = true;
}

void VirtualCameraBase::OnEnable() {
  // Without this, a re-enabled camera would damp from the pose it had before it was disabled.
  m_hasState = false;
  CameraSystem::Current().Add(*this);
}

void VirtualCameraBase::OnDisable() {
  if (CameraSystem* system = CameraSystem::CurrentOrNull()) system->Remove(*this);
}

void VirtualCameraBase::Register(reflect::Registry& r) {
  r.AbstractComponent<VirtualCameraBase>("engine::VirtualCameraBase")
      .Field("priority", &VirtualCameraBase::priority)
      .Field("follow", &VirtualCameraBase::follow)
      .Field("lookAt", &VirtualCameraBase::lookAt)
      .Field("lens", &VirtualCameraBase::lens);
}

}  // namespace engine
