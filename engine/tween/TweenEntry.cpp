/*
 * Gives the reflection registry the text names of the tween kinds and of an entry's fields, so
 * that data can refer to them. Both functions only describe, and nothing here checks whether a
 * value suits its kind. RegisterTweenTypes calls the enum's function before the record's, whose
 * `kind` field has that enum type.
 */
#include "engine/tween/TweenEntry.h"

#include "engine/reflect/Registry.h"

namespace engine {

void RegisterTweenKind(reflect::Registry& r) {
  r.Enum<TweenKind>("engine::TweenKind")
      .Value("Move", TweenKind::Move)
      .Value("LocalMove", TweenKind::LocalMove)
      .Value("Rotate", TweenKind::Rotate)
      .Value("LocalRotate", TweenKind::LocalRotate)
      .Value("Scale", TweenKind::Scale)
      .Value("Fade", TweenKind::Fade)
      .Value("Color", TweenKind::Color)
      .Value("AnchorPos", TweenKind::AnchorPos);
}

// The registry is given the quoted names, so renaming a member leaves them as they were, while
// changing a string changes the name.
void TweenEntry::Register(reflect::Registry& r) {
  r.Record<TweenEntry>("engine::TweenEntry")
      .Field("id", &TweenEntry::id)
      .Field("kind", &TweenEntry::kind)
      .Field("target", &TweenEntry::target)
      .Field("from", &TweenEntry::from)
      .Field("endValue", &TweenEntry::endValue)
      .Field("relative", &TweenEntry::relative)
      .Field("duration", &TweenEntry::duration)
      .Field("delay", &TweenEntry::delay)
      .Field("ease", &TweenEntry::ease)
      .Field("loops", &TweenEntry::loops)
      .Field("loopType", &TweenEntry::loopType)
      .Field("autoPlay", &TweenEntry::autoPlay)
      .Field("ignoreTimeScale", &TweenEntry::ignoreTimeScale)
      .Field("snapping", &TweenEntry::snapping)
      .Field("onComplete", &TweenEntry::onComplete);
}

}  // namespace engine
