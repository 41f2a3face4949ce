#pragma once
// The scene table: level index to gameplay scene. The first table created in a run survives every scene
// load; a table in a later scene destroys its own object at creation.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/frame/SceneData.h"

namespace engine::reflect {
class Registry;
}

class SceneDataHandler final : public engine::Behaviour {
 public:
  /// The run's table; searches the loaded scenes when none is stored.
  static SceneDataHandler* Instance();

  std::vector<SceneData> scenesData;

  /// The scene that plays `level`, or nullptr (with an error naming the level) when the table has no
  /// such row.
  const std::string* SceneNameOf(int level) const;

  void Awake() override;

  static void Register(engine::reflect::Registry& r);
};
