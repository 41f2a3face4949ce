#include "game/frame/FadeCall.h"

#include "engine/reflect/Registry.h"
#include "game/frame/Fading.h"

namespace Tavik {

void FadeCall::Fade(float t) { StartCoroutine(CoverHoldUncover(t)); }

engine::Routine FadeCall::CoverHoldUncover(float hold) {
  // Both halves run on the Fading component, so a later DoFading there stops them.
  if (Fading* cover = Fading::Instance()) cover->DoFadeIn(Speed);
  co_await engine::WaitForSeconds(hold);
  if (Fading* cover = Fading::Instance()) cover->DoFadeOut(Speed);
}

void FadeCall::Register(engine::reflect::Registry& r) {
  r.Component<FadeCall>("Tavik::FadeCall")
      .Field("Speed", &FadeCall::Speed)
      .Field("wait", &FadeCall::wait)
      .Method("Fade", &FadeCall::Fade);
}

}  // namespace Tavik
