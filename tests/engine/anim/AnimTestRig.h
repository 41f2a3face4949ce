#pragma once
// Test pieces shared by the animation and IK tests: a small humanoid rig built in code, and a runtime
// with the animation types registered over a throw-away content folder.

#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "tests/support/TestContent.h"

namespace animtest {

inline engine::Transform* Bone(engine::Transform* parent, const std::string& name, engine::Vec3 local) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->GetTransform()->SetParent(parent, false);
  go->GetTransform()->SetLocalPosition(local);
  return go->GetTransform();
}

/// A biped below `root` facing +z with its hips `hips` units above the root; every rest rotation is
/// the identity, arms hang down, the hands have an index finger, the head has eyes.
inline void BuildRig(engine::GameObject* root, float hips = 1.0f) {
  using engine::Vec3;
  const float s = hips;
  engine::Transform* h = Bone(root->GetTransform(), "Hips", {0, s, 0});
  engine::Transform* spine = Bone(h, "Spine", {0, 0.1f * s, 0});
  engine::Transform* chest = Bone(spine, "Chest", {0, 0.15f * s, 0});
  engine::Transform* neck = Bone(chest, "Neck", {0, 0.2f * s, 0});
  engine::Transform* head = Bone(neck, "Head", {0, 0.08f * s, 0});
  Bone(head, "LeftEye", {-0.035f * s, 0.05f * s, 0.09f * s});
  Bone(head, "RightEye", {0.035f * s, 0.05f * s, 0.09f * s});
  for (int side = 0; side < 2; ++side) {
    const std::string n = side == 0 ? "Left" : "Right";
    const float x = side == 0 ? -1.0f : 1.0f;
    engine::Transform* shoulder = Bone(chest, n + "Shoulder", {x * 0.06f * s, 0.17f * s, 0});
    engine::Transform* upper = Bone(shoulder, n + "UpperArm", {x * 0.12f * s, 0, 0});
    engine::Transform* lower = Bone(upper, n + "LowerArm", {0, -0.28f * s, 0});
    engine::Transform* hand = Bone(lower, n + "Hand", {0, -0.25f * s, 0});
    engine::Transform* index = Bone(hand, n + "IndexProximal", {x * 0.02f * s, -0.08f * s, 0.01f * s});
    Bone(index, n + "IndexIntermediate", {0, -0.03f * s, 0});
    engine::Transform* thigh = Bone(h, n + "UpperLeg", {x * 0.09f * s, -0.05f * s, 0});
    engine::Transform* shin = Bone(thigh, n + "LowerLeg", {0, -0.42f * s, 0});
    Bone(shin, n + "Foot", {0, -0.43f * s, 0});
  }
}

/// A fresh runtime whose registry knows the animation types, over the content folder of the test.
inline std::unique_ptr<engine::Runtime> MakeAnimRuntime() {
  auto rt = oaktest::MakeRuntime();
  engine::RegisterAnimTypes(engine::reflect::Registry::Global());
  return rt;
}

}  // namespace animtest
