#include "game/cutscene/TimelineEvents.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/cutscene/TimelineHandler.h"
#include "game/cutscene/TimelineManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"

namespace Tavik {
namespace {

engine::CanvasGroup* Controls() {
  UIManager* ui = UIManager::Instance();
  return ui ? ui->ControlsGroup.Get() : nullptr;
}

void ShowPlayerMesh(bool shown) {
  GameManager* gm = GameManager::Instance();
  if (engine::GameObject* mesh = gm ? gm->PlayerMesh.Get() : nullptr) mesh->SetActive(shown);
}

}  // namespace

void TimelineEvents::OnEnable() {
  engine::Log::Info(GetGameObject()->GetName() + " Cutscene Start");
  if (engine::GameObject* cameras = Cameras.Get()) cameras->SetActive(true);
  if (engine::CanvasGroup* controls = Controls()) {
    m_ControlsBlocked = controls->blocksRaycasts;
    controls->blocksRaycasts = true;
  }
  for (const auto& character : OtherCharacters)
    if (TimelineHandler* handler = character.Get()) handler->IsTimeLine(true);
  TimelineManager* manager = TimelineManager::Instance();
  if (manager) manager->SkipButtonHandler(SkipAble);
  if (manager) manager->isTimeLine(true);
  ShowPlayerMesh(false);
  OnTimelineStart.Invoke();
}

void TimelineEvents::OnDisable() {
  // The controls get back the touch catching they had: cleared outright they would ignore every tap
  // for the rest of the level.
  if (engine::CanvasGroup* controls = Controls()) controls->blocksRaycasts = m_ControlsBlocked;
  if (engine::GameObject* cameras = Cameras.Get()) cameras->SetActive(false);
  for (const auto& character : OtherCharacters)
    if (TimelineHandler* handler = character.Get()) handler->IsTimeLine(false);
  ShowPlayerMesh(true);
  TimelineManager* manager = TimelineManager::Instance();
  if (manager) manager->SkipButtonHandler(false);
  if (manager) manager->isTimeLine(false);
  // A cutscene cut short by its level going away (a restart from the pause panel) does not start what
  // follows it in a level that is no longer there.
  const engine::Scene* scene = GetGameObject()->GetScene();
  if (!scene || !scene->IsUnloading()) OnTimelineEnd.Invoke();
  engine::Log::Info(GetGameObject()->GetName() + " Cutscene End");
}

void TimelineEvents::Register(engine::reflect::Registry& r) {
  r.Component<TimelineEvents>("Tavik::TimelineEvents")
      .Field("SkipAble", &TimelineEvents::SkipAble)
      .Field("Cameras", &TimelineEvents::Cameras)
      .Field("OtherCharacters", &TimelineEvents::OtherCharacters)
      .Field("OnTimelineStart", &TimelineEvents::OnTimelineStart)
      .Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd)
      .Field("ActivePlayer", &TimelineEvents::ActivePlayer);
}

}  // namespace Tavik
