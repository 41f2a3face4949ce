#pragma once

#include <string>

namespace engine::reflect {
class Registry;
}

/// One row of the scene table: the gameplay scene that plays a level. The row's position in the table is
/// the level index; `Index` only labels the row for people reading the data.
struct SceneData {
  int Index = 0;
  std::string SceneName;

  static void Register(engine::reflect::Registry& r);
};
