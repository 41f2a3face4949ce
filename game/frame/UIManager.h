#pragma once
// The gameplay scene's interface: the controls group and its fade, the hint panel, the mission and pause
// panels, the loading screen and the level-flow buttons. Focus is the switch by which dialogues, focus
// shots, cutscenes and the mission panels take control from the player. The reward that the
// mission-complete panel shows goes into the wallet (the stored "Cash").

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/input/InputRig.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/frame/IUpdateOptimizer.h"

namespace engine::reflect {
class Registry;
}

class SceneDataHandler;

namespace Tavik {

class GameManager;

class UIManager final : public engine::Behaviour, public IUpdateOptimizer {
 public:
  /// The scene's interface; searches the loaded scenes when none is stored.
  static UIManager* Instance();

  std::vector<engine::Ref<engine::GameObject>> ControlerButton;
  bool InitFromGameManager = true;
  engine::Ref<engine::Button> ActionButton;
  engine::Ref<engine::Button> PauseButton;
  engine::Ref<engine::Button> SkipButton;
  engine::Ref<engine::Button> HintButton;
  engine::Ref<engine::CanvasGroup> ControlsGroup;
  engine::Ref<engine::CanvasGroup> HUDIndicatorGroup;
  engine::Ref<engine::GameObject> TimelineCanvas;
  engine::Ref<engine::TweenAnimation> HintPanel;
  engine::Ref<engine::RichText> RewardCoinsTxt;
  engine::Ref<engine::RichText> MissionRewardTxt;
  engine::Ref<engine::RichText> HintTxt;
  engine::Ref<engine::GameObject> MissionCompletePanel;
  engine::Ref<engine::GameObject> MissionFailedPanel;
  engine::Ref<engine::GameObject> PausePanel;
  engine::AssetRef<engine::AudioClip> ButtonSound;
  engine::Ref<engine::Button> SkipLevelBtn;
  engine::Ref<engine::Button> NextLevelBtn;
  engine::Ref<engine::Button> RandomLevelBtn;
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::Image> LoadingSlider;
  engine::Ref<engine::RichText> LoadingText;
  std::shared_ptr<engine::AsyncOperation> operation;
  engine::Ref<GameManager> gameManager;
  bool isFocus = false;
  int DoubleCoins = 0;
  engine::Ref<SceneDataHandler> DataHandler;
  engine::Ref<engine::GameObject> PLayerHealth;
  engine::Ref<engine::InputRig> InputRig;
  engine::Ref<engine::Transform> GirlPos;

  void Init();
  void TickUpdate() override;
  void Focus(bool focus);
  void UIOnFocus(bool state);
  void ChangeHint(std::string str);
  /// Shows the panel with its reward and pays the reward into the wallet (once per scene, however
  /// often the panel is shown).
  void MissionComplete(int Coins);
  void MissionFailed();
  void Restart();
  void Next();
  void RandomLevel();
  void SkipLevel();
  void Resume();
  void TimelineCanvasHandle(bool State);
  void LoadScene(std::string str);
  void PressButton();
  void Show_Ads();
  void MainMenuAds_Func();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine LoadingRoutine(std::string sceneName);
  /// Starts the loading routine for the scene of `level` in the scene table.
  void LoadLevel(int level);
  void AskForInterstitial();
  void PayReward(int coins);

  bool m_rewardPaid = false;
};

}  // namespace Tavik
