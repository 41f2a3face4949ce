/*
 * Registers the enums first, then the entry record that uses them, then the component that holds a
 * list of entries, and installs the interface accessors if OAK_TWEEN_WITH_UI is set.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenEntry.h"
#if OAK_TWEEN_WITH_UI
#include "engine/tween/UiTweenTargets.h"
#endif

namespace engine {

void RegisterTweenTypes(reflect::Registry& registry) {
  RegisterEase(registry);
  RegisterLoopType(registry);
  RegisterTweenKind(registry);
  TweenEntry::Register(registry);
  TweenAnimation::Register(registry);
#if OAK_TWEEN_WITH_UI
  InstallUiTweenTargets();
#endif
}

}  // namespace engine
