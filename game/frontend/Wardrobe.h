#pragma once
// The characters a player can play and the outfits each can wear, kept in one place for the shop and for
// the player of every level: the object of the template "player/Wardrobe" carries this component.
// Character i is the one that the stored "Character" = i chooses, and the outfit it wears is stored under
// its OutfitKey. Outfit 0 is the body as its template makes it; another outfit puts its own materials
// where outfit 0 has its top, its bottom and its shoes.
//
// Dressing an object gives it a character's body and then the outfit. The body is taken from the
// character's template part by part, matching objects by name below the root's children that both have
// (the "Model"): each part takes the template part's pose, mesh and materials, so that the bones and every
// reference to them stay the same objects. A part only the template has is copied in; a drawn part only
// the object has is switched off. The root itself and its other children (the player's hit box, its
// effects) are left as they are. Every character comes from the one rig generator, so their bones match.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Material.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Template.h"

namespace engine::reflect {
class Registry;
}

struct WardrobeOutfit {
  std::string Name;
  engine::AssetRef<engine::Material> Top;
  engine::AssetRef<engine::Material> Bottom;
  engine::AssetRef<engine::Material> Shoes;

  static void Register(engine::reflect::Registry& r);
};

struct WardrobeCharacter {
  std::string Name;
  engine::AssetRef<engine::Template> Body;
  std::string OutfitKey;                ///< the stored key of the outfit it wears
  std::vector<WardrobeOutfit> Outfits;  ///< outfit 0: the body's own clothes

  static void Register(engine::reflect::Registry& r);
};

class Wardrobe final : public engine::Behaviour {
 public:
  static constexpr const char* kCharacterKey = "Character";

  std::vector<WardrobeCharacter> Characters;

  /// The stored "Character"; the first character, with an error, when it names none.
  int ChosenCharacter() const;
  /// The outfit stored for `character` (a valid index); outfit 0, with an error, when it names none.
  int ChosenOutfit(int character) const;
  /// Gives `target` the body of `character` in `outfit`. Indices that name nothing change nothing and
  /// are reported.
  void Dress(engine::GameObject& target, int character, int outfit) const;

  static void Register(engine::reflect::Registry& r);

 private:
  bool IsCharacter(int index) const { return index >= 0 && index < static_cast<int>(Characters.size()); }
};
