/*
 * Reads the stored character and outfit choices, and dresses an object in a character's body and
 * clothes. ChosenCharacter and ChosenOutfit turn stored numbers into usable indices, which a
 * caller passes on to Dress. Dress first copies pose and drawing from the body template, with
 * TakeParts descending through the hierarchy, and only then lets PutOn swap materials. That order
 * matters, because PutOn recognises clothes by the materials of outfit 0, which the template has
 * just put back.
 */
#include "game/frontend/Wardrobe.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/reflect/CopyContext.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"

namespace {

void Fail(std::string_view what) { engine::Log::Error("Wardrobe: " + std::string(what)); }

/// Copies every registered field of `from` onto `to`, two components of one type.
template <class C>
void CopyFields(C& from, C& to) {
  // The field list comes from the registry, so state that is not registered is not copied. A type
  // the registry does not know copies nothing, without a message.
  const engine::reflect::Registry& r = engine::reflect::Registry::Global();
  const engine::reflect::TypeInfo* type = r.Find(typeid(C));
  if (!type) return;
  engine::reflect::CopyContext ctx;
  for (const engine::reflect::FieldRef& f : r.AllFields(*type))
    f.field->copy(f.owner->fromObject(&to), f.owner->fromObject(&from), ctx);
}

/// `to` draws what `from` draws, as `from` does.
void TakeDrawing(const engine::GameObject& from, engine::GameObject& to) {
  // Without a source filter the target keeps its own mesh; whether anything is drawn is then
  // settled by the renderer below.
  auto* fromFilter = from.GetComponent<engine::MeshFilter>();
  auto* toFilter = to.GetComponent<engine::MeshFilter>();
  if (fromFilter) {
    if (!toFilter) toFilter = to.AddComponent<engine::MeshFilter>();
    CopyFields(*fromFilter, *toFilter);
    // The mesh is set explicitly, apart from the registered fields, as is the enabled state of the
    // renderer further down.
    toFilter->SetSharedMesh(fromFilter->GetSharedMesh());
  }
  auto* fromRenderer = from.GetComponent<engine::MeshRenderer>();
  auto* toRenderer = to.GetComponent<engine::MeshRenderer>();
  if (!fromRenderer) {
    // The renderer is switched off and not removed, so a later dressing can fill it and enable it
    // again.
    if (toRenderer) toRenderer->SetEnabled(false);
    return;
  }
  if (!toRenderer) toRenderer = to.AddComponent<engine::MeshRenderer>();
  CopyFields(*fromRenderer, *toRenderer);
  toRenderer->SetEnabled(fromRenderer->IsEnabled());
}

/// Below `to`, the same parts as below `from`, each with its pose and drawing (see the header).
void TakeParts(const engine::Transform& from, engine::Transform& to) {
  // This is a snapshot of the children before any are added. Parts copied in below are therefore
  // neither matched with later template parts nor switched off as extras. For example, with
  // template parts A and B and own parts B and C, A is copied in, B is updated and C is switched
  // off if it draws.
  std::vector<engine::Transform*> unmatched(to.Children().begin(), to.Children().end());
  for (engine::Transform* part : from.Children()) {
    const std::string& name = part->GetGameObject()->GetName();
    auto match = std::find_if(unmatched.begin(), unmatched.end(),
                              [&](engine::Transform* t) { return t && t->GetGameObject()->GetName() == name; });
    if (match == unmatched.end()) {
      // The copy brings its whole subtree, so no descent is needed. It gets the template part's
      // exact name so that the next dressing finds it as a match.
      if (engine::GameObject* copy = engine::Instantiate(*part->GetGameObject(), &to, false)) copy->SetName(name);
      continue;
    }
    engine::Transform& own = **match;
    *match = nullptr;
    own.SetLocalPosition(part->GetLocalPosition());
    own.SetLocalRotation(part->GetLocalRotation());
    own.SetLocalScale(part->GetLocalScale());
    // This also brings back a part that an earlier dressing switched off as an extra.
    own.GetGameObject()->SetActive(part->GetGameObject()->ActiveSelf());
    TakeDrawing(*part->GetGameObject(), *own.GetGameObject());
    TakeParts(*part, own);
  }
  // Extras without a renderer of their own, such as plain bones or holders, stay active.
  for (engine::Transform* extra : unmatched)
    if (extra && extra->GetGameObject()->GetComponent<engine::MeshRenderer>()) extra->GetGameObject()->SetActive(false);
}

/// Every material of outfit `base` on the renderers below `root` becomes the matching one of `worn`.
void PutOn(const engine::Transform& root, const WardrobeOutfit& base, const WardrobeOutfit& worn) {
  // A piece left empty in either outfit is skipped, so the body's own material stays there.
  const std::pair<const engine::AssetRef<engine::Material>*, const engine::AssetRef<engine::Material>*> pieces[] = {
      {&base.Top, &worn.Top}, {&base.Bottom, &worn.Bottom}, {&base.Shoes, &worn.Shoes}};
  for (engine::MeshRenderer* renderer : root.GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
    for (engine::AssetRef<engine::Material>& material : renderer->sharedMaterials)
      for (const auto& [own, other] : pieces)
        if (*own && *other && material.Shared() == own->Shared()) {
          // This replaces the entry in this renderer's list; the material asset itself is not
          // altered.
          material = *other;
          // Stop after one swap. If the worn top were the same material as the base bottom, going
          // on would match it again and turn it into the worn bottom.
          break;
        }
}

}  // namespace

// The stored value is not corrected, so the error returns with each call until a valid one is
// stored. With no characters at all the result is still 0, which Dress then refuses.
int Wardrobe::ChosenCharacter() const {
  const int stored = engine::Prefs::GetInt(kCharacterKey);
  if (IsCharacter(stored)) return stored;
  Fail("the stored \"Character\" " + std::to_string(stored) + " is not one of the " +
       std::to_string(Characters.size()) + " characters; the first is played");
  return 0;
}

int Wardrobe::ChosenOutfit(int character) const {
  // An invalid character gives 0 without an error here; Dress reports it if it is passed the same
  // index.
  if (!IsCharacter(character)) return 0;
  const WardrobeCharacter& c = Characters[static_cast<std::size_t>(character)];
  // A character without a key has no stored choice, so this is no error.
  if (c.OutfitKey.empty()) return 0;
  const int stored = engine::Prefs::GetInt(c.OutfitKey);
  if (stored >= 0 && stored < static_cast<int>(c.Outfits.size())) return stored;
  Fail("the stored \"" + c.OutfitKey + "\" " + std::to_string(stored) + " is not one of " + c.Name + "'s " +
       std::to_string(c.Outfits.size()) + " outfits; the first is worn");
  return 0;
}

// All checks come before the first change, so a refused call leaves the target as it was.
void Wardrobe::Dress(engine::GameObject& target, int character, int outfit) const {
  if (!IsCharacter(character))
    return Fail("no character " + std::to_string(character) + " (there are " + std::to_string(Characters.size()) +
                "); '" + target.GetName() + "' is not dressed");
  const WardrobeCharacter& c = Characters[static_cast<std::size_t>(character)];
  const engine::GameObject* body = c.Body ? c.Body->Prototype() : nullptr;
  if (!body) return Fail(c.Name + " has no body template; '" + target.GetName() + "' is not dressed");
  // An empty outfit list refuses even outfit 0. Past this check Outfits[0] exists, which PutOn
  // needs as its base.
  if (outfit < 0 || outfit >= static_cast<int>(c.Outfits.size()))
    return Fail(c.Name + " has no outfit " + std::to_string(outfit) + " (there are " +
                std::to_string(c.Outfits.size()) + "); '" + target.GetName() + "' is not dressed");

  engine::Transform& root = *target.GetTransform();
  for (engine::Transform* part : body->GetTransform()->Children()) {
    engine::Transform* own = root.Find(part->GetGameObject()->GetName());
    // At this top level a part that the target lacks is skipped, whereas TakeParts copies missing
    // parts in.
    if (!own) continue;
    own->SetLocalPosition(part->GetLocalPosition());
    own->SetLocalRotation(part->GetLocalRotation());
    own->SetLocalScale(part->GetLocalScale());
    TakeDrawing(*part->GetGameObject(), *own->GetGameObject());
    TakeParts(*part, *own);
    // Outfit 0 needs no swap, since the template's materials were taken just above.
    if (outfit != 0) PutOn(*own, c.Outfits[0], c.Outfits[static_cast<std::size_t>(outfit)]);
  }
}

void WardrobeOutfit::Register(engine::reflect::Registry& r) {
  r.Record<WardrobeOutfit>("WardrobeOutfit")
      .Field("Name", &WardrobeOutfit::Name)
      .Field("Top", &WardrobeOutfit::Top)
      .Field("Bottom", &WardrobeOutfit::Bottom)
      .Field("Shoes", &WardrobeOutfit::Shoes);
}

void WardrobeCharacter::Register(engine::reflect::Registry& r) {
  r.Record<WardrobeCharacter>("WardrobeCharacter")
      .Field("Name", &WardrobeCharacter::Name)
      .Field("Body", &WardrobeCharacter::Body)
      .Field("OutfitKey", &WardrobeCharacter::OutfitKey)
      .Field("Outfits", &WardrobeCharacter::Outfits);
}

void Wardrobe::Register(engine::reflect::Registry& r) {
  // The records are registered from the inside out: outfits, then the characters holding them,
  // then the component.
  WardrobeOutfit::Register(r);
  WardrobeCharacter::Register(r);
  r.Component<Wardrobe>("Wardrobe").Field("Characters", &Wardrobe::Characters);
}
