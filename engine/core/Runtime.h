#pragma once
// The running game: objects, scenes, the frame loop, routines and the module subsystems. Exactly one
// Runtime exists at a time (tests make a fresh one per case); the static helpers reach it.
//
// A frame (Runtime::Frame):
//   1. subsystems' BeginFrame (input, pointer and world taps)
//   2. pending Starts; then zero or more fixed steps: FixedUpdate of every behaviour, the subsystems'
//      FixedStep (physics and its callbacks), routines waiting for the fixed update
//   3. pending Starts; Update of every behaviour in creation order
//   4. routines waiting a frame, a time or a condition
//   5. subsystems' AnimationPass; LateUpdate of every behaviour; subsystems' CameraPass; Draw
//   6. routines waiting for the end of the frame
//   7. destruction of what was destroyed during the frame (OnDisable, OnDestroy, then freed)
//   8. subsystems' EndFrame (scene loads asked for during the frame)
// A callback list that grows while it is walked calls the new members from the next frame on; members
// removed while it is walked are skipped.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* CurrentOrNull();

  /// Runs one frame that took `realDeltaSeconds` of real (or virtual) time.
  void Frame(double realDeltaSeconds);
  TimeState& Clock() { return m_time; }
  const TimeState& Clock() const { return m_time; }
  RoutineScheduler& Routines() { return m_routines; }

  // Scenes.
  /// A new empty loaded scene; `physicsWorld` > 0 gives it its own local physics world slot.
  Scene* CreateScene(std::string name, std::string path = "", int physicsWorld = 0);
  Scene* ActiveScene() const { return m_activeScene; }
  void SetActiveScene(Scene* scene);
  Scene* PersistentScene() const { return m_persistent; }
  Scene* FindScene(std::string_view name) const;
  Scene* SceneByHandle(int handle) const;
  /// Loaded scenes in load order (the persistent scene excluded).
  std::vector<Scene*> LoadedScenes() const;
  /// Destroys the scene's objects now (with their callbacks) and drops it. The active scene moves to the
  /// first remaining one.
  void UnloadSceneNow(Scene* scene);
  /// Moves a root object (with its children) to `scene`.
  void MoveToScene(GameObject* object, Scene* scene);
  /// Moves the object's root to the persistent scene, which survives replacing loads.
  void DontDestroyOnLoad(GameObject* object);
  /// Number of the next physics world slot to hand to a scene created with its own world.
  int NewPhysicsWorldSlot() { return ++m_lastPhysicsWorld; }

  // Objects.
  /// An object that is not yet part of the frame: loaders build, then GoLive or Discard.
  GameObject* CreateStaged(std::string name, Scene* scene);
  /// A staged object in no scene (templates' prototypes, and objects being built before their scene
  /// exists). Give it a scene with AdoptRoots before GoLive.
  GameObject* CreateDetached(std::string name);
  /// Puts detached root objects (and their children) into `scene`, in order.
  void AdoptRoots(Scene* scene, const std::vector<GameObject*>& roots);
  /// Makes staged objects (and their children) live: behaviours join the frame, then every component of
  /// every object active in the hierarchy gets Awake and OnEnable, object by object in hierarchy order.
  void GoLive(const std::vector<GameObject*>& roots);
  /// Frees staged objects (and their children) without any callback.
  void DiscardStaged(const std::vector<GameObject*>& roots);
  /// Destroys at the end of this frame (or after `delaySeconds` of scaled time).
  void Destroy(Object* object, double delaySeconds = 0);
  /// Destroys now, with callbacks. Avoid inside callbacks of the same object.
  void DestroyImmediate(Object* object);
  /// Live objects in creation order (destroyed ones until the end of their frame).
  std::vector<GameObject*> AllObjects(bool includeInactive) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    // Every component of each object: the first T on it may be disabled while a later one is not.
    for (GameObject* go : m_objects)
      if (go && go->IsLive() && (includeInactive || go->ActiveInHierarchy()))
        for (const auto& c : go->Components())
          if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed() && (includeInactive || ComponentActive(t)))
            return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* go : m_objects)
      if (go && go->IsLive() && (includeInactive || go->ActiveInHierarchy()))
        for (T* t : go->GetComponents<T>())
          if (includeInactive || ComponentActive(t)) out.push_back(t);
    return out;
  }

  // Subsystems.
  template <class T>
  T* AddSubsystem(std::unique_ptr<T> subsystem) {
    T* raw = subsystem.get();
    m_subsystemTypes.emplace_back(typeid(T));
    m_subsystems.push_back(std::move(subsystem));
    return raw;
  }
  template <class T>
  T* GetSubsystem() const {
    for (std::size_t i = 0; i < m_subsystems.size(); ++i)
      if (m_subsystemTypes[i] == typeid(T)) return static_cast<T*>(m_subsystems[i].get());
    return nullptr;
  }

  // Application notices.
  /// Calls OnApplicationPause(paused) of every active and enabled behaviour.
  void SendApplicationPause(bool paused);

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  template <class T>
  static bool ComponentActive(T* t) {
    if constexpr (std::is_base_of_v<Behaviour, T>)
      return static_cast<const Behaviour*>(t)->IsEnabled();
    else
      return true;
  }

  // Lifecycle steps used by GameObject and Behaviour.
  void AttachComponent(GameObject& go, Component& c);
  void WakeComponent(Behaviour& b);
  void EnableBehaviour(Behaviour& b);
  void DisableBehaviour(Behaviour& b, bool stopRoutines);
  void QueueStart(Behaviour& b);
  void RunPendingStarts();

  void RegisterObject(GameObject& go);
  void AddRoot(GameObject& go, Scene* scene, int index = -1);
  void RemoveRoot(GameObject& go);
  void SetSceneRecursive(GameObject& go, Scene* scene);

  void RunFixedSteps(double scaledDeltaSeconds);
  template <class Fn>
  void ForEachSubsystem(Fn&& fn);
  // The per-frame callbacks each walk their own list, which drops a behaviour for good once its callback
  // turns out to be the base one: the walks then touch only behaviours that do something there.
  static constexpr int kUpdateList = 0, kFixedUpdateList = 1, kLateUpdateList = 2, kCallListCount = 3;
  template <class Fn>
  void ForEachCallable(int list, Fn&& fn);
  void LeaveCallList(Behaviour& b, int list);
  void RegisterBehaviour(Behaviour& b);
  void UnregisterBehaviour(Behaviour& b);
  void ProcessDelayedDestroys();
  void DestroyQueued();
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) const;
  void FreeObject(GameObject& go);
  void CompactLists();

  TimeState m_time;
  RoutineScheduler m_routines;
  std::vector<std::unique_ptr<Subsystem>> m_subsystems;
  std::vector<std::type_index> m_subsystemTypes;

  std::vector<GameObject*> m_objects;       ///< creation order; null after free until compaction
  std::vector<Behaviour*> m_behaviours;     ///< registration order; null after free until compaction
  std::vector<Behaviour*> m_callLists[kCallListCount];  ///< subsets of m_behaviours, same order and rule
  std::vector<ObjectId> m_startQueue;
  std::vector<ObjectId> m_destroyQueue;
  struct DelayedDestroy {
    ObjectId id;
    double at;
  };
  std::vector<DelayedDestroy> m_delayedDestroys;
  bool m_needsCompaction = false;

  std::vector<std::unique_ptr<Scene>> m_scenes;  ///< the persistent scene first
  Scene* m_activeScene = nullptr;
  Scene* m_persistent = nullptr;
  int m_nextSceneHandle = 1;
  int m_lastPhysicsWorld = 0;
};

/// Destroys `object` at the end of the frame (or after `delaySeconds`).
void Destroy(Object* object, double delaySeconds = 0);
inline void Destroy(Component* c, double delaySeconds = 0) { Destroy(static_cast<Object*>(c), delaySeconds); }
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Runtime::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Runtime::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
