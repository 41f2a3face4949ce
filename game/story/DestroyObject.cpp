/*
 * Start launches a routine that waits out the delay and then destroys the whole game object, this
 * component included.
 */
#include "game/story/DestroyObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"

void DestroyObject::Start() { StartCoroutine(DestroyLater()); }

engine::Routine DestroyObject::DestroyLater() {
  // Counted in scaled time, so pausing the game also holds back the removal.
  co_await engine::WaitForSeconds(TimetakeToDestroy);
  engine::Destroy(GetGameObject());
}

void DestroyObject::Register(engine::reflect::Registry& r) {
  r.Component<DestroyObject>("DestroyObject").Field("TimetakeToDestroy", &DestroyObject::TimetakeToDestroy);
}
