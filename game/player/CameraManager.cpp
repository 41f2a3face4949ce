/*
 * Connects the player's input to the orbit camera and passes view changes on to the camera brain.
 * Awake claims the shared instance and either queues Init on the GameManager's list or leaves it
 * to Start. Init then looks up the camera, the frame and the player's input component, which
 * CameraInputCheck needs on each tick. The remaining calls act directly on the references set in
 * scene data and do nothing when theirs is empty.
 */
#include "game/player/CameraManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/frame/Singleton.h"
#include "game/player/ControllerInputManager.h"

namespace Tavik {

CameraManager* CameraManager::Instance() { return Singleton<CameraManager>::GetOrFind(); }

void CameraManager::Awake() {
  Singleton<CameraManager>::Claim(*this);
  // The flag sends Init down one path only: through the GameManager's list when true, from Start
  // when false. With the flag on and no GameManager, neither path runs it, so Controller stays
  // empty and the input feed returns early.
  if (!InitFromGameManager) return;
  if (GameManager* gm = GameManager::Instance())
    gm->m_InitAllBehavior.Add(*this, &CameraManager::Init);
  else
    engine::Log::Warning("CameraManager '" + GetName() + "': no GameManager to initialise it; set InitFromGameManager to false to initialise at start");
}

void CameraManager::Start() {
  if (!InitFromGameManager) Init();
}

// References that cannot be resolved end up null rather than raising an error, so the users of
// these fields have to test them.
void CameraManager::Init() {
  gameManager = GameManager::Instance();
  engine::CameraBrain* brain = CameraBrain.Get();
  camera = brain ? brain->GetGameObject()->GetComponent<engine::Camera>() : nullptr;
  // The manager feeds both axes itself. An axis that kept its input name would read the touch input on
  // its own in the camera pass, after this feed, and keep turning while the player has no control.
  if (engine::FreeLookCamera* look = MainCamera.Get()) {
    look->xAxis.inputAxisName = "";
    look->yAxis.inputAxisName = "";
  }
  GameManager* gm = gameManager.Get();
  engine::GameObject* player = gm ? gm->PlayerObject() : nullptr;
  Controller = player ? player->GetComponent<ControllerInputManager>() : nullptr;
}

void CameraManager::CameraInputCheck() {
  ControllerInputManager* controller = Controller.Get();
  engine::FreeLookCamera* look = MainCamera.Get();
  if (!controller || !look) return;  // scene data without a player input or orbit camera: no feed
  if (controller->CanControl) {
    look->yAxis.inputAxisValue = engine::Input::GetAxis("Mouse Y");
    look->xAxis.inputAxisValue = engine::Input::GetAxis("Mouse X");
  } else {
    // Zero is written instead of skipping the feed, so the last turn input does not stay in the
    // axes when control is taken away.
    look->yAxis.inputAxisValue = 0;
    look->xAxis.inputAxisValue = 0;
  }
}

void CameraManager::Shake() {
  if (engine::ImpulseSource* shaker = DefaultCameraShaker.Get()) shaker->GenerateImpulse();
}

void CameraManager::CameraRotateTo(float X) {
  // This writes the axis position itself, not the input value that CameraInputCheck feeds.
  if (engine::FreeLookCamera* look = MainCamera.Get()) look->xAxis.value = X;
}

void CameraManager::ChangeCameraUpdateMode(engine::CameraUpdateMethod m_UpdateMethod) {
  if (engine::CameraBrain* brain = CameraBrain.Get()) brain->updateMethod = m_UpdateMethod;
}

void CameraManager::ChangeCameraUpdateModeNumber(int mode) {
  // The range is checked before the cast because an event can pass any integer, and a cast of 3
  // would yield a value outside the three timings.
  if (mode < 0 || mode > 2) {
    engine::Log::Error("CameraManager '" + GetName() + "': ChangeCameraUpdateMode takes 0 (fixed step), 1 (every frame) or 2 (smart), not " + std::to_string(mode));
    return;
  }
  ChangeCameraUpdateMode(static_cast<engine::CameraUpdateMethod>(mode));
}

void CameraManager::BlendModeChange(engine::CameraBlendDefinition Blend) {
  if (engine::CameraBrain* brain = CameraBrain.Get()) brain->defaultBlend = Blend;
}

// The event name ChangeCameraUpdateMode is bound to the numbered variant, so events go through its
// range check. The references that Init fills are not registered as fields.
void CameraManager::Register(engine::reflect::Registry& r) {
  r.Component<CameraManager>("Tavik::CameraManager")
      .Field("InitFromGameManager", &CameraManager::InitFromGameManager)
      .Field("CameraBrain", &CameraManager::CameraBrain)
      .Field("MainCamera", &CameraManager::MainCamera)
      .Field("DefaultCameraShaker", &CameraManager::DefaultCameraShaker)
      .Method("Shake", &CameraManager::Shake)
      .Method("CameraRotateTo", &CameraManager::CameraRotateTo)
      .Method("ChangeCameraUpdateMode", &CameraManager::ChangeCameraUpdateModeNumber);
}

}  // namespace Tavik
