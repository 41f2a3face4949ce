#pragma once
// The level selection: stores the number of levels ("TotalLevels"), unlocks the buttons of levels 0 to
// the stored "UnlockLevel", offers a rewarded video on the first locked level (while "UnlockLevel" is at
// most 6), pages through the level buttons, and loads the chosen level's gameplay scene from the scene
// table behind its loading screen.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

namespace engine::reflect {
class Registry;
}

class SceneDataHandler;

class LevelSelection final : public engine::Behaviour {
 public:
  /// The video offer is made only up to this stored "UnlockLevel", whatever the number of levels.
  static constexpr int kLastLevelWithVideoOffer = 6;
  /// Pages are held between 0 and this index, whatever the number of pages.
  static constexpr int kLastPage = 2;
  static constexpr double kTopBannerDelay = 5;

  engine::Ref<engine::GameObject> loading;
  engine::Ref<engine::RichText> LoadingText;  ///< kept for the scene's data; nothing writes it
  engine::Ref<engine::Image> loadingSlider;
  std::vector<engine::Ref<engine::Button>> levels;  ///< in level-index order
  int unlockLevelNum = 0;
  std::shared_ptr<engine::AsyncOperation> asynLoading;
  engine::AssetRef<engine::AudioClip> ButtonSound;
  engine::Ref<SceneDataHandler> DataHandler;
  std::vector<engine::Ref<engine::GameObject>> levelslist;  ///< the pages
  int currentIndex = 0;
  engine::Ref<engine::GameObject> popuPanel;
  std::vector<engine::Ref<engine::GameObject>> lockbuttonclicked;  ///< per level, its video offer
  std::vector<engine::Ref<engine::GameObject>> lockSprites;        ///< per level, its lock picture

  void unlocklevelCheck();
  void PlayLevel(int levelnumber);
  void BackButton();
  void NextButton();
  void BackButton1();
  void LockedLevelVideoBtnFunc();
  void Yes();
  void No();
  void PressButton();
  void ShowAds();
  void ShowRewarded();

  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine LoadingRoutine(std::string sceneName);
  engine::Routine TopBannerLater();
  void ShowPage(int page);
};
