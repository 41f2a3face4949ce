/*
 * Moves the alpha of one canvas group with two coroutines. MainFade is the full version, which
 * holds back touches and reports its end through OnFadeEnd; PlainFade only moves the alpha. The
 * opening fade has two possible starting points, chosen by InitFromGameManager: the component's
 * own Start, or Init called from the GameManager's initialisation list.
 */
#include "game/frame/Fading.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/frame/Singleton.h"

void RegisterFadingMode(engine::reflect::Registry& r) {
  r.Enum<FadingMode>("FadingMode").Value("FadeOut", FadingMode::FadeOut).Value("FadeIn", FadingMode::FadeIn);
}

namespace Tavik {

Fading* Fading::Instance() { return Singleton<Fading>::GetOrFind(); }

void Fading::Awake() {
  Singleton<Fading>::Claim(*this);
  // GameManager invokes this list from its own Start, so the entry has to be on it before then.
  if (InitFromGameManager)
    if (GameManager* gm = GameManager::Instance()) gm->m_InitAllBehavior.Add(*this, &Fading::Init);
}

void Fading::Start() {
  // Left to Init when InitFromGameManager is set; running both would restart the fade.
  if (!InitFromGameManager && FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

void Fading::Init() {
  if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
  // A main fade cut off here never fires its OnFadeEnd; the new fade takes over the touch
  // blocking.
  StopAllCoroutines();
  StartCoroutine(MainFade(Mode, Speed, wait));
}

void Fading::DoFadingDo() { DoFading(FadingMode::FadeOut, 1, 1); }

void Fading::DoFadeIn(float speed) { StartCoroutine(PlainFade(0, 1, speed)); }

void Fading::DoFadeOut(float speed) { StartCoroutine(PlainFade(1, 0, speed)); }

engine::Routine Fading::MainFade(FadingMode mode, float speed, float wait) {
  engine::CanvasGroup* cover = Fader.Get();
  if (!cover) co_return;
  cover->blocksRaycasts = true;  // touches do not reach the game while fading
  cover->alpha = mode == FadingMode::FadeOut ? 1.0f : 0.0f;
  cover->GetGameObject()->SetActive(true);
  co_await engine::WaitForSeconds(wait);
  const float target = static_cast<float>(static_cast<int>(mode));
  // The cover is fetched anew after each suspension, because it may have been destroyed in
  // between.
  while ((cover = Fader.Get()) && !engine::math::Approximately(cover->alpha, target)) {
    // At speed 1 and 0.02 s per frame the alpha moves by 0.02, so a full fade takes about 50
    // frames.
    cover->alpha = engine::math::MoveTowards(cover->alpha, target, speed * engine::Time::DeltaTime());
    co_await engine::NextFrame();
  }
  if (!cover) co_return;
  // Approximately can end the loop a hair off the target; this sets the exact value.
  cover->alpha = target;
  cover->blocksRaycasts = false;
  // Fired last, so listeners find the alpha final and touches unblocked.
  OnFadeEnd.Invoke();
}

// Jumps to the start alpha first, so an uncover on a clear screen begins by covering it. The cover
// object stays active afterwards, even at alpha 0.
engine::Routine Fading::PlainFade(float from, float to, float speed) {
  engine::CanvasGroup* cover = Fader.Get();
  if (!cover) co_return;
  cover->alpha = from;
  cover->GetGameObject()->SetActive(true);
  while ((cover = Fader.Get()) && !engine::math::Approximately(cover->alpha, to)) {
    cover->alpha = engine::math::MoveTowards(cover->alpha, to, speed * engine::Time::DeltaTime());
    co_await engine::NextFrame();
  }
}

void Fading::Register(engine::reflect::Registry& r) {
  // DoFading takes three arguments, more than an event list passes: data calls DoFadingDo or the plain
  // routines.
  r.Component<Fading>("Tavik::Fading")
      .Field("InitFromGameManager", &Fading::InitFromGameManager)
      .Field("Fader", &Fading::Fader)
      .Field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
      .Field("OnFadeEnd", &Fading::OnFadeEnd)
      .Method("Init", &Fading::Init)
      .Method("DoFadingDo", &Fading::DoFadingDo)
      .Method("DoFadeIn", &Fading::DoFadeIn)
      .Method("DoFadeOut", &Fading::DoFadeOut);
}

}  // namespace Tavik
