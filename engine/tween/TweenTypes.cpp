#include "engine/tween/TweenTypes.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenEntry.h"

namespace engine {

void RegisterTweenTypes(reflect::Registry& registry) {
  RegisterEase(registry);
  RegisterLoopType(registry);
  RegisterTweenKind(registry);
  TweenEntry::Register(registry);
  TweenAnimation::Register(registry);
}

}  // namespace engine
