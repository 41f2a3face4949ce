/*
 * Keeps cameras, brains and target groups as object ids, and looks each id up again on every pass,
 * so an id that no longer resolves is skipped. FixedStep and CameraPass both ask Timing() which of
 * them moves the cameras, and each then runs the brains whose own timing matches. In the smart
 * mode the two passes share flags on the cameras: NoteTargetMoves sets them in either pass, and
 * UpdateCamerasInFrame uses them to choose each camera's pass and clears them.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/VirtualCameraBase.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// The cast is unchecked: it holds because each id list is filled only by the Add overload for its
// own type. Callers test for null before use.
template <class T>
T* Resolve(ObjectId id) {
  return static_cast<T*>(Object::FromId(id));
}

void AddOnce(std::vector<ObjectId>& list, ObjectId id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void Erase(std::vector<ObjectId>& list, ObjectId id) { list.erase(std::remove(list.begin(), list.end(), id), list.end()); }

/// The transform whose movement decides a camera's timing in the smart mode.
const Transform* TrackedTarget(const VirtualCameraBase& camera) {
  if (const Transform* t = camera.follow.Get()) return t;
  return camera.lookAt.Get();
}

}  // namespace

CameraSystem& CameraSystem::Install(Runtime& runtime) {
  if (CameraSystem* s = runtime.GetSubsystem<CameraSystem>()) return *s;
  return *runtime.AddSubsystem(std::make_unique<CameraSystem>());
}

CameraSystem& CameraSystem::Current() { return Install(Runtime::Current()); }

CameraSystem* CameraSystem::CurrentOrNull() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<CameraSystem>() : nullptr;
}

double CameraSystem::Now() { return Time::TimeSinceStart(); }

void CameraSystem::Add(VirtualCameraBase& camera) {
  // Erasing before appending sends a camera that is enabled again to the end, so the list order
  // and the activation numbers agree.
  camera.m_activation = ++m_activations;
  Erase(m_cameras, camera.Id());
  m_cameras.push_back(camera.Id());
}

void CameraSystem::Remove(VirtualCameraBase& camera) { Erase(m_cameras, camera.Id()); }
void CameraSystem::Add(CameraBrain& brain) { AddOnce(m_brains, brain.Id()); }
void CameraSystem::Remove(CameraBrain& brain) { Erase(m_brains, brain.Id()); }
void CameraSystem::Add(CameraTargetGroup& group) { AddOnce(m_groups, group.Id()); }
void CameraSystem::Remove(CameraTargetGroup& group) { Erase(m_groups, group.Id()); }

std::vector<VirtualCameraBase*> CameraSystem::ActiveCameras() const {
  std::vector<VirtualCameraBase*> out;
  for (ObjectId id : m_cameras)
    if (auto* c = Resolve<VirtualCameraBase>(id); c && c->IsActiveAndEnabled()) out.push_back(c);
  return out;
}

VirtualCameraBase* CameraSystem::LiveCamera() const {
  VirtualCameraBase* best = nullptr;
  for (ObjectId id : m_cameras) {
    auto* c = Resolve<VirtualCameraBase>(id);
    if (!c || !c->IsActiveAndEnabled()) continue;
    // With priorities 10, 20, 20 and activations 1, 2, 3 the third camera wins: priority decides
    // first, then the higher activation number.
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->ActivationSequence() > best->ActivationSequence()))
      best = c;
  }
  return best;
}

CameraUpdateMethod CameraSystem::Timing() const {
  for (ObjectId id : m_brains)
    if (auto* b = Resolve<CameraBrain>(id); b && b->IsActiveAndEnabled()) return b->updateMethod;
  return CameraUpdateMethod::LateUpdate;
}

void CameraSystem::AddImpulse(const ImpulseEvent& impulse) { m_impulses.push_back(impulse); }

Vec3 CameraSystem::ImpulseAt(Vec3 position, int channelMask, double time) const {
  Vec3 sum(0);
  for (const ImpulseEvent& e : m_impulses)
    if ((e.channel & channelMask) != 0) sum += e.OffsetAt(position, time);
  return sum;
}

void CameraSystem::UpdateGroups() {
  // Walks a copy, so a group registered or removed during DoUpdate cannot invalidate the loop.
  // UpdateBrains reuses the same buffer, so the two must not nest.
  m_walk = m_groups;
  for (ObjectId id : m_walk)
    if (auto* g = Resolve<CameraTargetGroup>(id); g && g->IsActiveAndEnabled()) g->DoUpdate();
}

// Storing the version credits a move to the first pass that sees it: a move noted in a fixed step
// is not counted again in the frame. A camera without a target compares as version 0.
void CameraSystem::NoteTargetMoves(bool inFixedStep) {
  for (VirtualCameraBase* c : ActiveCameras()) {
    const Transform* target = TrackedTarget(*c);
    const std::uint64_t version = target ? target->Version() : 0;
    if (version == c->m_targetVersion) continue;
    c->m_targetVersion = version;
    (inFixedStep ? c->m_movedInFixed : c->m_movedInFrame) = true;
  }
}

void CameraSystem::UpdateBrains(float dt, bool inFixedStep) {
  m_walk = m_brains;
  for (ObjectId id : m_walk)
    if (auto* b = Resolve<CameraBrain>(id);
        b && b->IsActiveAndEnabled() && (b->updateMethod == CameraUpdateMethod::FixedUpdate) == inFixedStep)
      b->ManualUpdate(dt);
}

void CameraSystem::FixedStep(float dt) {
  const CameraUpdateMethod timing = Timing();
  if (timing != CameraUpdateMethod::LateUpdate) {
    UpdateGroups();
    if (timing == CameraUpdateMethod::SmartUpdate) NoteTargetMoves(true);
    // m_fixedTimed was decided in an earlier camera pass, so a change in how the target moves
    // takes effect only after the next one.
    for (VirtualCameraBase* c : ActiveCameras())
      if (timing == CameraUpdateMethod::FixedUpdate || c->m_fixedTimed) c->UpdateCameraState(dt);
  }
  // Runs under every timing, because a brain other than the first may itself be set to
  // FixedUpdate.
  UpdateBrains(dt, true);
}

void CameraSystem::CameraPass(float dt) {
  const double now = Now();
  // Uses the same end test as ImpulseEvent::OffsetAt, so an impulse is dropped just when it stops
  // contributing. One with a duration of 0 goes at the first pass.
  m_impulses.erase(std::remove_if(m_impulses.begin(), m_impulses.end(),
                                  [now](const ImpulseEvent& e) { return now - e.startTime + kTimeSlackSeconds >= e.duration; }),
                   m_impulses.end());
  const CameraUpdateMethod timing = Timing();
  if (timing != CameraUpdateMethod::FixedUpdate) UpdateCamerasInFrame(dt, timing == CameraUpdateMethod::SmartUpdate);
  UpdateBrains(dt, false);
}

void CameraSystem::UpdateCamerasInFrame(float dt, bool smart) {
  UpdateGroups();
  if (smart) NoteTargetMoves(false);
  for (VirtualCameraBase* c : ActiveCameras()) {
    if (smart) {
      // A camera whose target moved only in fixed steps since the last pass keeps to the fixed steps;
      // one whose target moved in the frame (or both) moves here. A still target changes nothing.
      if (c->m_movedInFixed || c->m_movedInFrame) c->m_fixedTimed = c->m_movedInFixed && !c->m_movedInFrame;
      // Cleared each frame so that the next decision rests only on moves made after this pass.
      c->m_movedInFixed = c->m_movedInFrame = false;
      // A fixed-timed camera that has not had its fixed step yet still needs a pose for the brain.
      if (c->m_fixedTimed && c->HasState()) continue;
    }
    c->UpdateCameraState(dt);
  }
}

}  // namespace engine
