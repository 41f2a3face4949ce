/*
 * Starts and skips cutscenes and switches the game in and out of cutscene mode. PlayFromTimelines
 * stores the director that SkipCutscene later moves, while isTimeLine switches the player,
 * interface and camera. Init has to find the player's handler first: until then isTimeLine hands
 * no character over, though interface focus and camera timing still change.
 */
#include "game/cutscene/TimelineManager.h"

#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "game/cutscene/TimelineHandler.h"
#include "game/frame/GameManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/TavikMethods.h"
#include "game/frame/UIManager.h"
#include "game/player/CameraManager.h"

namespace Tavik {

TimelineManager* TimelineManager::Instance() { return Singleton<TimelineManager>::Get(); }

void TimelineManager::Awake() {
  Singleton<TimelineManager>::Claim(*this);
  // With the flag set, Init runs through the game manager's list and Start leaves it out, so the
  // game manager must already exist here.
  if (InitFromGameManager)
    if (GameManager* gm = GameManager::Instance()) gm->m_InitAllBehavior.Add(*this, &TimelineManager::Init);
}

void TimelineManager::Start() {
  if (!InitFromGameManager) Init();
}

void TimelineManager::Init() {
  GameManager* gm = GameManager::Instance();
  engine::GameObject* player = gm ? gm->PlayerObject() : nullptr;
  Player = player ? player->GetComponent<TimelineHandler>() : nullptr;
  LIK = player ? player->GetComponentInChildren<engine::LookAtIK>(true) : nullptr;
  SkipButtonHandler(false);
}

void TimelineManager::SkipButtonHandler(bool skiable) {
  if (engine::Button* button = SkipButton.Get()) button->GetGameObject()->SetActive(skiable);
}

void TimelineManager::isTimeLine(bool status) {
  // TimelineHandler::LateUpdate reads this flag: while it is true a detached body leads its root,
  // and once it is false an attached body is held at zero offset.
  IsTimelinePlaying = status;
  TimelineHandler* handler = Player.Get();
  LIK = handler ? handler->GetGameObject()->GetComponentInChildren<engine::LookAtIK>(true) : nullptr;
  if (engine::LookAtIK* lookAt = LIK.Get()) lookAt->SetEnabled(!status);
  if (handler) handler->IsTimeLine(status);
  if (UIManager* ui = UIManager::Instance()) ui->Focus(status);
  if (CameraManager* cameras = CameraManager::Instance())
    cameras->ChangeCameraUpdateMode(
        TavikMethods::BoolCondition(status, engine::CameraUpdateMethod::SmartUpdate, engine::CameraUpdateMethod::FixedUpdate));
}

void TimelineManager::PlayFromTimelines(engine::PlayableDirector* m_Director) {
  // Stored before the null check, so a null director also clears the skip target and SkipCutscene
  // then does nothing.
  playableDirector = m_Director;
  if (!m_Director) return;
  // If the object was off and carries a TimelineEvents, switching it on enters cutscene mode
  // before playback starts.
  m_Director->GetGameObject()->SetActive(true);
  m_Director->Play();
  if (engine::Button* button = SkipButton.Get()) {
    // The button is shared by all cutscenes; without the clearing, one click would call
    // SkipCutscene once for each cutscene started so far. The listener holds a Ref and checks it,
    // so it does not rely on a raw pointer to the manager.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = engine::Ref<TimelineManager>(this)] {
      if (TimelineManager* manager = self.Get()) manager->SkipCutscene();
    });
  }
}

void TimelineManager::SkipCutscene() {
  engine::PlayableDirector* director = playableDirector.Get();
  if (!director) return;
  // The tenth is the single-precision 0.1 widened to the double time, a hair more than a tenth.
  director->SetTime(director->Duration() - static_cast<double>(0.1f));
}

void TimelineManager::Register(engine::reflect::Registry& r) {
  r.Component<TimelineManager>("Tavik::TimelineManager")
      .Field("InitFromGameManager", &TimelineManager::InitFromGameManager)
      .Field("SkipButton", &TimelineManager::SkipButton)
      .Method("Init", &TimelineManager::Init)
      .Method("SkipButtonHandler", &TimelineManager::SkipButtonHandler)
      .Method("isTimeLine", &TimelineManager::isTimeLine)
      .Method("PlayFromTimelines", &TimelineManager::PlayFromTimelines)
      .Method("SkipCutscene", &TimelineManager::SkipCutscene);
}

}  // namespace Tavik
