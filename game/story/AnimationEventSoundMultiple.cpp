/*
 * Passes named animation events on to a sound player found in its own hierarchy, looked up in
 * Start and cached.
 */
#include "game/story/AnimationEventSoundMultiple.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

void AnimationEventSoundMultiple::Start() { Recivier = GetGameObject()->GetComponentInChildren<AnimationEventSound>(); }

void AnimationEventSoundMultiple::PlaySound(std::string str) {
  // Covers an event that arrives before Start, and retries the search while no receiver is known;
  // without one the event is dropped.
  if (!Recivier) Recivier = GetGameObject()->GetComponentInChildren<AnimationEventSound>();
  if (AnimationEventSound* receiver = Recivier.Get()) receiver->PlaySound(std::move(str));
}

void AnimationEventSoundMultiple::Register(engine::reflect::Registry& r) {
  r.Component<AnimationEventSoundMultiple>("AnimationEventSoundMultiple")
      .Field("Recivier", &AnimationEventSoundMultiple::Recivier)
      .Method("PlaySound", &AnimationEventSoundMultiple::PlaySound);
}
