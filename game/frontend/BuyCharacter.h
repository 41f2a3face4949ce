#pragma once
// The character of the shop that must be bought before it can be played. While it is not bought (the
// stored "Brisca" is 0) its lock, its price and its buy tap area show and its select tap area is off;
// once bought, the other way round. Buy pays the price from the wallet, stores the purchase and selects
// the character as a tap on it would. A wallet short of the price shows the not-enough-cash message in
// place of the buy panel and changes nothing. A character already bought is not charged again. Both ends
// are logged ("Brisca bought for $300", "Brisca: not enough cash for $300") for scripts and testers.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/story/OnMouseDownEvents.h"

namespace engine::reflect {
class Registry;
}

class BuyCharacter final : public engine::Behaviour {
 public:
  static constexpr const char* kBoughtKey = "Brisca";

  engine::Ref<engine::BoxCollider> BuyTrigger;     ///< its object shows while not bought
  engine::Ref<engine::BoxCollider> SelectTrigger;  ///< enabled once bought
  engine::Ref<engine::Image> CharacterLock;
  int Price = 0;
  engine::Ref<engine::GameObject> NotEnoughCash;
  engine::Ref<engine::GameObject> BuyPanel;
  engine::Ref<engine::GameObject> PriceText;
  engine::Ref<OnMouseDownEvents> Events;  ///< the character's tap; its OnClick selects it
  engine::Ref<engine::ParticleEffect> Poof;

  static bool Bought();
  void Buy();

  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void ShowLock();
};
