#pragma once
// A template asset ("template:Name", file content/templates/Name.json): one object description with
// children, built once into a prototype that is never live, and copied by Instantiate.

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Asset.h"

namespace engine {

class Template final : public Asset {
 public:
  static constexpr const char* kAssetKind = "template";

  explicit Template(GameObject* prototype) : m_prototype(prototype) {}
  ~Template() override;

  /// The prototype (staged, detached); nullptr once the Runtime that built it is gone.
  GameObject* Prototype() const { return m_prototype.Get(); }

  /// Registers the "template" asset kind.
  static void RegisterKind();

 private:
  Ref<GameObject> m_prototype;
};

}  // namespace engine
