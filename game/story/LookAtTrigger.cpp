/*
 * A collider that enters or leaves is compared with the listed tags. A match on entering turns the
 * lookers and then fires the enter list; a match on leaving only fires the exit list.
 */
#include "game/story/LookAtTrigger.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"

void LookAtTrigger::LookAt(engine::Transform* t, engine::Transform* looker) {
  if (!t || !looker) return;
  const engine::Quat q = engine::math::LookRotation(t->GetPosition() - GetTransform()->GetPosition(), engine::math::kUp);
  // Dropping x and z removes the tilt towards a higher or lower target.
  const engine::Quat heading = glm::normalize(engine::Quat(q.w, 0, q.y, 0));
  looker->SetRotation(engine::math::Slerp(GetTransform()->GetRotation(), heading, 100.0f * engine::Time::DeltaTime()));
}

void LookAtTrigger::OnTriggerEnter(engine::Collider& other) {
  // Held through a handle because an event list fired in the loop may destroy the body; the test
  // at each tag then skips the rest.
  const engine::Ref<engine::Collider> body(&other);
  // The loop goes on after a match, so a tag listed twice fires the list twice.
  for (const std::string& tag : TriggerTags) {
    if (!body || !body->CompareTag(tag)) continue;
    for (const engine::Ref<engine::Transform>& looker : Looker) LookAt(body->GetTransform(), looker.Get());
    OnTriggerEnterEvent.Invoke();
  }
}

void LookAtTrigger::OnTriggerExit(engine::Collider& other) {
  const engine::Ref<engine::Collider> body(&other);
  for (const std::string& tag : TriggerTags)
    if (body && body->CompareTag(tag)) OnTriggerExitEvent.Invoke();
}

void LookAtTrigger::Register(engine::reflect::Registry& r) {
  // LookAt takes two transforms, more than an event list can pass; code calls it.
  r.Component<LookAtTrigger>("LookAtTrigger")
      .Field("TriggerTags", &LookAtTrigger::TriggerTags)
      .Field("Looker", &LookAtTrigger::Looker)
      .Field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
}
