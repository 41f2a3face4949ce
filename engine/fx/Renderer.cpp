/*
 * Hands out a renderer's materials either as they are or as instances of its own. Both live in the
 * same slots: making an instance replaces the slot's reference, so the shared getter returns the
 * copy from then on. A list of weak pointers records which materials already count as this
 * renderer's own.
 */
#include "engine/fx/Renderer.h"

#include "engine/reflect/Registry.h"

namespace engine {

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Shared();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty())
    sharedMaterials.emplace_back(std::move(material));
  else
    sharedMaterials[0] = AssetRef<Material>(std::move(material));
}

void Renderer::SetSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
  sharedMaterials.clear();
  for (const auto& m : materials) sharedMaterials.emplace_back(m);
}

// `slot` must be in range; both callers see to that. A material named in two slots gets a separate
// copy for each.
std::shared_ptr<Material> Renderer::OwnInstance(std::size_t slot) {
  std::shared_ptr<Material> current = sharedMaterials[slot].Shared();
  if (!current) return nullptr;
  // An expired entry locks to null and cannot match, since `current` is non-null here.
  for (const auto& own : m_instances)
    if (own.lock() == current) return current;
  std::shared_ptr<Material> copy = current->Instantiate();
  sharedMaterials[slot] = AssetRef<Material>(copy);
  m_instances.push_back(copy);
  return copy;
}

std::shared_ptr<Material> Renderer::GetMaterial() { return sharedMaterials.empty() ? nullptr : OwnInstance(0); }

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
  std::vector<std::shared_ptr<Material>> out;
  for (std::size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnInstance(i));
  return out;
}

// Recording the materials as own makes OwnInstance return them uncopied; null entries are not
// recorded.
void Renderer::SetMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
  SetSharedMaterials(materials);
  for (const auto& m : materials)
    if (m) m_instances.push_back(m);
}

void Renderer::Register(reflect::Registry& r) {
  r.AbstractComponent<Renderer>("engine::Renderer").Field("sharedMaterials", &Renderer::sharedMaterials);
}

}  // namespace engine
