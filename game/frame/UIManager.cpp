/*
 * Runs the gameplay interface and the flow from one level to the next. Focus only records who has
 * control and tells the GameManager; TickUpdate then fades the controls frame by frame. The level
 * buttons work on the stored "Activity" index, which LoadLevel turns into a scene name through the
 * scene table and LoadingRoutine loads behind the loading screen. Init has to run before play,
 * either from the GameManager's event or from Start, as InitFromGameManager decides. References
 * that are not set are mostly skipped, so a scene may leave out parts of the interface.
 */
#include "game/frame/UIManager.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/Ads.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/InstanceManager.h"
#include "game/frame/SceneDataHandler.h"
#include "game/frame/Singleton.h"
#include "game/frame/save/SaveManager.h"

namespace Tavik {

namespace {
// An empty reference is skipped, so callers need not check whether the scene has the panel.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* go = object.Get()) go->SetActive(active);
}
// Switches the whole object that holds the component, not just the component.
template <class C>
void SetObjectActive(const engine::Ref<C>& component, bool active) {
  if (C* c = component.Get()) c->GetGameObject()->SetActive(active);
}
}  // namespace

UIManager* UIManager::Instance() { return Singleton<UIManager>::GetOrFind(); }

// Claims the instance first, then subscribes Init to the GameManager's event. With
// InitFromGameManager off nothing is subscribed and Start calls Init instead, so the two paths
// never both run it.
void UIManager::Awake() {
  Singleton<UIManager>::Claim(*this);
  if (InitFromGameManager)
    if (GameManager* gm = GameManager::Instance()) gm->m_InitAllBehavior.Add(*this, &UIManager::Init);
}

void UIManager::OnEnable() { AddUpdate(); }

void UIManager::Start() {
  if (!InitFromGameManager) Init();
}

void UIManager::OnDisable() { RemoveUpdate(); }

// The controls start at alpha 0, so TickUpdate fades them in from nothing once play begins. The
// scene table is kept here for LoadLevel.
void UIManager::Init() {
  gameManager = GameManager::Instance();
  if (engine::CanvasGroup* controls = ControlsGroup.Get()) controls->alpha = 0;
  SetObjectActive(ActionButton, false);
  DataHandler = SceneDataHandler::Instance();
}

void UIManager::TickUpdate() {
  // The controls fade out while the player has no control and back in after, a full fade per second.
  const float target = isFocus ? 0.0f : 1.0f;
  // MoveTowards takes this as the largest change of alpha, so frames of 0.02 s need 50 ticks from
  // 0 to 1. A focus change in mid-fade turns round from the current alpha without a jump.
  const float step = engine::Time::DeltaTime();
  for (engine::CanvasGroup* group : {ControlsGroup.Get(), HUDIndicatorGroup.Get()})
    if (group) group->alpha = engine::math::MoveTowards(group->alpha, target, step);
}

// Control changes hands at once, while the fade follows over the next ticks because only isFocus
// is set here.
void UIManager::Focus(bool focus) {
  isFocus = focus;
  if (GameManager* gm = GameManager::Instance()) gm->SetControlls(!focus);
}

// Moves the pause, hint and skip buttons to the timeline canvas, or back under the controls group,
// so that during a focus they do not sit under the group that TickUpdate fades out. It does not
// call Focus itself.
void UIManager::UIOnFocus(bool state) {
  engine::Transform* parent = nullptr;
  if (state) {
    if (engine::GameObject* canvas = TimelineCanvas.Get()) parent = canvas->GetTransform();
  } else if (engine::CanvasGroup* controls = ControlsGroup.Get()) {
    parent = controls->GetTransform();
  }
  // Without a new parent the buttons stay where they are instead of being detached.
  if (!parent) return;
  for (engine::Button* button : {PauseButton.Get(), HintButton.Get(), SkipButton.Get()})
    if (button) button->GetTransform()->SetParent(parent, true);
}

// The text is replaced before the "Open" animation restarts, so the panel opens with the new hint.
// Restarting makes a second hint replay the opening even if the panel is already open.
void UIManager::ChangeHint(std::string str) {
  if (engine::RichText* hint = HintTxt.Get()) hint->text = std::move(str);
  if (engine::TweenAnimation* panel = HintPanel.Get()) panel->DORestartById("Open");
}

// A missing ActivityManager is logged and costs only the unlock: the panel, the reward and the
// focus still follow.
void UIManager::MissionComplete(int Coins) {
  SetActive(MissionCompletePanel, true);
  if (ActivityManager* am = ActivityManager::Instance())
    am->NexActivityUnlock();
  else
    engine::Log::Error("UIManager: no ActivityManager to unlock the next level");
  if (engine::RichText* reward = MissionRewardTxt.Get()) reward->text = "X" + std::to_string(Coins);
  PayReward(Coins);
  Focus(true);
}

void UIManager::PayReward(int coins) {
  // The panel may be shown again for the same win; the reward it shows is paid once.
  if (m_rewardPaid) return;
  // Takes the result of the deposit, so a deposit that reports false leaves the flag clear and the
  // next MissionComplete tries again.
  m_rewardPaid = SaveManager::Deposit(coins);
}

void UIManager::MissionFailed() {
  SetActive(MissionFailedPanel, true);
  Focus(true);
}

// "Activity" is the index of the level being played, so loading it again replays the level.
void UIManager::Restart() { LoadLevel(engine::Prefs::GetInt("Activity")); }

void UIManager::Next() {
  // With 10 levels, index 8 still moves on to 9, while index 9 is the last and leads to a random
  // level.
  if (engine::Prefs::GetInt("Activity") < engine::Prefs::GetInt("TotalLevels") - 1) {
    if (ActivityManager* am = ActivityManager::Instance())
      am->Next();
    else
      engine::Log::Error("UIManager: no ActivityManager to move on to the next level");
    // Read again after ActivityManager::Next, so that an index it has stored is the one loaded.
    // Without a manager the same level is loaded once more.
    LoadLevel(engine::Prefs::GetInt("Activity"));
  } else {
    RandomLevel();
  }
  // Asked for on both paths, after the load has been requested.
  AskForInterstitial();
}

void UIManager::RandomLevel() {
  const int level = engine::Random::Range(0, engine::Prefs::GetInt("TotalLevels"));
  // Stored before loading, so that Restart and Next continue from the level drawn. The draw does
  // not exclude the level just played.
  engine::Prefs::SetInt("Activity", level);
  LoadLevel(level);
}

// Unlocks the next level as a win does, but shows no panel and pays nothing. Past the last level
// it goes straight to RandomLevel, so only the way through Next asks for an interstitial.
void UIManager::SkipLevel() {
  if (ActivityManager* am = ActivityManager::Instance())
    am->NexActivityUnlock();
  else
    engine::Log::Error("UIManager: no ActivityManager to unlock the next level");
  if (engine::Prefs::GetInt("Activity") < engine::Prefs::GetInt("TotalLevels") - 1)
    Next();
  else
    RandomLevel();
}

// Shows the environment facade's canvas, not this class's own TimelineCanvas, which
// TimelineCanvasHandle switches.
void UIManager::Resume() {
  if (InstanceManager* facade = InstanceManager::Instance()) SetActive(facade->TimelineCanvas, true);
}

void UIManager::TimelineCanvasHandle(bool State) { SetActive(TimelineCanvas, State); }

void UIManager::LoadScene(std::string str) { StartCoroutine(LoadingRoutine(std::move(str))); }

void UIManager::LoadLevel(int level) {
  SceneDataHandler* table = DataHandler.Get();
  // Covers a load requested before Init has stored the table, or after the stored one is gone.
  if (!table) table = SceneDataHandler::Instance();
  if (!table) {
    engine::Log::Error("UIManager: no scene table (SceneDataHandler) to find the scene of level " +
                       std::to_string(level));
    return;
  }
  // A level outside the table has been logged by SceneNameOf, and the current scene simply keeps
  // running. The name is copied into LoadScene, so the table may go away during the load.
  if (const std::string* name = table->SceneNameOf(level)) LoadScene(*name);
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first co_await.
engine::Routine UIManager::LoadingRoutine(std::string sceneName) {
  engine::Time::SetTimeScale(1);  // a paused game loads at normal speed
  SetActive(Loading, true);
  operation = engine::SceneManager::LoadSceneAsync(sceneName);
  // A second LoadScene replaces the member, so this copy keeps the routine watching its own load
  // and keeps that operation alive.
  const std::shared_ptr<engine::AsyncOperation> load = operation;
  while (!load->IsDone()) {
    // A progress of 0.45 fills half the bar, and 0.9 or more fills it completely.
    if (engine::Image* bar = LoadingSlider.Get()) bar->SetFillAmount(engine::math::Clamp01(load->Progress() / 0.9f));
    co_await engine::NextFrame();
  }
  // A scene that cannot be loaded leaves this one running: take the loading screen away again.
  if (load->Failed()) SetActive(Loading, false);
}

void UIManager::PressButton() {
  if (!ButtonSound) return;
  // Looks for the audio source on this object at each press; without one the press is silent.
  if (auto* source = GetGameObject()->GetComponent<engine::AudioSource>()) source->PlayOneShot(ButtonSound);
}

void UIManager::Show_Ads() { AskForInterstitial(); }

void UIManager::MainMenuAds_Func() { AskForInterstitial(); }

void UIManager::AskForInterstitial() {
  // The interface relies on no result and goes on at once; without an ad service there is nothing to ask.
  if (Ads* ads = Ads::Calling.Get()) ads->ShowAdsWithAdLoading();
}

void UIManager::Register(engine::reflect::Registry& r) {
  // Run-time state such as operation, isFocus and DataHandler is not listed as a field. The names
  // are plain strings, so renaming a member does not rename its entry here.
  r.Component<UIManager>("Tavik::UIManager")
      .Field("ControlerButton", &UIManager::ControlerButton)
      .Field("InitFromGameManager", &UIManager::InitFromGameManager)
      .Field("ActionButton", &UIManager::ActionButton)
      .Field("PauseButton", &UIManager::PauseButton)
      .Field("SkipButton", &UIManager::SkipButton)
      .Field("HintButton", &UIManager::HintButton)
      .Field("ControlsGroup", &UIManager::ControlsGroup)
      .Field("HUDIndicatorGroup", &UIManager::HUDIndicatorGroup)
      .Field("TimelineCanvas", &UIManager::TimelineCanvas)
      .Field("HintPanel", &UIManager::HintPanel)
      .Field("RewardCoinsTxt", &UIManager::RewardCoinsTxt)
      .Field("MissionRewardTxt", &UIManager::MissionRewardTxt)
      .Field("HintTxt", &UIManager::HintTxt)
      .Field("MissionCompletePanel", &UIManager::MissionCompletePanel)
      .Field("MissionFailedPanel", &UIManager::MissionFailedPanel)
      .Field("PausePanel", &UIManager::PausePanel)
      .Field("ButtonSound", &UIManager::ButtonSound)
      .Field("SkipLevelBtn", &UIManager::SkipLevelBtn)
      .Field("NextLevelBtn", &UIManager::NextLevelBtn)
      .Field("RandomLevelBtn", &UIManager::RandomLevelBtn)
      .Field("Loading", &UIManager::Loading)
      .Field("LoadingSlider", &UIManager::LoadingSlider)
      .Field("LoadingText", &UIManager::LoadingText)
      .Field("DoubleCoins", &UIManager::DoubleCoins)
      .Field("PLayerHealth", &UIManager::PLayerHealth)
      .Field("InputRig", &UIManager::InputRig)
      .Field("GirlPos", &UIManager::GirlPos)
      .Method("Init", &UIManager::Init)
      .Method("Focus", &UIManager::Focus)
      .Method("UIOnFocus", &UIManager::UIOnFocus)
      .Method("ChangeHint", &UIManager::ChangeHint)
      .Method("MissionComplete", &UIManager::MissionComplete)
      .Method("MissionFailed", &UIManager::MissionFailed)
      .Method("Restart", &UIManager::Restart)
      .Method("Next", &UIManager::Next)
      .Method("RandomLevel", &UIManager::RandomLevel)
      .Method("SkipLevel", &UIManager::SkipLevel)
      .Method("Resume", &UIManager::Resume)
      .Method("TimelineCanvasHandle", &UIManager::TimelineCanvasHandle)
      .Method("LoadScene", &UIManager::LoadScene)
      .Method("PressButton", &UIManager::PressButton)
      .Method("Show_Ads", &UIManager::Show_Ads)
      .Method("MainMenuAds_Func", &UIManager::MainMenuAds_Func);
}

}  // namespace Tavik
