/*
 * Dresses its object once, at creation, using the wardrobe carried by a template's prototype; no
 * instance of the template is made here. Character and outfit are settled first, then handed to
 * the wardrobe together.
 */
#include "game/frontend/CharacterLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frontend/Wardrobe.h"

void CharacterLook::Awake() {
  const engine::GameObject* holder = WardrobeTemplate ? WardrobeTemplate->Prototype() : nullptr;
  const Wardrobe* wardrobe = holder ? holder->GetComponent<Wardrobe>() : nullptr;
  if (!wardrobe) {
    engine::Log::Error("CharacterLook '" + GetName() + "': its WardrobeTemplate holds no Wardrobe; it keeps its own look");
    return;
  }
  const int character = Character >= 0 ? Character : wardrobe->ChosenCharacter();
  // Uses the character settled just above: with Character 2 and Outfit -1, the outfit stored for
  // character 2 is worn. Any negative value counts as unset.
  const int outfit = Outfit >= 0 ? Outfit : wardrobe->ChosenOutfit(character);
  wardrobe->Dress(*GetGameObject(), character, outfit);
}

void CharacterLook::Register(engine::reflect::Registry& r) {
  r.Component<CharacterLook>("CharacterLook")
      .Field("WardrobeTemplate", &CharacterLook::WardrobeTemplate)
      .Field("Character", &CharacterLook::Character)
      .Field("Outfit", &CharacterLook::Outfit);
}
