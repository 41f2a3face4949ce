/*
 * Drives a gameplay scene from three callback lists and gives access to the player's object. Start
 * sets up the player references and runs the one-time list; Update and FixedUpdate then run the
 * two tick lists. Components get onto the tick lists through the default AddUpdate and
 * AddFixedUpdate bodies defined here, and onto the one-time list by adding themselves before
 * Start, since it is not invoked again later. The other methods are small operations for scene
 * data and scripts, such as placing the player, setting the time scale or resetting progress.
 */
#include "game/frame/GameManager.h"

#include <cassert>

#include "engine/app/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/frame/IFixedUpdateOptimizer.h"
#include "game/frame/IUpdateOptimizer.h"
#include "game/frame/Singleton.h"
#include "game/frame/TavikMethods.h"
#include "game/frame/UIManager.h"
#ifdef OAK_FRAME_HAS_PLAYER_INPUT
#include "game/player/ControllerInputManager.h"
#endif

namespace Tavik {

namespace {
// Gets from the interface to the scene object that implements it. The interfaces do not derive
// from engine::Object, so only a dynamic_cast can make this step, and the callback list needs the
// object's id to skip the entry once the component is freed. The registrant must therefore be a
// component.
template <class I>
const engine::Object& OwnerOf(const I& registrant) {
  const auto* object = dynamic_cast<const engine::Object*>(&registrant);
  assert(object && "only components put themselves on the frame's lists");
  return *object;
}
}  // namespace

// Each call adds one more entry: two calls mean two TickUpdate runs per frame and take two
// removals to undo. Target and method are both given as the interface type, so RemoveUpdate builds
// an equal pair for every implementing class, while the virtual call still reaches the override.
void IUpdateOptimizer::AddUpdate() {
  if (GameManager* gm = GameManager::Instance())
    gm->m_TickUpdate.Add(OwnerOf(*this), *this, &IUpdateOptimizer::TickUpdate);
}

void IUpdateOptimizer::RemoveUpdate() {
  if (GameManager* gm = GameManager::Instance())
    gm->m_TickUpdate.Remove(OwnerOf(*this), *this, &IUpdateOptimizer::TickUpdate);
}

// Follows the same pairing rule as AddUpdate, on a separate list; a component using both has to
// leave both.
void IFixedUpdateOptimizer::AddFixedUpdate() {
  if (GameManager* gm = GameManager::Instance())
    gm->m_FixedTickUpdate.Add(OwnerOf(*this), *this, &IFixedUpdateOptimizer::FixedTickUpdate);
}

void IFixedUpdateOptimizer::RemoveFixedUpdate() {
  if (GameManager* gm = GameManager::Instance())
    gm->m_FixedTickUpdate.Remove(OwnerOf(*this), *this, &IFixedUpdateOptimizer::FixedTickUpdate);
}

GameManager* GameManager::Instance() { return Singleton<GameManager>::GetOrFind(); }

engine::GameObject* GameManager::PlayerObject() const {
  PlayerAnimator* player = Player.Get();
  return player ? player->GetGameObject() : nullptr;
}

void GameManager::Awake() { Singleton<GameManager>::Claim(*this); }

void GameManager::Start() { InitAllBehavior(); }

void GameManager::InitAllBehavior() {
  engine::Time::SetTargetFrameRate(60);
  engine::GameObject* player = PlayerObject();
  // Only reported: initialisation goes on, and PlayerObject keeps returning null to its callers.
  if (!player) engine::Log::Error("GameManager '" + GetName() + "': Player is not set");
#ifdef OAK_FRAME_HAS_PLAYER_INPUT
  Controller = player ? player->GetComponent<ControllerInputManager>() : nullptr;
#endif
  // Invoked after Controller is filled in, so an initialiser can already use SetControlls.
  if (!m_InitAllBehavior.Empty()) m_InitAllBehavior.Invoke();
  // The menu music survives scene loads; gameplay scenes silence it and the main menu turns it back on.
  if (engine::GameObject* music = engine::GameObject::FindWithTag("BGM"))
    if (auto* source = music->GetComponent<engine::AudioSource>()) source->mute = true;
}

void GameManager::Update() {
  if (!m_TickUpdate.Empty()) m_TickUpdate.Invoke();
}

void GameManager::FixedUpdate() {
  if (!m_FixedTickUpdate.Empty()) m_FixedTickUpdate.Invoke();
}

void GameManager::SetControlls(bool value) {
#ifdef OAK_FRAME_HAS_PLAYER_INPUT
  if (ControllerInputManager* input = Controller.Get()) input->CanControl = value;
#else
  (void)value;
  // Static, so the warning appears once per run, however often the method is called.
  static bool warned = false;
  if (!warned) engine::Log::Warning("GameManager: the player input component is not part of this build; SetControlls has no effect");
  warned = true;
#endif
}

// Moves the object that carries the Player component, not PlayerMesh. A null target or an unset
// player leaves everything where it is.
void GameManager::SetPlayerPosition(engine::Transform* t) {
  engine::GameObject* player = PlayerObject();
  if (!t || !player) return;
  TavikMethods::Align(*player->GetTransform(), *t);
}

// Affects the whole game, including fades and their waits, until it is set again; the environment
// loader puts it back to 1.
void GameManager::TimeScale(float time) { engine::Time::SetTimeScale(time); }

void GameManager::ResetGame() {
  // Clears every stored preference, not just the level progress; the loader's "EnironmentIndex"
  // goes too.
  engine::Prefs::DeleteAll();
  // "Activity" now reads 0: this loads the scene of level 0.
  if (UIManager* ui = UIManager::Instance()) ui->Restart();
}

void GameManager::ShowAdds() { engine::Log::Info("ShowingAdd"); }

void GameManager::RewardedAds() { engine::Log::Info("ShowingRewardedVideo"); }

void GameManager::GoogleAnalytic(std::string str) { engine::Log::Info(str); }

void GameManager::Analytic(std::string text) {
  if (GameManager* gm = Instance())
    gm->GoogleAnalytic(std::move(text));
  else
    engine::Log::Info(text);  // the same line, without a frame to route it through
}

// Controller and the callback lists are left out because code fills them at run time.
void GameManager::Register(engine::reflect::Registry& r) {
  r.Component<GameManager>("Tavik::GameManager")
      .Field("PlayerLookAtTarget", &GameManager::PlayerLookAtTarget)
      .Field("Player", &GameManager::Player)
      .Field("PlayerMesh", &GameManager::PlayerMesh)
      .Method("SetControlls", &GameManager::SetControlls)
      .Method("SetPlayerPosition", &GameManager::SetPlayerPosition)
      .Method("TimeScale", &GameManager::TimeScale)
      .Method("ResetGame", &GameManager::ResetGame)
      .Method("ShowAdds", &GameManager::ShowAdds)
      .Method("RewardedAds", &GameManager::RewardedAds)
      .Method("GoogleAnalytic", &GameManager::GoogleAnalytic);
}

}  // namespace Tavik
