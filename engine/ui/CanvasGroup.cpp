/*
 * Answers what alpha, interactivity and touch blocking apply at an object by walking from it up to
 * the top of the hierarchy. The three static queries share ForEachGroupUp and differ in what they
 * gather. Results are computed afresh on each call, so a changed field or parent counts from the
 * next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

// Calls `fn` on enabled groups, nearest object first, and stops as soon as it returns false.
template <class Fn>
void ForEachGroupUp(const GameObject& object, Fn&& fn) {
  for (const Transform* t = object.GetTransform(); t; t = t->GetParent())
    for (CanvasGroup* g : t->GetGameObject()->GetComponents<CanvasGroup>())
      if (g->IsEnabled() && !fn(*g)) return;
}

}  // namespace

float CanvasGroup::EffectiveAlpha() const { return AlphaAt(*GetGameObject()); }

float CanvasGroup::AlphaAt(const GameObject& object) {
  float a = 1;
  ForEachGroupUp(object, [&](const CanvasGroup& g) {
    // Clamped per group, so an alpha of 2 cannot make up for a parent's 0.5; two groups at 0.5
    // give 0.25.
    a *= math::Clamp01(g.alpha);
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
  bool ok = true;
  // The assignment is also the return value: the first group that forbids interaction sets the
  // answer and ends the walk.
  ForEachGroupUp(object, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  bool ok = true;
  ForEachGroupUp(object, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

void CanvasGroup::Register(reflect::Registry& r) {
  r.Component<CanvasGroup>("engine::CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Method("SetAlpha", &CanvasGroup::SetAlpha)
      .Method("SetInteractable", &CanvasGroup::SetInteractable)
      .Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

}  // namespace engine
