/*
 * Hides three controls at start, then offers two separate steps for carrying the girl: GriPickup
 * sets the animator flags and GrilToBoyHand moves and attaches her. Neither calls the other, so
 * the caller decides their order and timing.
 */
#include "game/levels/level8handler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"
#include "game/levels/LevelInterface.h"

namespace {
constexpr const char* kName = "level8handler";
}  // namespace

void level8handler::Start() { levels::HideControls(kName, {1, 2, 3}); }

void level8handler::GriPickup() {
  const Tavik::GameManager* frame = Tavik::GameManager::Instance();
  if (engine::Animator* player = frame ? frame->Player.Get() : nullptr)
    player->SetBool("GirlPick", true);
  else
    engine::Log::Error("level8handler: no player to pick the girl up");
  // Set even when the player was missing above, so the two animators do not depend on each other.
  if (engine::Animator* girl = GirlAnim.Get()) girl->SetBool("Holding", true);
}

void level8handler::GrilToBoyHand() {
  Tavik::UIManager* ui = levels::Interface(kName, "put the girl in the player's arms");
  engine::Transform* anchor = ui ? ui->GirlPos.Get() : nullptr;
  engine::Transform* girl = Girl.Get();
  // A missing UIManager was logged by Interface; an empty GirlPos or Girl ends the call silently,
  // with her parent unchanged.
  if (!anchor || !girl) return;
  girl->SetPositionAndRotation(anchor->GetPosition(), anchor->GetRotation());
  girl->SetParent(anchor, true);
}

void level8handler::Register(engine::reflect::Registry& r) {
  r.Component<level8handler>("level8handler")
      .Field("Girl", &level8handler::Girl)
      .Field("GirlAnim", &level8handler::GirlAnim)
      .Method("GriPickup", &level8handler::GriPickup)
      .Method("GrilToBoyHand", &level8handler::GrilToBoyHand);
}
