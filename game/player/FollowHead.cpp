/*
 * Update copies the followed transform's world pose into this object's local pose; with no target
 * the pose stays as it was.
 */
#include "game/player/FollowHead.h"

#include "engine/reflect/Registry.h"

void FollowHead::Update() {
  const engine::Transform* target = ObjectToFollow.Get();
  if (!target) return;
  engine::Transform& self = *GetTransform();
  self.SetLocalPosition(target->GetPosition());
  self.SetLocalRotation(target->GetRotation());
}

void FollowHead::Register(engine::reflect::Registry& r) {
  r.Component<FollowHead>("FollowHead").Field("ObjectToFollow", &FollowHead::ObjectToFollow);
}
