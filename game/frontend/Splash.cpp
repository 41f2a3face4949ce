#include "game/frontend/Splash.h"

#include "engine/app/Application.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"

void Splash::Start() {
  engine::Application::SetScreenSleep(engine::ScreenSleep::NeverSleep);
  StartCoroutine(LoadMenu());
}

engine::Routine Splash::LoadMenu() {
  co_await engine::WaitForSeconds(kBootSeconds);
  operation = engine::SceneManager::LoadSceneAsync(kMenuScene);
  const std::shared_ptr<engine::AsyncOperation> load = operation;
  while (!load->IsDone()) co_await engine::NextFrame();
}

void Splash::OnApplicationPause(bool paused) {
  // A boot interrupted by a locked screen or another app closes the game rather than resuming it.
  if (paused) Quit();
}

void Splash::Quit() { engine::Application::Quit(); }

void Splash::Register(engine::reflect::Registry& r) { r.Component<Splash>("Splash").Method("Quit", &Splash::Quit); }
