/*
 * Shows one set of objects out of several, and can keep the choice in the preferences. Creation
 * and ChangeClothes both check the index with IsOutfit and then call Show, which relies on that
 * check. Only ChangeClothes stores; the fallback to the first outfit at creation is not written
 * back.
 */
#include "game/frontend/ClothesManager.h"

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

void ClothesManager::Awake() {
  // Without a key the pieces keep the state the scene gave them. Without outfits the fallback
  // index 0 would not be valid.
  if (OutfitKey.empty() || Outfits.empty()) return;
  int stored = engine::Prefs::GetInt(OutfitKey);
  if (!IsOutfit(stored)) {
    engine::Log::Error("ClothesManager '" + GetName() + "': the stored \"" + OutfitKey + "\" " + std::to_string(stored) +
                       " is not one of its " + std::to_string(Outfits.size()) + " outfits; the first is shown");
    stored = 0;
  }
  Show(stored);
}

void ClothesManager::ChangeClothes(int outfitindex) {
  if (!IsOutfit(outfitindex)) {
    engine::Log::Error("ClothesManager '" + GetName() + "': no outfit " + std::to_string(outfitindex) + " (it has " +
                       std::to_string(Outfits.size()) + "); the clothes stay as they are");
    return;
  }
  Show(outfitindex);
  if (!OutfitKey.empty()) engine::Prefs::SetInt(OutfitKey, outfitindex);
}

// The index must already be checked. Hiding comes before showing so that a shared piece ends up
// visible: one listed in outfits 0 and 2 goes off and comes on again when 2 is chosen.
void ClothesManager::Show(int index) {
  for (const Outfit& outfit : Outfits)
    for (const engine::Ref<engine::GameObject>& piece : outfit.Clothes)
      if (engine::GameObject* go = piece.Get()) go->SetActive(false);
  for (const engine::Ref<engine::GameObject>& piece : Outfits[static_cast<std::size_t>(index)].Clothes)
    if (engine::GameObject* go = piece.Get()) go->SetActive(true);
}

void ClothesManager::Outfit::Register(engine::reflect::Registry& r) {
  r.Record<Outfit>("ClothesManager::Outfit").Field("Clothes", &Outfit::Clothes);
}

void ClothesManager::Register(engine::reflect::Registry& r) {
  Outfit::Register(r);
  r.Component<ClothesManager>("ClothesManager")
      .Field("Outfits", &ClothesManager::Outfits)
      .Field("OutfitKey", &ClothesManager::OutfitKey)
      .Method("ChangeClothes", &ClothesManager::ChangeClothes);
}
