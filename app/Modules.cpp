#include "app/Modules.h"

#include "app/Autoplay.h"
#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/Runtime.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/PostProcessing.h"
#include "engine/ik/IkTypes.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/nav/NavRegistration.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/WorldPicker.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/ServicesRegistration.h"
#include "engine/scene/Template.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TapObject.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"

namespace oak {

void RegisterAllTypes(engine::reflect::Registry& registry) {
  engine::reflect::RegisterCoreTypes(registry);
  engine::Template::RegisterKind();
  engine::RegisterInputTypes(registry);
  engine::RegisterUiTypes(registry);
  engine::RegisterTweenTypes(registry);
  engine::RegisterAudioTypes(registry);
  engine::RegisterFxTypes(registry);
  engine::RegisterPhysicsTypes(registry);
  engine::RegisterNavTypes(registry);
  engine::RegisterAnimTypes(registry);
  engine::RegisterIkTypes(registry);
  engine::RegisterCameraTypes(registry);
  engine::RegisterRenderTypes(registry);
  engine::RegisterServiceTypes(registry);
  engine::RegisterTimelineTypes(registry);
  game::RegisterGameTypes(registry);
  // The autoplay driver taps interface objects where a player would: at the centre of their rectangle.
  AutoplayDriver::SetInterfaceTapper([](engine::GameObject& go) { return engine::TapObject(go); });
}

void InstallSubsystems(engine::Runtime& runtime) {
  // The subsystems of `runtime` (the current one), made in the order their hooks run.
  engine::InputSystem::Current();
  engine::EventSystem::Current();
  // Taps that miss the interface land on the collider under them, seen from the main camera.
  engine::EventSystem::SetWorldPicker(engine::PickWorldObject);
  engine::AdNetwork::Install(runtime);
  engine::PhysicsSystem::Current();
  engine::NavSystem::Current();
  engine::TweenSystem::Current();
  engine::AudioSystem::Current();
  engine::FxSystem::Current();
  // Timelines write their poses before the animators run.
  engine::TimelineSystem::Install(runtime);
  engine::AnimSystem::Current();
  engine::CameraSystem::Install(runtime);
  // The look of the volumes at the camera, once the brains have placed it.
  engine::PostProcessing::Install(runtime).SetEyeSource([](engine::Vec3& eye) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    eye = camera->GetTransform()->GetPosition();
    return true;
  });
  engine::Assets::Current();
  // Last: scene loads asked for during a frame happen after everything else of that frame.
  engine::SceneManager::Current();
}

}  // namespace oak
