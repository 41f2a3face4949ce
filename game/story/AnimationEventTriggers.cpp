/*
 * Looks up an animation event by name in a list and fires its event list; an unknown name does
 * nothing. The list's entries are registered as a record type of their own, apart from the
 * component that holds them.
 */
#include "game/story/AnimationEventTriggers.h"

#include "engine/reflect/Registry.h"

namespace Tavik {

// Order in the list decides between duplicates: with entries "A", "B", "B", the name "B" fires the
// second.
void AnimationEventTriggers::EventTrigger(std::string str) {
  for (AnimationEvents& entry : AnimationCallBacks)
    if (entry.EventCallBack == str) {
      entry.OnEventCallBack.Invoke();
      return;  // later entries of the same name never fire
    }
}

void AnimationEvents::Register(engine::reflect::Registry& r) {
  r.Record<AnimationEvents>("Tavik::AnimationEvents")
      .Field("EventCallBack", &AnimationEvents::EventCallBack)
      .Field("OnEventCallBack", &AnimationEvents::OnEventCallBack);
}

void AnimationEventTriggers::Register(engine::reflect::Registry& r) {
  r.Component<AnimationEventTriggers>("Tavik::AnimationEventTriggers")
      .Field("AnimationCallBacks", &AnimationEventTriggers::AnimationCallBacks)
      .Method("EventTrigger", &AnimationEventTriggers::EventTrigger);
}

}  // namespace Tavik
