#pragma once
// Shows, among its character objects, the one the stored "Character" chose (the first when nothing is
// stored) and hides the others, when it is created; the shown one moves to the first place among its
// siblings. The list is indexed like the stored "Character".

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class CharacterPrefCheck final : public engine::Behaviour {
 public:
  static constexpr const char* kCharacterKey = "Character";

  std::vector<engine::Ref<engine::GameObject>> Characters;

  void Awake() override;

  static void Register(engine::reflect::Registry& r);
};
