/*
 * Fills a TweenTargetHooks with lambdas that look up the interface component on each call, then
 * installs the set. Nothing is cached, so components may be added or removed while a tween runs.
 * Getters return false and leave the output alone when the component is absent, and setters then
 * do nothing.
 */
#include "engine/tween/UiTweenTargets.h"

#include "engine/tween/TweenTargets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void InstallUiTweenTargets() {
  TweenTargetHooks hooks;
  hooks.getAlpha = [](GameObject& go, float& out) {
    if (auto* group = go.GetComponent<CanvasGroup>()) {
      out = group->alpha;
      return true;
    }
    if (auto* graphic = go.GetComponent<Graphic>()) {
      out = graphic->color.a;
      return true;
    }
    return false;
  };
  // Must choose in the same order as getAlpha, group before graphic; otherwise a tween would read
  // its start from one component and write to the other.
  hooks.setAlpha = [](GameObject& go, float v) {
    if (auto* group = go.GetComponent<CanvasGroup>())
      group->alpha = v;
    else if (auto* graphic = go.GetComponent<Graphic>())
      graphic->color.a = v;
  };
  hooks.getColor = [](GameObject& go, Color& out) {
    auto* graphic = go.GetComponent<Graphic>();
    if (graphic) out = graphic->color;
    return graphic != nullptr;
  };
  hooks.setColor = [](GameObject& go, Color c) {
    if (auto* graphic = go.GetComponent<Graphic>()) graphic->color = c;
  };
  hooks.getAnchoredPosition = [](GameObject& go, Vec2& out) {
    auto* rect = go.GetComponent<RectTransform>();
    if (rect) out = rect->anchoredPosition;
    return rect != nullptr;
  };
  hooks.setAnchoredPosition = [](GameObject& go, Vec2 p) {
    if (auto* rect = go.GetComponent<RectTransform>()) rect->anchoredPosition = p;
  };
  TweenTargets::Install(std::move(hooks));
}

}  // namespace engine
