#pragma once
// Copies of objects through the registry: every registered field of every component is copied, and
// references that point inside the original point inside the copy. Components of unregistered types
// cannot be copied and are reported.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/reflect/CopyContext.h"

namespace engine {

class Template;

/// A staged, detached copy of `original` and its children (not live; no callbacks ran). Errors (types
/// that cannot be copied) are appended to `errors`.
GameObject* CopyHierarchy(const GameObject& original, reflect::CopyContext& ctx, std::vector<std::string>& errors);

/// A live copy of `original` named "<name>(Clone)" in the active scene, or under `parent`. With a parent
/// and `worldPositionStays` false, the copy keeps the original's local pose under the new parent.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// Copies of a template asset.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Template& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// The copy of a component: instantiates its object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(*component.GetGameObject(), parent, false);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

}  // namespace engine
