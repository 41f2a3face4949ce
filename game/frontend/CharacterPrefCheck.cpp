/*
 * Picks one object of a list by a stored index and shows it alone. The index is read once, at
 * creation, so a later change of the preference has no effect on this instance. A bad index is
 * replaced for the display only; the stored value is not corrected.
 */
#include "game/frontend/CharacterPrefCheck.h"

#include <string>

#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

void CharacterPrefCheck::Awake() {
  // With an empty list even the fallback index 0 would read past the end.
  if (Characters.empty()) return;
  const int count = static_cast<int>(Characters.size());
  int chosen = engine::Prefs::GetInt(kCharacterKey);
  // The menu stores any index it is given; a stored one outside the list would show nothing at all.
  if (chosen < 0 || chosen >= count) {
    engine::Log::Error("CharacterPrefCheck '" + GetName() + "': the stored \"Character\" " + std::to_string(chosen) +
                       " is not one of its " + std::to_string(count) + " characters; the first is shown");
    chosen = 0;
  }
  for (const engine::Ref<engine::GameObject>& character : Characters)
    if (engine::GameObject* go = character.Get()) go->SetActive(false);
  if (engine::GameObject* shown = Characters[static_cast<std::size_t>(chosen)].Get()) {
    shown->GetTransform()->SetAsFirstSibling();
    shown->SetActive(true);
  }
}

void CharacterPrefCheck::Register(engine::reflect::Registry& r) {
  r.Component<CharacterPrefCheck>("CharacterPrefCheck").Field("Characters", &CharacterPrefCheck::Characters);
}
