/*
 * Gathers the registration of the story components into one function, which hands the same
 * registry to the Register of one type after another. The work itself is done in those functions,
 * where a type names its fields and methods. A new story component therefore needs its include and
 * its call here besides its own Register.
 */
#include "game/story/StoryTypes.h"

#include "game/story/AnimationEventTriggers.h"
#include "game/story/AnimationEvents.h"
#include "game/story/ButtonEventsAssign.h"
#include "game/story/ButtonInvoker.h"
#include "game/story/ConditionalTriggerEvents.h"
#include "game/story/DelayTriggerEvent.h"
#include "game/story/EventTriggers.h"
#include "game/story/EventTriggersDelay.h"
#include "game/story/IntroEvents.h"
#include "game/story/LookAtTrigger.h"
#include "game/story/MakeChildEvent.h"
#include "game/story/OnMouseDownEvents.h"
#include "game/story/TriggerEvents.h"
#include "game/story/ActionTrigger.h"
#include "game/story/ActiveCOntoler.h"
#include "game/story/AnimationEventSound.h"
#include "game/story/AnimationEventSoundMultiple.h"
#include "game/story/AnimationSoundClip.h"
#include "game/story/CrossFadeAnimation.h"
#include "game/story/DestroyObject.h"
#include "game/story/HumanoidBehavior.h"
#include "game/story/LerpValue.h"
#include "game/story/TransformPositionLerp.h"
#include "game/story/warningSign.h"

namespace game {

// The calls pass no results to one another and share only the registry; nothing is kept here
// between runs.
void RegisterStoryTypes(engine::reflect::Registry& r) {
  ConditionalTriggerEvents::Register(r);
  Tavik::TriggerEvents::Register(r);
  MakeChildEvent::Register(r);
  LookAtTrigger::Register(r);
  // Registers as Tavik::ButtonEventsAssign, with its namespace, while the global DelayTriggerEvent
  // goes by its bare name. These strings are written out in the Register functions, so renaming a
  // class does not rename its entry.
  Tavik::ButtonEventsAssign::Register(r);
  DelayTriggerEvent::Register(r);
  EventTriggers::Register(r);
  EventTriggersDelay::Register(r);
  OnMouseDownEvents::Register(r);
  ButtonInvoker::Register(r);
  Tavik::IntroEvents::Register(r);
  Tavik::AnimationEvents::Register(r);
  Tavik::AnimationEventTriggers::Register(r);
  Tavik::HumanoidBehavior::Register(r);
  Tavik::ActionTrigger::Register(r);
  LerpValue::Register(r);
  Tavik::TransformPositionLerp::Register(r);
  warningSign::Register(r);
  DestroyObject::Register(r);
  ActiveCOntoler::Register(r);
  AnimationSoundClip::Register(r);
  AnimationEventSound::Register(r);
  AnimationEventSoundMultiple::Register(r);
  CrossFadeAnimation::Register(r);
}

}  // namespace game
