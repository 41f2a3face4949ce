/*
 * Holds stateless helpers for the front end's screens. LoadBehindBar runs as a coroutine across
 * frames, while the others finish at once and tolerate empty references.
 */
#include "game/frontend/MenuSupport.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/Ads.h"

namespace frontend {

engine::Routine LoadBehindBar(std::string scene, engine::Ref<engine::GameObject> loading, engine::Ref<engine::Image> bar,
                              std::shared_ptr<engine::AsyncOperation>* operation) {
  SetActive(loading, true);
  // The loop polls this local copy, so another load written to `*operation` does not change which
  // one it waits for.
  const std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(scene);
  *operation = load;
  while (!load->IsDone()) {
    // Progress 0.45 fills half the bar and 0.9 fills it; the clamp holds anything above that at 1.
    // The bar is looked up anew each frame and may be absent.
    if (engine::Image* image = bar.Get()) image->SetFillAmount(engine::math::Clamp01(load->Progress() / 0.9f));
    co_await engine::NextFrame();
  }
  if (load->Failed()) SetActive(loading, false);
}

void PlayClick(const engine::Behaviour& owner, const engine::AssetRef<engine::AudioClip>& clip) {
  if (!clip) return;
  if (auto* source = owner.GetGameObject()->GetComponent<engine::AudioSource>())
    source->PlayOneShot(clip);
  else
    engine::Log::Warning("'" + owner.GetName() + "' has a ButtonSound but no AudioSource to play it on");
}

Ads* RunningAds(std::string_view caller, std::string_view what) {
  Ads* ads = Ads::Calling.Get();
  // The views are turned into strings first because a string_view cannot be joined with +.
  if (!ads) engine::Log::Error(std::string(caller) + ": no ad service (Ads) is running, so cannot " + std::string(what));
  return ads;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace frontend
