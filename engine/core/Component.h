#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

/// Something attached to a GameObject. Created by AddComponent, the scene loader or Instantiate; lives
/// until its object is destroyed or it is destroyed itself (at the end of the frame).
class Component : public Object {
 public:
  GameObject* GetGameObject() const { return m_gameObject; }
  Transform* GetTransform() const;
  const std::string& GetName() const;
  const std::string& GetTag() const;
  bool CompareTag(const std::string& tag) const;

  /// True from the frame's destruction pass on; the object is freed right after.
  bool IsDestroyed() const { return m_destroyed; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* m_gameObject = nullptr;
  bool m_destroyed = false;
  bool m_destroyQueued = false;
};

}  // namespace engine
