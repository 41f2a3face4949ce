#pragma once
// Switches a character between outfits, each a set of objects: the chosen outfit's objects show and every
// other outfit's hide (an object of several outfits shows if the chosen one has it). With an OutfitKey the
// choice is stored under that key and the stored outfit is the one shown when the manager is created, so
// that a wardrobe keeps the choice between runs.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class ClothesManager final : public engine::Behaviour {
 public:
  struct Outfit {
    std::vector<engine::Ref<engine::GameObject>> Clothes;

    static void Register(engine::reflect::Registry& r);
  };

  std::vector<Outfit> Outfits;
  std::string OutfitKey;  ///< the stored key of the choice; empty: not stored

  /// Shows outfit `outfitindex` and stores the choice. An index that is no outfit changes nothing.
  void ChangeClothes(int outfitindex);

  void Awake() override;

  static void Register(engine::reflect::Registry& r);

 private:
  bool IsOutfit(int index) const { return index >= 0 && index < static_cast<int>(Outfits.size()); }
  void Show(int index);
};
