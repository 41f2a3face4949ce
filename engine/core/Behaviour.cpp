/*
 * Turns a behaviour's enabled flag and coroutine requests into calls on the current Runtime, which
 * does the actual enabling, disabling and scheduling. The default per-frame callbacks clear their
 * own bit and leave their call list, so a class that lacks one pays for a single call.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// The base versions run only for classes that do not override them: they take the behaviour off that
// callback's list for good.
void Behaviour::Update() {
  m_callbacks &= static_cast<unsigned char>(~kHasUpdate);
  Runtime::Current().LeaveCallList(*this, Runtime::kUpdateList);
}
void Behaviour::FixedUpdate() {
  m_callbacks &= static_cast<unsigned char>(~kHasFixedUpdate);
  Runtime::Current().LeaveCallList(*this, Runtime::kFixedUpdateList);
}
void Behaviour::LateUpdate() {
  m_callbacks &= static_cast<unsigned char>(~kHasLateUpdate);
  Runtime::Current().LeaveCallList(*this, Runtime::kLateUpdateList);
}
// No call list to leave here: the cleared bit is what HandlesAnimatorMove reports.
void Behaviour::OnAnimatorMove() { m_callbacks &= static_cast<unsigned char>(~kHasAnimatorMove); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  GameObject* go = GetGameObject();
  // The flag is already stored, so a staged object keeps the choice without any callback running.
  if (!go || !go->IsLive() || IsDestroyed()) return;
  Runtime& rt = Runtime::Current();
  if (enabled) {
    // Under an inactive object the flag alone changes; GameObject::SetActiveInHierarchy reads it
    // when the object becomes active.
    if (go->ActiveInHierarchy()) rt.EnableBehaviour(*this);
  } else {
    // Deactivating the object passes true here instead; a mere disable leaves the routines
    // running.
    rt.DisableBehaviour(*this, false);
  }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  GameObject* go = GetGameObject();
  if (!go || !go->ActiveInHierarchy() || IsDestroyed()) {
    Log::Warning("Coroutine couldn't be started because the game object '" + (go ? go->GetName() : std::string()) +
                 "' is inactive!");
    return {};
  }
  return Runtime::Current().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
  // Only this behaviour's own routines.
  for (RoutineHandle h : m_routines)
    if (h == handle) {
      Runtime::Current().Routines().Stop(handle);
      return;
    }
}

void Behaviour::StopAllCoroutines() { Runtime::Current().Routines().StopAll(*this); }

namespace {
// Parameters are taken by value because the coroutine frame must own the action after Invoke has
// returned.
Routine DelayedCall(std::function<void()> action, double seconds) {
  co_await WaitForSeconds(seconds);
  action();
}
}  // namespace

RoutineHandle Behaviour::Invoke(std::function<void()> action, double seconds) {
  return StartCoroutine(DelayedCall(std::move(action), seconds));
}

}  // namespace engine
