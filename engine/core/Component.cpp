/*
 * Forwards transform, name and tag queries to the owning GameObject, so m_gameObject must be set
 * first, as GameObject::AddComponent does.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Component::GetTransform() const { return m_gameObject->GetTransform(); }
const std::string& Component::GetName() const { return m_gameObject->GetName(); }
const std::string& Component::GetTag() const { return m_gameObject->GetTag(); }
bool Component::CompareTag(const std::string& tag) const { return m_gameObject->CompareTag(tag); }

}  // namespace engine
