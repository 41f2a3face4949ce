#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A set of root objects loaded or created together. Owned by the Runtime; a Scene pointer is valid
/// until the scene is unloaded (keep the handle, not the pointer, across frames).
class Scene {
 public:
  int Handle() const { return m_handle; }
  const std::string& Name() const { return m_name; }
  /// The file it came from ("" for scenes created at run time).
  const std::string& Path() const { return m_path; }
  bool IsLoaded() const { return m_loaded; }
  /// Its objects are being destroyed because the scene goes (a replacing load, an unload).
  bool IsUnloading() const { return m_unloading; }
  /// The scene of objects that survive loads.
  bool IsPersistent() const { return m_persistent; }
  /// Index of the physics world this scene's bodies live in; 0 is the shared default world.
  int PhysicsWorld() const { return m_physicsWorld; }
  const std::vector<GameObject*>& RootObjects() const { return m_roots; }
  int RootCount() const { return static_cast<int>(m_roots.size()); }

 private:
  friend class Runtime;
  friend class GameObject;
  friend class Transform;
  int m_handle = 0;
  std::string m_name;
  std::string m_path;
  bool m_loaded = false;
  bool m_persistent = false;
  bool m_unloading = false;  ///< inside UnloadSceneNow
  int m_physicsWorld = 0;
  std::vector<GameObject*> m_roots;
};

}  // namespace engine
