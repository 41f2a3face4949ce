/*
 * Keeps one process-wide set of accessors, created empty on first use, which Install replaces as a
 * whole.
 */
#include "engine/tween/TweenTargets.h"

namespace engine {
namespace {
TweenTargetHooks& Storage() {
  static TweenTargetHooks hooks;
  return hooks;
}
}  // namespace

void TweenTargets::Install(TweenTargetHooks hooks) { Storage() = std::move(hooks); }
const TweenTargetHooks& TweenTargets::Hooks() { return Storage(); }

}  // namespace engine
