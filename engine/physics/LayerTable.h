#pragma once
// The project's 32 named physics layers and which of them collide, read from content/physics/layers.json.

#include <array>
#include <string>
#include <string_view>

#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class LayerTable {
 public:
  /// Unity-like defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; all collide.
  LayerTable();

  /// The game's table, read from the content folder the first time it is asked for (a broken file is
  /// reported in the log and leaves the defaults).
  static LayerTable& Project();
  /// Reads the project's file again.
  static bool ReloadProject();

  /// Reads a layer file. On any error nothing changes and every problem goes to `ctx` (file and JSON path).
  bool Load(const std::string& path, reflect::LoadContext& ctx);
  /// As Load, from a parsed document.
  bool Apply(const reflect::Json& document, reflect::LoadContext& ctx);

  /// "" for an unused or out-of-range layer.
  const std::string& Name(int layer) const;
  /// -1 if no layer has that name.
  int Find(std::string_view name) const;
  const LayerCollisionMatrix& Matrix() const { return m_matrix; }
  bool QueriesHitTriggers() const { return m_queriesHitTriggers; }

 private:
  std::array<std::string, kLayerCount> m_names;
  LayerCollisionMatrix m_matrix;
  bool m_queriesHitTriggers = true;
};

}  // namespace engine
