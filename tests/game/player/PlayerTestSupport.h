#pragma once
// Shared by the player tests: the game's fixture with the animation, IK, effects, light and camera
// types and the animation and camera passes added, and a small player built in code over a test floor
// (an animator graph with the motor's parameters and states, a body, a capsule and the motor).

#include <memory>
#include <string>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/CameraTypes.h"
#include "engine/fx/FxTypes.h"
#include "engine/ik/IkTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Assets.h"
#include "game/GameTypes.h"
#include "game/player/CharacterController.h"
#include "game/player/Grounder.h"

#include "tests/game/frame/FrameTestSupport.h"

namespace playertest {

using namespace engine;

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  if (math::Distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

/// The motor's animator interface: its parameters, an idle locomotion state and the states it fades to.
inline constexpr const char* kMotorController = R"({
  "parameters": [ { "name": "Walk", "type": "float" }, { "name": "Turn", "type": "float" },
                  { "name": "OnGround", "type": "bool", "default": true }, { "name": "CanMove", "type": "bool", "default": true },
                  { "name": "JumpHeight", "type": "float" }, { "name": "JumpForward", "type": "float" },
                  { "name": "AngleDeltaRad", "type": "float" }, { "name": "Jumping", "type": "bool" },
                  { "name": "Interacting", "type": "bool" } ],
  "layers": [ { "name": "Base", "default": "Locomotion", "states": [
    { "name": "Locomotion", "clip": "anim:Still" },
    { "name": "Jump", "clip": "anim:Still" },
    { "name": "Land", "clip": "anim:Still" },
    { "name": "RunLand", "clip": "anim:Still" } ] } ] })";

struct PlayerTest : gametest::GameTest {
  PlayerTest() {
    auto& registry = reflect::Registry::Global();
    RegisterAnimTypes(registry);
    RegisterIkTypes(registry);
    RegisterFxTypes(registry);
    RegisterRenderTypes(registry);
    RegisterCameraTypes(registry);
    game::RegisterGameTypes(registry);
    AnimSystem::Current();
    CameraSystem::Install(*rt);
    content.Write("anim/clips/Still.json", R"({ "length": 1, "loop": true, "tracks": [] })");
    content.Write("anim/controllers/Motor.json", kMotorController);
  }

  GameObject* Floor(Vec3 center = {0, -0.5f, 0}, Vec3 size = {40, 1, 40}) {
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetPosition(center);
    floor->AddComponent<BoxCollider>()->size = size;
    return floor;
  }

  /// Ground-check settings with `offsets` (three around the feet by default).
  static std::shared_ptr<Tavik::Grounder> MakeGrounder(std::vector<Vec3> offsets = {{0, 0, 0.12f}, {0.1f, 0, -0.08f},
                                                                                    {-0.1f, 0, -0.08f}}) {
    auto g = std::make_shared<Tavik::Grounder>();
    g->GroundCheckOffset = std::move(offsets);
    return g;
  }

  /// A character standing at `position` facing +z: animator (the motor graph), body, capsule above
  /// 0.25, a model child, the motor with fixed speeds (no root motion: the test graph has none).
  Tavik::CharacterController* Character(Vec3 position = {0, 0, 0}, std::shared_ptr<Tavik::Grounder> grounder = MakeGrounder()) {
    GameObject* go = GameObject::Create("Character");
    go->SetLayer(2);  // off the rays' "Default" layer
    go->GetTransform()->SetPosition(position);
    GameObject* model = GameObject::Create("Model");
    model->GetTransform()->SetParent(go->GetTransform(), false);
    auto* modelAnimator = model->AddComponent<Animator>();
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(Assets::Current().Get<AnimatorController>("Motor"));
    go->AddComponent<Rigidbody>()->mass = 40;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0.8f, 0};
    capsule->radius = 0.25f;
    capsule->height = 1.1f;
    auto* motor = go->AddComponent<Tavik::CharacterController>();
    motor->m_Character = modelAnimator;
    motor->UseRootMotion = false;
    motor->m_Grounder = AssetRef<Tavik::Grounder>(std::move(grounder));
    motor->GroundMask = 1;
    motor->ForwardMask = 1;
    motor->ForwarCastHeight = 0.5f;
    motor->ForwarCastDistance = 0.45f;
    return motor;
  }
};

}  // namespace playertest
