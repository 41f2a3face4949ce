#pragma once
// Makes its object look like one of the wardrobe's characters in one of its outfits, when it is created:
// the player of every level (by default the character and outfit the player chose in the shop) and the
// dressed characters of the shop. It works at creation, before any animator has bound its bones, so that
// the body's proportions are the rest pose the animators find.

#include "engine/core/Behaviour.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Template.h"

namespace engine::reflect {
class Registry;
}

class CharacterLook final : public engine::Behaviour {
 public:
  engine::AssetRef<engine::Template> WardrobeTemplate;  ///< a template whose object carries the Wardrobe
  int Character = -1;  ///< -1: the stored choice
  int Outfit = -1;     ///< -1: the outfit stored for the character

  void Awake() override;

  static void Register(engine::reflect::Registry& r);
};
