/*
 * Finds what a strike touches and passes the hit on. Initialized() places the box and looks up the
 * fighter's own receiver; from then on each physics step refreshes the box, queries the physics
 * world and calls Damage() on the receivers it finds. The `_state` field gates this: the start and
 * stop calls open and close it, and the step itself moves it between Open and Colliding.
 */
#include "game/combat/HitBox.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"
#include "game/combat/IDamageAble.h"

namespace Tavik {

namespace {

// The first receiver on the object or above it, as the component that carries it.
engine::Component* FindReceiver(const engine::GameObject& go) {
  // Walks from the object to the root, so the nearest receiver wins; one already marked destroyed
  // is passed over and the search goes on.
  for (engine::Transform* t = go.GetTransform(); t; t = t->GetParent())
    for (const auto& c : t->GetGameObject()->Components())
      if (dynamic_cast<IDamageAble*>(c.get()) && !c->IsDestroyed()) return c.get();
  return nullptr;
}

}  // namespace

IDamageAble* HitBox::OwnHurtBox() const { return dynamic_cast<IDamageAble*>(m_ownHurtBox.Get()); }

void HitBox::Initialized() {
  TrackHitBox();
  // The present radius becomes the one ResetRadius() restores: after SetRadius(0.2) on 0.5, a new
  // call here makes 0.7 the default.
  DefaulRadius = Sphereradius;
  m_ownHurtBox = FindReceiver(*GetGameObject());
}

void HitBox::TrackHitBox() {
  const engine::Transform& t = *GetTransform();
  // The offset follows the fighter's turn: a BoxPosition of (0, 1, 2) puts the centre 2 m ahead
  // and 1 m up along its own axes.
  position = t.GetPosition() + t.Forward() * BoxPosition.z + t.Up() * BoxPosition.y + t.Right() * BoxPosition.x;
  rotation = t.GetRotation() * engine::math::Euler(BoxRotation);
  size = BoxSize;
}

void HitBox::HitBoxUpdate() {
  if (_state == ColliderState::Closed) return;
  TrackHitBox();
  const std::vector<engine::Collider*> found =
      useSphere ? engine::Physics::OverlapSphere(GetTransform()->GetPosition(), Sphereradius, mask)
                : engine::Physics::OverlapBox(position, size, rotation, mask);
  if (found.empty()) {
    _state = ColliderState::Open;
    return;
  }
  IDamageAble* own = OwnHurtBox();
  for (engine::Collider* collider : found) {
    // Colliding means that something on `mask` was touched, even if it has no receiver or is the
    // fighter itself.
    _state = ColliderState::Colliding;
    engine::Component* carrier = FindReceiver(*collider->GetGameObject());
    // Receivers are compared, not colliders, so one with three colliders in the volume gets three
    // Damage() calls in this step.
    auto* receiver = dynamic_cast<IDamageAble*>(carrier);
    // Without a record there is nothing to deliver; the attack state always gives one before opening.
    if (receiver && receiver != own && hitData) receiver->Damage(*hitData);
  }
}

void HitBox::Register(engine::reflect::Registry& r) {
  r.Enum<ColliderState>("Tavik::ColliderState")
      .Value("Closed", ColliderState::Closed)
      .Value("Open", ColliderState::Open)
      .Value("Colliding", ColliderState::Colliding);
  r.Component<HitBox>("Tavik::HitBox")
      .Field("BoxPosition", &HitBox::BoxPosition)
      .Field("BoxRotation", &HitBox::BoxRotation)
      .Field("BoxSize", &HitBox::BoxSize)
      .Field("mask", &HitBox::mask)
      .Field("useSphere", &HitBox::useSphere)
      .Field("Sphereradius", &HitBox::Sphereradius)
      .Method("Initialized", &HitBox::Initialized)
      .Method("startCheckingCollision", &HitBox::startCheckingCollision)
      .Method("stopCheckingCollision", &HitBox::stopCheckingCollision)
      .Method("SetRadius", &HitBox::SetRadius)
      .Method("ResetRadius", &HitBox::ResetRadius);
}

}  // namespace Tavik
