/*
 * Loads an environment scene additively and starts the level once it is there. Start runs Init,
 * which picks a scene name by the stored index, while LoadScene takes the name directly; both end
 * in LoadingRoutine. That coroutine refreshes the bar once per frame and, after a successful load,
 * calls EnvironmentLoaded, which starts the activity and then passes on the cutscene canvas. The
 * environment's managers are looked up only at that point, because they arrive with the loaded
 * scene.
 */
#include "game/frame/EnvironmentSceneLoadManager.h"

#include <cmath>

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/frame/ActivityManager.h"
#include "game/frame/InstanceManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"

namespace Tavik {

EnvironmentSceneLoadManager* EnvironmentSceneLoadManager::Instance() {
  return Singleton<EnvironmentSceneLoadManager>::GetOrFind();
}

void EnvironmentSceneLoadManager::Awake() { Singleton<EnvironmentSceneLoadManager>::Claim(*this); }

void EnvironmentSceneLoadManager::Start() { Init(); }

void EnvironmentSceneLoadManager::Init() {
  // Nothing in the game writes the index; every level loads the first environment unless a build does.
  const int index = engine::Prefs::GetInt("EnironmentIndex");
  // An empty sceneName rejects every index, 0 included. The test for negatives also guards the
  // cast below, which would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<int>(sceneName.size())) {
    engine::Log::Error("EnvironmentSceneLoadManager '" + GetName() + "': no environment scene at index " +
                       std::to_string(index) + " (sceneName has " + std::to_string(sceneName.size()) + ")");
    return;
  }
  StartCoroutine(LoadingRoutine(sceneName[static_cast<std::size_t>(index)]));
}

void EnvironmentSceneLoadManager::LoadScene(std::string str) { StartCoroutine(LoadingRoutine(std::move(str))); }

// Takes the name by value, so the coroutine keeps its own copy while it is suspended.
engine::Routine EnvironmentSceneLoadManager::LoadingRoutine(std::string scene) {
  // The time scale is global, so a value set earlier through GameManager::TimeScale would
  // otherwise carry over into the new environment.
  engine::Time::SetTimeScale(1);
  if (engine::GameObject* screen = Loading.Get()) screen->SetActive(true);
  operation = engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
  // The local copy ties this routine to its own load: a second LoadScene replaces the member while
  // this one is still waiting.
  const std::shared_ptr<engine::AsyncOperation> load = operation;
  while (!load->IsDone()) {
    ShowProgress(load->Progress());
    co_await engine::NextFrame();
  }
  // Resolved again, since frames have passed and the object may be gone by now.
  if (engine::GameObject* screen = Loading.Get()) screen->SetActive(false);
  // A failed load (reported by the scene manager) brought no environment: nothing to start.
  if (!load->Failed()) EnvironmentLoaded();
}

// For example, 0.45 gives x = 0.5 and the text "50%"; 0.9 and 1 both give "100%".
void EnvironmentSceneLoadManager::ShowProgress(float progress) {
  // Loads report up to 0.9 until the scene activates; the bar is full from there.
  const float x = engine::math::Clamp01(progress / 0.9f);
  if (engine::Slider* slider = LoadingSlider.Get()) slider->SetValue(x);
  if (engine::Text* text = LoadingText.Get()) text->text = std::to_string(std::lround(x * 100)) + "%";
}

void EnvironmentSceneLoadManager::EnvironmentLoaded() {
  // Comes before the checks below, so the activity starts even when the canvas cannot be handed
  // over.
  InitActivtityManager();
  InstanceManager* facade = InstanceManager::Instance();
  UIManager* ui = UIManager::Instance();
  // The message names one missing part: InstanceManager when both are absent, the interface only
  // when the facade was found.
  if (!facade || !ui) {
    engine::Log::Error("EnvironmentSceneLoadManager '" + GetName() + "': the loaded environment needs an " +
                       (facade ? "interface (UIManager)" : "InstanceManager") + " to hand over its cutscene canvas");
    return;
  }
  ui->TimelineCanvas = facade->TimelineCanvas;
}

void EnvironmentSceneLoadManager::InitActivtityManager() {
  if (ActivityManager* am = ActivityManager::Instance())
    am->NextActivity();
  else
    engine::Log::Error("EnvironmentSceneLoadManager '" + GetName() + "': the environment has no ActivityManager");
}

void EnvironmentSceneLoadManager::Register(engine::reflect::Registry& r) {
  r.Component<EnvironmentSceneLoadManager>("Tavik::EnvironmentSceneLoadManager")
      .Field("sceneName", &EnvironmentSceneLoadManager::sceneName)
      .Field("m_UIManager", &EnvironmentSceneLoadManager::m_UIManager)
      .Field("m_Rigidbody", &EnvironmentSceneLoadManager::m_Rigidbody)
      .Field("Loading", &EnvironmentSceneLoadManager::Loading)
      .Field("LoadingSlider", &EnvironmentSceneLoadManager::LoadingSlider)
      .Field("LoadingText", &EnvironmentSceneLoadManager::LoadingText)
      .Method("Init", &EnvironmentSceneLoadManager::Init)
      .Method("LoadScene", &EnvironmentSceneLoadManager::LoadScene)
      .Method("InitActivtityManager", &EnvironmentSceneLoadManager::InitActivtityManager);
}

}  // namespace Tavik
