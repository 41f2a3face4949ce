#pragma once
// A character ability: a shared settings asset (kind "ability": "ability:Swim" reads
// content/player/abilities/Swim.json) that a character's code initialises with its transform, animator
// and motor and then moves once a frame. The file names the ability's class:
//
//   { "type": "Swiming" }
//
// The motor stands for the capsule mover such abilities drive: here that is our CharacterController.
// The references are set by Init only; an asset shared by several characters holds the last one's.

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Asset.h"
#include "game/player/CharacterController.h"

namespace engine::reflect {
class Registry;
}

class CharacterAbility : public engine::Asset {
 public:
  static constexpr const char* kAssetKind = "ability";

  engine::Ref<engine::Transform> m_Transform;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<Tavik::CharacterController> m_Controller;

  virtual void Init(engine::Transform* transform, engine::Animator* animator,
                    Tavik::CharacterController* charactercontroller);
  /// One frame of the ability; nothing in the base class.
  virtual void Move() {}

  using Maker = std::function<std::shared_ptr<CharacterAbility>()>;
  /// Lets ability files name `type`; registering a name again replaces its maker.
  static void AddType(const std::string& type, Maker make);
  /// Reads an ability from content; errors go to `ctx`, nullptr on any.
  static std::shared_ptr<CharacterAbility> Load(const std::string& name, engine::reflect::LoadContext& ctx);
  /// Registers the base class under "CharacterAbility" and the "ability" asset kind.
  static void Register(engine::reflect::Registry& r);
};
