#pragma once
// Base of everything drawn with materials. `sharedMaterials` is the list as set in data (shared with
// every other renderer naming the same materials). Asking for `material` or `materials` makes this
// renderer's own instances of them on first access, and keeps using them, so that changing them
// changes this renderer only.

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/fx/Material.h"
#include "engine/scene/AssetRef.h"

namespace engine {

namespace reflect {
class Registry;
}

class Renderer : public Behaviour {
 public:
  std::vector<AssetRef<Material>> sharedMaterials;

  /// The first material as it is (no instance made); null with none.
  std::shared_ptr<Material> GetSharedMaterial() const;
  /// Replaces the first material (adds one to an empty list).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  void SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
  /// This renderer's instance of the first material, made on first access; null with none.
  std::shared_ptr<Material> GetMaterial();
  /// This renderer's instances of all its materials, made on first access.
  std::vector<std::shared_ptr<Material>> GetMaterials();
  /// Uses `materials` as this renderer's own (no further copies are made of them).
  void SetMaterials(const std::vector<std::shared_ptr<Material>>& materials);

  static void Register(reflect::Registry& registry);

 protected:
  Renderer() = default;

 private:
  std::shared_ptr<Material> OwnInstance(std::size_t slot);
  std::vector<std::weak_ptr<Material>> m_instances;  ///< materials this renderer made or was given as its own
};

}  // namespace engine
