/*
 * Runs the level selection screen: it opens level buttons up to a stored number, turns pages of
 * levels and loads the chosen level. The preference "UnlockLevel" holds the progress;
 * unlocklevelCheck turns it into the display, and Yes raises it and runs that check again. A
 * chosen level goes through the scene table to the preference "Activity" and then to a coroutine
 * that loads the scene behind a bar. The ad calls are optional steps: without running ads the
 * popup and the unlock still work.
 */
#include "game/frontend/LevelSelection.h"

#include <algorithm>
#include <limits>

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/ads/Ads.h"
#include "game/frame/SceneDataHandler.h"
#include "game/frontend/MenuSupport.h"

namespace {

constexpr const char* kCaller = "LevelSelection";

/// The entry at `index`, or an empty reference past either end of the list.
template <class T>
engine::Ref<T> At(const std::vector<engine::Ref<T>>& list, int index) {
  // Indices past the end do occur: the button and lock lists may differ in length, and the offer
  // is looked up one past the unlocked level.
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

void LevelSelection::Start() {
  engine::Prefs::SetInt("TotalLevels", static_cast<int>(levels.size()));
  DataHandler = SceneDataHandler::Instance();
  unlocklevelCheck();
}

// Only opens levels and never locks one again, so buttons above the number keep the state they
// had. With a stored 3, levels 0 to 3 open and the video offer may show at index 4.
void LevelSelection::unlocklevelCheck() {
  unlockLevelNum = engine::Prefs::GetInt("UnlockLevel");
  engine::Log::Info("Unlock Levels are " + std::to_string(unlockLevelNum));
  // "UnlockLevel" reaches one past the last level once the last one is won: every button then unlocks.
  const int listed = static_cast<int>(std::max(levels.size(), lockSprites.size()));
  // Bounded by the longer of the two lists; At yields an empty reference for the shorter one. A
  // stored 10 with 10 entries stops at index 9.
  for (int i = 0; i <= unlockLevelNum && i < listed; ++i) {
    if (engine::Button* button = At(levels, i).Get()) button->SetInteractable(true);
    frontend::SetActive(At(lockSprites, i), false);
  }
  // The offer moves up by one with each unlock, so the earlier one must be hidden first.
  for (const auto& offer : lockbuttonclicked) frontend::SetActive(offer, false);
  if (unlockLevelNum <= kLastLevelWithVideoOffer) frontend::SetActive(At(lockbuttonclicked, unlockLevelNum + 1), true);
}

void LevelSelection::PlayLevel(int levelnumber) {
  PressButton();
  // Start may have found no table, or the one it found may be gone by now, so it is looked up
  // again.
  if (!DataHandler) DataHandler = SceneDataHandler::Instance();
  SceneDataHandler* table = DataHandler.Get();
  if (!table) {
    engine::Log::Error("LevelSelection '" + GetName() + "': no scene table (SceneDataHandler) to find the scene of level " +
                       std::to_string(levelnumber) + "; the boot scene holds it");
    return;
  }
  // A level the table cannot play changes nothing: the stored level stays and the screen stays usable.
  const std::string* scene = table->SceneNameOf(levelnumber);
  if (!scene) return;
  // Stored before the load begins, so the choice is in place when the new scene starts.
  engine::Prefs::SetInt("Activity", levelnumber);
  frontend::SetActive(loading, true);
  StartCoroutine(LoadingRoutine(*scene));
}

void LevelSelection::BackButton() {
  PressButton();
  frontend::SetActive(loading, true);
  StartCoroutine(LoadingRoutine("MainMenu"));
}

void LevelSelection::NextButton() {
  // Pages run from 0 to kLastPage and do not wrap around; on the last page the call does nothing.
  if (currentIndex > kLastPage - 1) return;
  ShowPage(currentIndex + 1);
}

void LevelSelection::BackButton1() {
  if (currentIndex <= 0) return;
  ShowPage(currentIndex - 1);
}

// NextButton and BackButton1 check the limits before calling. Every page is hidden, not just the
// current one, so that a single page shows even if the scene began with several on.
void LevelSelection::ShowPage(int page) {
  for (const auto& each : levelslist) frontend::SetActive(each, false);
  currentIndex = page;
  frontend::SetActive(At(levelslist, currentIndex), true);
}

// Opens the offer's popup; Yes and No are its two ways out, and both take down the large banner
// shown here.
void LevelSelection::LockedLevelVideoBtnFunc() {
  if (Ads* ads = frontend::RunningAds(kCaller, "show the large banner")) {
    ads->HideBanner();
    ads->ShowCustomBanner();
  }
  frontend::SetActive(popuPanel, true);
}

void LevelSelection::Yes() {
  if (Ads* ads = frontend::RunningAds(kCaller, "show the rewarded video")) {
    ads->HideCustomBanner();
    ads->ShowRewardedAd();
  }
  // The level opens at once; it waits neither for the video nor for its reward.
  const int unlocked = engine::Prefs::GetInt("UnlockLevel");
  // The new number must be stored before unlocklevelCheck, which reads it from the preference: 3
  // becomes 4, level 4 opens and the offer moves to index 5. At the largest int it stays put, as
  // adding one would overflow.
  engine::Prefs::SetInt("UnlockLevel", unlocked < std::numeric_limits<int>::max() ? unlocked + 1 : unlocked);
  frontend::SetActive(popuPanel, false);
  unlocklevelCheck();
  // Started without waiting for it, so Yes returns at once and the top banner follows after the
  // delay.
  StartCoroutine(TopBannerLater());
}

engine::Routine LevelSelection::TopBannerLater() {
  co_await engine::WaitForSeconds(kTopBannerDelay);
  // Ads are looked up after the wait, not before, since they may have stopped running meanwhile.
  if (Ads* ads = frontend::RunningAds(kCaller, "show the top banner")) ads->ShowTopBanner();
}

// Closes the popup without touching the stored progress, and brings the top banner back at once,
// where Yes delays it.
void LevelSelection::No() {
  if (Ads* ads = frontend::RunningAds(kCaller, "put the top banner back")) {
    ads->HideCustomBanner();
    ads->ShowTopBanner();
  }
  frontend::SetActive(popuPanel, false);
}

void LevelSelection::PressButton() { frontend::PlayClick(*this, ButtonSound); }

void LevelSelection::ShowAds() {}
void LevelSelection::ShowRewarded() {}

// Takes the name by value so that the coroutine owns its copy; PlayLevel passes a string that
// belongs to the scene table, and a reference to it might not outlive the load.
engine::Routine LevelSelection::LoadingRoutine(std::string sceneName) {
  engine::Time::SetTimeScale(1);  // the load must go on even if something paused the game
  co_await frontend::LoadBehindBar(std::move(sceneName), loading, loadingSlider, &asynLoading);
}

// currentIndex is a registered field, so scene data can set the page from which NextButton and
// BackButton1 start counting.
void LevelSelection::Register(engine::reflect::Registry& r) {
  r.Component<LevelSelection>("LevelSelection")
      .Field("loading", &LevelSelection::loading)
      .Field("LoadingText", &LevelSelection::LoadingText)
      .Field("loadingSlider", &LevelSelection::loadingSlider)
      .Field("levels", &LevelSelection::levels)
      .Field("ButtonSound", &LevelSelection::ButtonSound)
      .Field("levelslist", &LevelSelection::levelslist)
      .Field("currentIndex", &LevelSelection::currentIndex)
      .Field("popuPanel", &LevelSelection::popuPanel)
      .Field("lockbuttonclicked", &LevelSelection::lockbuttonclicked)
      .Field("lockSprites", &LevelSelection::lockSprites)
      .Method("unlocklevelCheck", &LevelSelection::unlocklevelCheck)
      .Method("PlayLevel", &LevelSelection::PlayLevel)
      .Method("BackButton", &LevelSelection::BackButton)
      .Method("NextButton", &LevelSelection::NextButton)
      .Method("BackButton1", &LevelSelection::BackButton1)
      .Method("LockedLevelVideoBtnFunc", &LevelSelection::LockedLevelVideoBtnFunc)
      .Method("Yes", &LevelSelection::Yes)
      .Method("No", &LevelSelection::No)
      .Method("PressButton", &LevelSelection::PressButton)
      .Method("ShowAds", &LevelSelection::ShowAds)
      .Method("ShowRewarded", &LevelSelection::ShowRewarded);
}
