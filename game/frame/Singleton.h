#pragma once
// The one instance of a manager component, shared by every manager class of the game:
//
//   - At creation the component calls Claim (scene managers) or ClaimPersistent (managers that survive
//     scene loads). The first live component wins; a later one stays in its scene without being the
//     instance (Claim) or destroys its whole object (ClaimPersistent).
//   - Readers call Get (the stored instance, unchanged) or GetOrFind (when the stored one is empty or
//     destroyed, search the loaded scenes and store what was found, possibly nothing).
//
// A destroyed component reads as empty, so the managers of the next scene take over at their creation.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace Tavik {

template <class T>
class Singleton {
 public:
  static void Claim(T& self) {
    if (!Live()) s_instance = &self;
  }
  /// Returns false when `self` was a duplicate: its object is then being destroyed and it must do nothing
  /// more.
  static bool ClaimPersistent(T& self) {
    if (Live() && Live() != &self) {
      engine::Destroy(self.GetGameObject());
      return false;
    }
    s_instance = &self;
    engine::DontDestroyOnLoad(self.GetGameObject());
    return true;
  }
  static T* Get() { return Live(); }
  static T* GetOrFind() {
    if (T* t = Live()) return t;
    s_instance = engine::Runtime::CurrentOrNull() ? engine::FindObjectOfType<T>() : nullptr;
    return Live();
  }

 private:
  static T* Live() {
    T* t = s_instance.Get();
    return t && !t->IsDestroyed() ? t : nullptr;
  }
  static inline engine::Ref<T> s_instance;
};

}  // namespace Tavik
