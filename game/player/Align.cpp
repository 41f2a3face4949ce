/*
 * Poses this object by handing both transforms to TavikMethods::Align, and detaches it by clearing
 * its parent; both actions are registered for calls by name.
 */
#include "game/player/Align.h"

#include "engine/reflect/Registry.h"
#include "game/frame/TavikMethods.h"

namespace Tavik {

void Align::AlignTransform(engine::Transform* t) {
  if (t) TavikMethods::Align(*GetTransform(), *t);
}

void Align::UnParent() { GetTransform()->SetParent(nullptr, true); }

void Align::Register(engine::reflect::Registry& r) {
  r.Component<Align>("Tavik::Align")
      .Method("AlignTransform", &Align::AlignTransform)
      .Method("UnParent", &Align::UnParent);
}

}  // namespace Tavik
