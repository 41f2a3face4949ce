/*
 * Moves a distance along the path by speed times the elapsed time, in whichever of the three
 * update callbacks updateMethod selects. Both Start and the callbacks end in SetCartPosition, the
 * one place that writes the transform.
 */
#include "engine/camera/DollyCart.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

void DollyCart::SetCartPosition(float distance) {
  const DollyPath* p = path.Get();
  // Without a path the stored position stays as it is, so the cart does not advance unseen.
  if (!p) return;
  // Keeps the standardised value: on a 100 m path, 98 + 5 becomes 3 when looped and 100 when open.
  position = p->StandardizeDistance(distance);
  Transform* t = GetTransform();
  if (setRotation)
    t->SetPositionAndRotation(p->PositionAtDistance(position), math::LookRotation(p->TangentAtDistance(position)));
  else
    t->SetPosition(p->PositionAtDistance(position));
}

void DollyCart::Advance(float dt) { SetCartPosition(position + speed * dt); }

void DollyCart::Start() { SetCartPosition(position); }

void DollyCart::Update() {
  if (updateMethod == DollyCartUpdate::Update) Advance(Time::DeltaTime());
}

void DollyCart::FixedUpdate() {
  if (updateMethod == DollyCartUpdate::FixedUpdate) Advance(Time::DeltaTime());
}

void DollyCart::LateUpdate() {
  if (updateMethod == DollyCartUpdate::LateUpdate) Advance(Time::DeltaTime());
}

void DollyCart::Register(reflect::Registry& r) {
  r.Enum<DollyCartUpdate>("engine::DollyCartUpdate")
      .Value("Update", DollyCartUpdate::Update)
      .Value("FixedUpdate", DollyCartUpdate::FixedUpdate)
      .Value("LateUpdate", DollyCartUpdate::LateUpdate);
  r.Component<DollyCart>("engine::DollyCart")
      .Field("path", &DollyCart::path)
      .Field("updateMethod", &DollyCart::updateMethod)
      .Field("speed", &DollyCart::speed)
      .Field("position", &DollyCart::position)
      .Field("setRotation", &DollyCart::setRotation)
      .Method("SetCartPosition", &DollyCart::SetCartPosition);
}

}  // namespace engine
