/*
 * Sells one character against the wallet and keeps its lock, price and tap areas in step with the
 * purchase. The stored flag is the record of the sale, and ShowLock derives the display from it,
 * at the start and again after a purchase. Buy runs through its refusals first and takes the money
 * only when none of them applies.
 */
#include "game/frontend/BuyCharacter.h"

#include <string>

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/save/SaveManager.h"
#include "game/frontend/MenuSupport.h"

void BuyCharacter::Start() { ShowLock(); }

bool BuyCharacter::Bought() { return engine::Prefs::GetInt(kBoughtKey) != 0; }

// The buy area is switched through its whole object, the select area only through its collider, so
// the select object's own active state is left alone.
void BuyCharacter::ShowLock() {
  const bool bought = Bought();
  if (engine::Image* lock = CharacterLock.Get()) lock->GetGameObject()->SetActive(!bought);
  if (engine::BoxCollider* buy = BuyTrigger.Get()) buy->GetGameObject()->SetActive(!bought);
  if (engine::BoxCollider* select = SelectTrigger.Get()) select->SetEnabled(bought);
  frontend::SetActive(PriceText, !bought);
}

void BuyCharacter::Buy() {
  // The buy tap area is gone once the character is bought; a call that comes anyway must not take the
  // price a second time.
  if (Bought()) return;
  // A negative price would pass the cash check and then pay the player: -50 would be negated to a
  // deposit of 50.
  if (Price < 0) {
    engine::Log::Error("BuyCharacter '" + GetName() + "': the price " + std::to_string(Price) +
                       " is negative; nothing is bought");
    return;
  }
  SaveManager* wallet = SaveManager::Instance();
  if (!wallet) {
    engine::Log::Error("BuyCharacter '" + GetName() + "': no wallet (SaveManager) in the loaded scenes; nothing is bought");
    return;
  }
  if (!wallet->HaveCash(Price)) {
    engine::Log::Info(GetName() + ": not enough cash for $" + std::to_string(Price));
    frontend::SetActive(BuyPanel, false);
    frontend::SetActive(NotEnoughCash, true);
    return;
  }
  if (engine::ParticleEffect* poof = Poof.Get()) poof->Play();
  // The checks above ensure a balance of at least Price, and Price is not negative, so the result
  // stays at zero or more and cannot overflow: 500 less 300 leaves 200.
  wallet->AddCash(-Price);
  // Stored before the tap events and ShowLock run, because both may depend on Bought(), and a
  // repeated Buy must return early from here on.
  engine::Prefs::SetInt(kBoughtKey, 1);
  engine::Log::Info(GetName() + " bought for $" + std::to_string(Price));
  frontend::SetActive(PriceText, true);
  if (OnMouseDownEvents* events = Events.Get()) events->OnClick.Invoke();
  ShowLock();
}

void BuyCharacter::Register(engine::reflect::Registry& r) {
  r.Component<BuyCharacter>("BuyCharacter")
      .Field("BuyTrigger", &BuyCharacter::BuyTrigger)
      .Field("SelectTrigger", &BuyCharacter::SelectTrigger)
      .Field("CharacterLock", &BuyCharacter::CharacterLock)
      .Field("Price", &BuyCharacter::Price)
      .Field("NotEnoughCash", &BuyCharacter::NotEnoughCash)
      .Field("BuyPanel", &BuyCharacter::BuyPanel)
      .Field("PriceText", &BuyCharacter::PriceText)
      .Field("Events", &BuyCharacter::Events)
      .Field("Poof", &BuyCharacter::Poof)
      .Method("Buy", &BuyCharacter::Buy);
}
