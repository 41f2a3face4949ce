/*
 * Creates objects, attaches components and carries activation changes down the hierarchy. An
 * object's own flag and its parent's state combine into the in-hierarchy flag; when that changes,
 * the behaviours on the object are notified first and then its children. Lookups scan the
 * runtime's list of active objects in order.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"

namespace engine {

GameObject* GameObject::Create(std::string name) {
  Runtime& rt = Runtime::Current();
  GameObject* go = rt.CreateStaged(std::move(name), nullptr);
  rt.GoLive({go});
  return go;
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // The owner is set before AttachComponent, because callbacks run from there may ask for the
  // transform or name.
  c->m_gameObject = this;
  m_components.push_back(std::move(component));
  // With no runtime the component is simply stored.
  if (Runtime* rt = Runtime::CurrentOrNull()) rt->AttachComponent(*this, *c);
  return c;
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  Transform* parent = m_transform->GetParent();
  // Under an inactive parent, SetActive(true) records the own flag but the object stays inactive;
  // it follows once the parent is activated.
  SetActiveInHierarchy(active && (!parent || parent->GetGameObject()->ActiveInHierarchy()));
}

void GameObject::SetActiveInHierarchy(bool active) {
  if (m_activeInHierarchy == active) return;
  // Set before any callback runs, so a nested SetActive sees the new state and the comparison
  // after each behaviour can detect a reversal.
  m_activeInHierarchy = active;
  if (m_live && !m_destroying) {
    Runtime& rt = Runtime::Current();
    // Index loops: callbacks may add components.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(m_components[i].get());
      if (!b || b->IsDestroyed()) continue;
      if (active) {
        rt.WakeComponent(*b);
        // Waking runs user code that may deactivate the object or disable the behaviour, so both
        // are checked again.
        if (m_activeInHierarchy && b->IsEnabled()) rt.EnableBehaviour(*b);
      } else {
        rt.DisableBehaviour(*b, true);
      }
      if (m_activeInHierarchy != active) return;  // a callback flipped us back; it has done the rest
    }
  }
  // Children follow unless they are themselves inactive. Copy: callbacks may re-parent.
  const std::vector<Transform*> children = m_transform->Children();
  for (Transform* child : children) {
    GameObject* c = child->GetGameObject();
    // A callback may have moved this child to another parent, whose state then decides.
    if (child->GetParent() != m_transform) continue;
    c->SetActiveInHierarchy(active && c->m_activeSelf);
  }
}

GameObject* GameObject::Find(std::string_view name) {
  for (GameObject* go : Runtime::Current().AllObjects(false))
    if (go->m_name == name) return go;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : Runtime::Current().AllObjects(false))
    if (go->m_tag == tag) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : Runtime::Current().AllObjects(false))
    if (go->m_tag == tag) out.push_back(go);
  return out;
}

}  // namespace engine
