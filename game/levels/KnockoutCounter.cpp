/*
 * Down raises Count, then compares it with Required.
 */
#include "game/levels/KnockoutCounter.h"

#include "engine/reflect/Registry.h"

void KnockoutCounter::Down() {
  ++Count;
  // With Required at 3, the third call fires; the fourth makes Count 4, which no longer matches.
  if (Count == Required) OnAllDown.Invoke();
}

void KnockoutCounter::Register(engine::reflect::Registry& r) {
  r.Component<KnockoutCounter>("KnockoutCounter")
      .Field("Required", &KnockoutCounter::Required)
      .Field("OnAllDown", &KnockoutCounter::OnAllDown)
      .Field("Count", &KnockoutCounter::Count)
      .Method("Down", &KnockoutCounter::Down);
}
