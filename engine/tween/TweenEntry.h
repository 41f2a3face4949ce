#pragma once
// One tween of a TweenAnimation as set in data.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenValue.h"

namespace engine {

enum class TweenKind {
  Move,         ///< world position, [x, y, z]
  LocalMove,    ///< local position, [x, y, z]
  Rotate,       ///< world rotation, Euler degrees [x, y, z]
  LocalRotate,  ///< local rotation, Euler degrees [x, y, z]
  Scale,        ///< local scale, [x, y, z] or one number for all three
  Fade,         ///< alpha of a canvas group, else of an image: one number
  Color,        ///< colour of an image: [r, g, b] (alpha kept) or [r, g, b, a]
  AnchorPos,    ///< anchored position of a rect transform, [x, y] pixels
};

/// Registers the enum as "engine::TweenKind".
void RegisterTweenKind(reflect::Registry& registry);

struct TweenEntry {
  std::string id;
  TweenKind kind = TweenKind::Move;
  Ref<GameObject> target;  ///< empty: the component's own object
  TweenValue from;         ///< not given: the target's value when the tween first starts
  TweenValue endValue;
  bool relative = false;   ///< endValue is an offset from the start value
  float duration = 1;      ///< seconds per loop
  float delay = 0;         ///< seconds before the first loop, and after each restart
  Ease ease = Ease::OutQuad;
  int loops = 1;           ///< -1 repeats for ever
  LoopType loopType = LoopType::Restart;
  bool autoPlay = true;    ///< starts when the component wakes
  bool ignoreTimeScale = false;
  bool snapping = false;   ///< positions rounded to whole units
  reflect::EventList onComplete;

  static void Register(reflect::Registry& registry);
};

}  // namespace engine
