/*
 * Finds the animator on its own object, keeps it in a handle and fades it to whichever state the
 * caller names.
 */
#include "game/story/CrossFadeAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

// Replaces an animator set in the field beforehand.
void CrossFadeAnimation::Start() { anim = GetGameObject()->GetComponent<engine::Animator>(); }

// On an object without an animator this does nothing, and the next call searches again.
void CrossFadeAnimation::PlayString(std::string str) {
  if (!anim) anim = GetGameObject()->GetComponent<engine::Animator>();  // called before its start
  if (engine::Animator* animator = anim.Get()) animator->CrossFadeInFixedTime(str, delayTime);
}

void CrossFadeAnimation::Register(engine::reflect::Registry& r) {
  r.Component<CrossFadeAnimation>("CrossFadeAnimation")
      .Field("anim", &CrossFadeAnimation::anim)
      .Field("delayTime", &CrossFadeAnimation::delayTime)
      .Method("PlayString", &CrossFadeAnimation::PlayString);
}
