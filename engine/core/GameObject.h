#pragma once
// A named thing in a scene: tag, layer, active flag, one Transform and any number of components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  /// Creates an active object at the root of the active scene; it is live at once (Awake/OnEnable of
  /// components added later run as they are added).
  static GameObject* Create(std::string name = "GameObject");
  ~GameObject() override;

  const std::string& GetName() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& GetTag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  int GetLayer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  /// Activation changes call OnEnable/OnDisable of the enabled behaviours of this object and its
  /// children at once (Awake first for those that never woke); deactivation stops their routines.
  void SetActive(bool active);

  Transform* GetTransform() const { return m_transform; }
  Scene* GetScene() const { return m_scene; }
  /// Live objects take part in the frame; staged ones (being built by a loader) do not yet.
  bool IsLive() const { return m_live; }
  bool IsDestroyQueued() const { return m_destroyQueued; }

  template <class T>
  T* AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
  }
  /// Attaches `component` and, on a live active object, wakes and enables it at once.
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (auto* t = As<T>(c.get()); t && !c->m_destroyed) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_components)
      if (auto* t = As<T>(c.get()); t && !c->m_destroyed) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  /// First T on this object or a descendant, depth first; inactive objects only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform->Children())
      if (T* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    GetComponents(out);
    for (Transform* child : m_transform->Children())
      child->GetGameObject()->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  /// First T on this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = m_transform; t; t = t->GetParent())
      if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  /// First active object with this name in the loaded scenes, or nullptr.
  static GameObject* Find(std::string_view name);
  /// First active object with this tag, or nullptr.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  /// `c` as a T, or nullptr. A final class has no subclasses, so comparing the exact type is enough;
  /// that is a pointer comparison here (the game is one binary, each type has one type_info), where
  /// dynamic_cast walks the hierarchy comparing type names. Lookups run many times a frame.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T>)
      return &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }

  friend class Runtime;
  friend class Transform;
  GameObject() = default;

  void SetActiveInHierarchy(bool active);

  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_live = false;
  bool m_destroyQueued = false;
  bool m_destroying = false;  ///< in the destruction pass: callbacks can no longer (re)activate it
  Transform* m_transform = nullptr;
  Scene* m_scene = nullptr;
  std::uint32_t m_listIndex = 0;  ///< slot in the runtime's object list
  std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
