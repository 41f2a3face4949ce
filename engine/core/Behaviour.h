#pragma once
// A component with an enabled flag and the lifecycle callbacks. The engine calls them in the order the
// frame defines (see Runtime.h); a behaviour never calls them itself.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  bool IsEnabled() const { return m_enabled; }
  /// Enabling calls OnEnable (and queues Start the first time) if the object is active; disabling calls
  /// OnDisable. Disabling does not stop routines; deactivating the object does.
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const { return m_activeAndEnabled; }
  /// False once the base OnAnimatorMove has run for this behaviour (its class does not override it).
  bool HandlesAnimatorMove() const { return (m_callbacks & kHasAnimatorMove) != 0; }

  /// Runs `routine` up to its first wait now. Refused with a warning (empty handle) while the object is
  /// inactive. The routine stops when this object is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  /// Calls `action` after `seconds` of scaled time, as a routine of this behaviour.
  RoutineHandle Invoke(std::function<void()> action, double seconds);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  /// Root motion of the Animator on this object, from the animation pass. A class that overrides it takes
  /// the motion over: the animator then leaves moving the object to it.
  virtual void OnAnimatorMove();
  virtual void OnApplicationPause(bool /*paused*/) {}

 protected:
  Behaviour() = default;

 private:
  friend class Runtime;
  friend class GameObject;
  friend class RoutineScheduler;

  // Which per-frame callbacks this class overrides; the base versions clear their bit on first call so
  // that the frame stops calling them.
  enum : unsigned char { kHasUpdate = 1, kHasFixedUpdate = 2, kHasLateUpdate = 4, kHasAnimatorMove = 8 };

  bool m_enabled = true;
  bool m_activeAndEnabled = false;
  bool m_awoken = false;
  bool m_started = false;
  bool m_startQueued = false;
  unsigned char m_callbacks = kHasUpdate | kHasFixedUpdate | kHasLateUpdate | kHasAnimatorMove;
  std::uint32_t m_listIndex = 0;  ///< slot in the runtime's behaviour list
  std::uint32_t m_callIndex[3] = {0, 0, 0};  ///< slots in its Update, FixedUpdate and LateUpdate lists
  std::vector<RoutineHandle> m_routines;
};

}  // namespace engine
