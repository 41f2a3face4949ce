/*
 * Gathers the registration of the camera module's types in one function, so that a single call
 * fills the registry.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraAxis.h"
#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/CameraUpdateMethod.h"
#include "engine/camera/DollyCart.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/LensSettings.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/camera/VirtualCameraBase.h"

namespace engine {

void RegisterCameraTypes(reflect::Registry& registry) {
  Camera::Register(registry);
  RegisterCameraUpdateMethod(registry);
  CameraBlendDefinition::Register(registry);
  LensSettings::Register(registry);
  // The axis and orbit records go in ahead of FreeLookCamera, which has fields of both types.
  CameraAxis::Register(registry);
  CameraOrbit::Register(registry);
  // The base goes in before FreeLookCamera, which names it as its base when it registers.
  VirtualCameraBase::Register(registry);
  VirtualCamera::Register(registry);
  FreeLookCamera::Register(registry);
  ImpulseSource::Register(registry);
  ImpulseListener::Register(registry);
  // The member record precedes the group, whose targets field is a list of it.
  CameraTargetGroupMember::Register(registry);
  CameraTargetGroup::Register(registry);
  DollyPath::Register(registry);
  DollyCart::Register(registry);
  CameraBrain::Register(registry);
}

}  // namespace engine
