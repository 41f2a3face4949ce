/*
 * MakeChild resolves the character and its bone, parents this object to that bone and then applies
 * the optional offset. Nothing here calls it; it is registered as a method so that data can.
 */
#include "game/player/MakeBoneChild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"

namespace Tavik {

void MakeBoneChild::MakeChild() {
  // The player is looked up only while m_Animator is empty, so an assigned animator wins and a
  // found one is kept.
  if (IsPlayer && !m_Animator)
    if (GameManager* gm = GameManager::Instance()) m_Animator = gm->Player;
  engine::Animator* character = m_Animator.Get();
  engine::Transform* bone = character ? character->GetBoneTransform(BoneToFollow) : nullptr;
  if (!bone) {
    engine::Log::Error("MakeBoneChild '" + GetName() + "': no character with the bone " +
                       std::string(engine::HumanBoneName(BoneToFollow)) + " to attach to");
    return;
  }
  engine::Transform* self = GetTransform();
  self->SetParent(bone, false);
  if (engine::Transform* offset = PositionRef.Get()) {
    // Written after parenting, so the values count in the bone's frame: an offset object at world
    // (0.1, 0, 0) puts the prop 0.1 along the bone's x axis.
    self->SetLocalPosition(offset->GetPosition());
    self->SetLocalRotation(offset->GetRotation());
  }
}

void MakeBoneChild::Register(engine::reflect::Registry& r) {
  r.Component<MakeBoneChild>("Tavik::MakeBoneChild")
      .Field("IsPlayer", &MakeBoneChild::IsPlayer)
      .Field("m_Animator", &MakeBoneChild::m_Animator)
      .Field("BoneToFollow", &MakeBoneChild::BoneToFollow)
      .Field("PositionRef", &MakeBoneChild::PositionRef)
      .Method("MakeChild", &MakeBoneChild::MakeChild);
}

}  // namespace Tavik
