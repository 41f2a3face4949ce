#pragma once
// Shared by the story and IK-driver tests: the player fixture with the navigation and guide-line types,
// an action graph (the "Action" flag, "None" and a few action states, one clip with an animation event),
// a small humanoid rig with the look-at and full-body solvers, and a frame whose Player is a given
// character.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/ik/LookAtIK.h"
#include "engine/nav/NavRegistration.h"
#include "engine/nav/NavSystem.h"
#include "engine/services/GuideLine.h"
#include "game/frame/GameManager.h"
#include "game/story/HumanoidBehavior.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace storytest {

using namespace engine;

/// The action layer of the characters: "None", looping "Wave" and "Sit" states, and "Pick", whose clip
/// raises ActionEvents("Pick") half a second in.
inline constexpr const char* kActionController = R"({
  "parameters": [ { "name": "Action", "type": "bool" } ],
  "layers": [
    { "name": "Base", "default": "Idle", "states": [ { "name": "Idle", "clip": "anim:Still" } ] },
    { "name": "Action", "weight": 1, "default": "None", "states": [
      { "name": "None" },
      { "name": "Wave", "clip": "anim:Still", "transitions": [ { "to": "None", "when": [["Action", false]], "duration": 0.25 } ] },
      { "name": "Sit", "clip": "anim:Still", "transitions": [ { "to": "None", "when": [["Action", false]], "duration": 0.25 } ] },
      { "name": "Pick", "clip": "anim:PickEvent" } ] } ] })";

struct StoryTest : playertest::PlayerTest {
  StoryTest() {
    auto& registry = reflect::Registry::Global();
    RegisterNavTypes(registry);
    RegisterServiceTypes(registry);
    NavSystem::Current();
    content.Write("anim/clips/PickEvent.json", R"({ "length": 1, "loop": false, "tracks": [],
      "events": [ { "time": 0.5, "function": "ActionEvents", "string": "Pick" } ] })");
    content.Write("anim/controllers/Actor.json", kActionController);
  }

  /// A humanoid at `position` facing +z: the action graph, a HumanoidBehavior, bones from the hips to
  /// both hands (each with a HandPoser) and the head, a look-at and a full-body solver.
  GameObject* Humanoid(const std::string& name, Vec3 position = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(position);
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(Assets::Current().Get<AnimatorController>("Actor"));
    Transform* hips = Bone("Hips", go->GetTransform(), {0, 0.9f, 0});
    Transform* spine = Bone("Spine", hips, {0, 0.1f, 0});
    Transform* chest = Bone("Chest", spine, {0, 0.15f, 0});
    Bone("Head", Bone("Neck", chest, {0, 0.2f, 0}), {0, 0.08f, 0});
    for (const char* side : {"Left", "Right"}) {
      const float x = side[0] == 'L' ? -0.15f : 0.15f;
      Transform* shoulder = Bone(std::string(side) + "Shoulder", chest, {x * 0.3f, 0.15f, 0});
      Transform* upper = Bone(std::string(side) + "UpperArm", shoulder, {x * 0.7f, 0, 0});
      Transform* hand = Bone(std::string(side) + "Hand", Bone(std::string(side) + "LowerArm", upper, {0, -0.25f, 0}),
                             {0, -0.22f, 0});
      hand->GetGameObject()->AddComponent<HandPoser>();
    }
    go->AddComponent<LookAtIK>();
    go->AddComponent<FullBodyBipedIK>();
    go->AddComponent<Tavik::HumanoidBehavior>();
    return go;
  }

  static Transform* Bone(const std::string& name, Transform* parent, Vec3 local) {
    GameObject* bone = GameObject::Create(name);
    bone->GetTransform()->SetParent(parent, false);
    bone->GetTransform()->SetLocalPosition(local);
    return bone->GetTransform();
  }

  /// The scene's frame, with `player`'s animator as its Player.
  Tavik::GameManager* FrameFor(GameObject* player) {
    auto* gm = GameObject::Create("GameManager")->AddComponent<Tavik::GameManager>();
    gm->Player = player->GetComponent<Animator>();
    return gm;
  }

  static std::string ActionState(Animator& animator) {
    for (const char* name : {"None", "Wave", "Sit", "Pick"})
      if (animator.GetCurrentAnimatorStateInfo(1).IsName(name)) return name;
    return "?";
  }
};

}  // namespace storytest
