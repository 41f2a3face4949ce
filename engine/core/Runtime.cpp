/*
 * Runs the frame of the engine and owns the lifetime of its scenes, objects and behaviours. Frame
 * advances the clocks, then calls starts, fixed steps, updates, routines and subsystem hooks in a
 * fixed order, and frees queued objects near the end. Behaviours and objects sit in lists that
 * remember each member's slot; removal writes null there, and CompactLists closes the holes once
 * no walk is under way, so callbacks may add or remove members during a walk. Queued starts and
 * destroys hold ids instead of pointers, so whatever was freed in the meantime resolves to null
 * and is skipped.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime() {
  assert(!g_current && "only one Runtime at a time");
  g_current = this;
  // The scheduler reads time through this pointer, so it is set before any routine can start.
  m_routines.m_clock = &m_time;
  auto persistent = std::make_unique<Scene>();
  persistent->m_handle = m_nextSceneHandle++;
  persistent->m_name = "DontDestroyOnLoad";
  persistent->m_loaded = true;
  persistent->m_persistent = true;
  // The persistent scene takes slot 0 of m_scenes and is never unloaded; the destructor and
  // UnloadSceneNow count on ordinary scenes starting at slot 1.
  m_persistent = persistent.get();
  m_scenes.push_back(std::move(persistent));
}

Runtime::~Runtime() {
  // Every object goes with its callbacks, loaded scenes first and the persistent one last.
  while (m_scenes.size() > 1) UnloadSceneNow(m_scenes.back().get());
  // A copy, because DestroyNow erases each root from m_persistent->m_roots while the loop runs.
  const std::vector<GameObject*> roots = m_persistent->m_roots;
  for (GameObject* go : roots) DestroyNow(*go);
  for (GameObject* go : m_objects)  // staged objects nobody made live or discarded
    if (go) FreeObject(*go);
  m_routines.Clear();
  // Subsystems are dropped after the objects, last added first, because unloading scenes and
  // freeing objects above still call their hooks.
  while (!m_subsystems.empty()) {
    m_subsystems.pop_back();
    m_subsystemTypes.pop_back();
  }
  // Cleared last, so that callbacks run during the teardown can still use Current().
  g_current = nullptr;
}

// Requires a live Runtime; CurrentOrNull is the call for places where there may be none.
Runtime& Runtime::Current() {
  assert(g_current && "no Runtime");
  return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

// ---- Frame -------------------------------------------------------------------------------------------

template <class Fn>
void Runtime::ForEachSubsystem(Fn&& fn) {
  // By index: a subsystem made inside a hook (on first use) is appended, and is called from this walk on.
  for (std::size_t i = 0; i < m_subsystems.size(); ++i) fn(*m_subsystems[i]);
}

template <class Fn>
void Runtime::ForEachCallable(int listIndex, Fn&& fn) {
  // Members added during the walk wait for the next frame; removed ones read as null.
  const std::vector<Behaviour*>& list = m_callLists[listIndex];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Indexed anew each time, since a callback that registers a behaviour may reallocate the list.
    // The flags are tested right before the call, so a behaviour disabled by an earlier one in the
    // same walk is skipped.
    Behaviour* b = list[i];
    if (b && b->m_started && b->m_activeAndEnabled) fn(*b);
  }
}

// The slot is compared with `b` before it is cleared: the stored index means nothing for a
// behaviour that was never put in this list. Writing null instead of erasing keeps the indices of
// the others valid during a walk.
void Runtime::LeaveCallList(Behaviour& b, int listIndex) {
  std::vector<Behaviour*>& list = m_callLists[listIndex];
  const std::uint32_t i = b.m_callIndex[listIndex];
  if (i < list.size() && list[i] == &b) {
    list[i] = nullptr;
    m_needsCompaction = true;
  }
}

void Runtime::Frame(double realDeltaSeconds) {
  TimeState& t = m_time;
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  ++t.frameCount;
  // The clocks sum the frame time in double: summing the float deltaTime drifts by about 1e-9 s a frame,
  // enough to push a long wait past the frame that should end it.
  const double scaledDelta = std::min(realDeltaSeconds * t.timeScale, static_cast<double>(t.maximumDeltaTime));
  // Only the scaled clock is capped: with a maximumDeltaTime of 0.1 and a timeScale of 1, a 0.5 s
  // frame moves `time` by 0.1 but `unscaledTime` and `realtime` by 0.5.
  t.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  t.deltaTime = static_cast<float>(scaledDelta);
  t.time += scaledDelta;
  t.unscaledTime += realDeltaSeconds;
  t.realtime += realDeltaSeconds;

  ForEachSubsystem([&](Subsystem& s) { s.BeginFrame(); });
  // Objects whose delay is over are only queued here; they still take part in this frame and go in
  // DestroyQueued below.
  ProcessDelayedDestroys();
  // Starts run before the fixed steps because the call lists skip behaviours that have not
  // started. The second run below catches those enabled during the steps, so they get Start before
  // their first Update.
  RunPendingStarts();
  RunFixedSteps(scaledDelta);
  RunPendingStarts();
  ForEachCallable(kUpdateList, [](Behaviour& b) { b.Update(); });
  m_routines.ResumeFrameWaits(t.frameCount, t.time, t.realtime);
  ForEachSubsystem([&](Subsystem& s) { s.AnimationPass(t.deltaTime); });
  ForEachCallable(kLateUpdateList, [](Behaviour& b) { b.LateUpdate(); });
  ForEachSubsystem([&](Subsystem& s) { s.CameraPass(t.deltaTime); });
  ForEachSubsystem([&](Subsystem& s) { s.Draw(); });
  m_routines.ResumeEndOfFrame();
  // Runs after drawing and the end-of-frame routines, so an object destroyed during the frame
  // stays whole until then.
  DestroyQueued();
  // Compaction moves members to other slots, so it has to stay outside every walk over the lists.
  if (m_needsCompaction) CompactLists();
  ForEachSubsystem([&](Subsystem& s) { s.EndFrame(); });
}

// Turns frame time into whole fixed steps and carries the rest over. With a step of 0.02, a 0.05 s
// frame runs two steps and keeps about 0.01; a following 0.03 s frame brings that to 0.04 and runs
// two more.
void Runtime::RunFixedSteps(double scaledDeltaSeconds) {
  TimeState& t = m_time;
  t.fixedAccumulator += scaledDeltaSeconds;
  const double step = t.fixedDeltaTime;
  const float frameDelta = t.deltaTime;
  // The 1e-7 lets a step run when rounding has left the sum just short of it. A step of zero must
  // not enter the loop, as the accumulator would never shrink.
  while (step > 0 && t.fixedAccumulator + 1e-7 >= step) {
    t.fixedAccumulator -= step;
    t.fixedTime += step;
    t.inFixedStep = true;
    // Callbacks that read deltaTime inside a step see the step length; the frame's value is put
    // back after each step.
    t.deltaTime = t.fixedDeltaTime;
    ForEachCallable(kFixedUpdateList, [](Behaviour& b) { b.FixedUpdate(); });
    ForEachSubsystem([&](Subsystem& s) { s.FixedStep(t.fixedDeltaTime); });
    m_routines.ResumeFixedUpdate();
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }
  // A step taken thanks to the tolerance leaves a tiny negative rest, which is dropped here.
  if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
}

// Takes the queue in batches, as Start may enable behaviours that queue themselves. The outer loop
// starts those too before returning.
void Runtime::RunPendingStarts() {
  while (!m_startQueue.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(m_startQueue);
    for (ObjectId id : batch) {
      auto* b = static_cast<Behaviour*>(Object::FromId(id));
      if (!b) continue;
      // Cleared before the checks, so a behaviour disabled while it was queued is dropped now and
      // can be queued again by its next EnableBehaviour.
      b->m_startQueued = false;
      if (b->m_started || !b->m_activeAndEnabled || b->IsDestroyed()) continue;
      // Set before the call, so a behaviour that disables and enables itself inside Start is not
      // queued a second time.
      b->m_started = true;
      b->Start();
    }
  }
}

// Reaches behaviours that are enabled but have not started yet, unlike the call lists. Those
// registered during the walk are left out by the fixed count.
void Runtime::SendApplicationPause(bool paused) {
  const std::size_t n = m_behaviours.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Behaviour* b = m_behaviours[i]; b && b->m_activeAndEnabled) b->OnApplicationPause(paused);
}

// ---- Lifecycle steps -----------------------------------------------------------------------------------

void Runtime::AttachComponent(GameObject& go, Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  // Components of a staged object are left alone here; GoLive registers and wakes them later.
  if (!b || !go.m_live) return;
  RegisterBehaviour(*b);
  if (!go.m_activeInHierarchy || go.m_destroying) return;
  WakeComponent(*b);
  // Tested again because Awake may have disabled the behaviour or deactivated its object.
  if (b->m_enabled && go.m_activeInHierarchy) EnableBehaviour(*b);
}

void Runtime::WakeComponent(Behaviour& b) {
  if (b.m_awoken) return;
  // Set before the call, so a nested activation cannot run Awake twice. The destruction code also
  // reads it: OnDestroy goes only to behaviours that were awoken.
  b.m_awoken = true;
  b.Awake();
}

void Runtime::EnableBehaviour(Behaviour& b) {
  if (b.m_activeAndEnabled || b.IsDestroyed() || b.GetGameObject()->m_destroying) return;
  // Set before OnEnable, so a behaviour that disables itself in there still gets its OnDisable. It
  // is queued for Start even then, and RunPendingStarts drops it if it is still inactive.
  b.m_activeAndEnabled = true;
  b.OnEnable();
  if (!b.m_started) QueueStart(b);
}

// OnDisable runs only if the behaviour was active, but routines are stopped either way when asked.
// Stopping comes second, so routines started inside OnDisable end as well.
void Runtime::DisableBehaviour(Behaviour& b, bool stopRoutines) {
  if (b.m_activeAndEnabled) {
    b.m_activeAndEnabled = false;
    b.OnDisable();
  }
  if (stopRoutines) m_routines.StopAll(b);
}

// Must run once per behaviour, as a second call would list it twice and lose the first slot.
// GoLive ensures this through m_live.
void Runtime::RegisterBehaviour(Behaviour& b) {
  b.m_listIndex = static_cast<std::uint32_t>(m_behaviours.size());
  m_behaviours.push_back(&b);
  // Entry k decides membership of m_callLists[k], so the order here has to follow the list
  // constants.
  static constexpr unsigned char kBits[kCallListCount] = {Behaviour::kHasUpdate, Behaviour::kHasFixedUpdate,
                                                          Behaviour::kHasLateUpdate};
  for (int k = 0; k < kCallListCount; ++k)
    if (b.m_callbacks & kBits[k]) {
      b.m_callIndex[k] = static_cast<std::uint32_t>(m_callLists[k].size());
      m_callLists[k].push_back(&b);
    }
}

void Runtime::UnregisterBehaviour(Behaviour& b) {
  const auto drop = [&](std::vector<Behaviour*>& list, std::uint32_t index) {
    if (index < list.size() && list[index] == &b) {
      list[index] = nullptr;
      m_needsCompaction = true;
    }
  };
  drop(m_behaviours, b.m_listIndex);
  for (int k = 0; k < kCallListCount; ++k) drop(m_callLists[k], b.m_callIndex[k]);
}

void Runtime::QueueStart(Behaviour& b) {
  if (b.m_startQueued || b.m_started) return;
  b.m_startQueued = true;
  m_startQueue.push_back(b.Id());
}

// ---- Objects -----------------------------------------------------------------------------------------

void Runtime::RegisterObject(GameObject& go) {
  go.m_listIndex = static_cast<std::uint32_t>(m_objects.size());
  m_objects.push_back(&go);
}

GameObject* Runtime::CreateStaged(std::string name, Scene* scene) {
  if (!scene) {
    if (!m_activeScene) m_activeScene = CreateScene("Untitled");
    scene = m_activeScene;
  }
  GameObject* go = CreateDetached(std::move(name));
  AddRoot(*go, scene);
  return go;
}

// Makes an object with its Transform as first component, but no scene and no callbacks. m_objects
// holds a plain pointer to it; FreeObject is what deletes it.
GameObject* Runtime::CreateDetached(std::string name) {
  auto* go = new GameObject();
  go->m_name = std::move(name);
  auto transform = std::unique_ptr<Transform>(new Transform());
  go->m_transform = transform.get();
  transform->m_gameObject = go;
  go->m_components.push_back(std::move(transform));
  RegisterObject(*go);
  return go;
}

// Takes roots that have neither a parent nor a scene yet. AddRoot sets the scene of the root
// alone, so the descendants are set separately.
void Runtime::AdoptRoots(Scene* scene, const std::vector<GameObject*>& roots) {
  for (GameObject* go : roots) {
    assert(!go->m_transform->GetParent() && !go->m_scene);
    AddRoot(*go, scene);
    SetSceneRecursive(*go, scene);
  }
}

// Appends parents before their children; GoLive depends on this order.
void Runtime::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) const {
  out.push_back(&go);
  for (Transform* c : go.m_transform->Children()) CollectSubtree(*c->GetGameObject(), out);
}

void Runtime::GoLive(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots) CollectSubtree(*r, all);
  // The whole tree is made live and registered before the first Awake, so a callback can already
  // find every object of it through AllObjects.
  for (GameObject* go : all) {
    if (go->m_live) continue;
    go->m_live = true;
    Transform* parent = go->m_transform->GetParent();
    // The parent's flag is already up to date, because parents come first in `all`.
    go->m_activeInHierarchy = go->m_activeSelf && (!parent || parent->GetGameObject()->m_activeInHierarchy);
    for (auto& c : go->m_components)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) RegisterBehaviour(*b);
  }
  for (GameObject* go : all) {
    // By index, as Awake and OnEnable may add components. The active check is repeated for each
    // component because a callback may deactivate the object halfway.
    for (std::size_t i = 0; i < go->m_components.size(); ++i) {
      if (!go->m_activeInHierarchy || go->m_destroying) break;
      auto* b = dynamic_cast<Behaviour*>(go->m_components[i].get());
      if (!b || b->IsDestroyed()) continue;
      WakeComponent(*b);
      if (b->m_enabled && go->m_activeInHierarchy) EnableBehaviour(*b);
    }
  }
}

// Frees staged trees without OnDisable or OnDestroy, since their behaviours never woke. Each root
// is unlinked from its parent or scene first, as FreeObject does not do that.
void Runtime::DiscardStaged(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots) {
    assert(!r->m_live);
    if (r->m_transform->GetParent())
      r->m_transform->RemoveFromParentList();
    else
      RemoveRoot(*r);
    CollectSubtree(*r, all);
  }
  for (GameObject* go : all) FreeObject(*go);
}

std::vector<GameObject*> Runtime::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (GameObject* go : m_objects)
    if (go && go->m_live && (includeInactive || go->m_activeInHierarchy)) out.push_back(go);
  return out;
}

void Runtime::Destroy(Object* object, double delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0) {
    // Measured on the scaled clock, so the countdown stands still while timeScale is 0. The object
    // is not marked as queued until the delay is over.
    m_delayedDestroys.push_back({object->Id(), m_time.time + delaySeconds});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // A second request for the same object changes nothing, so it enters the queue once.
    if (go->m_destroyQueued) return;
    go->m_destroyQueued = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("cannot destroy the Transform of '" + c->GetName() + "'; destroy the object instead");
      return;
    }
    if (c->m_destroyQueued) return;
    c->m_destroyQueued = true;
  }
  m_destroyQueue.push_back(object->Id());
}

// Runs the callbacks and frees the object before returning, unlike Destroy. A Transform is
// silently ignored.
void Runtime::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object))
    DestroyNow(*go);
  else if (auto* c = dynamic_cast<Component*>(object); c && !dynamic_cast<Transform*>(c))
    DestroyComponentNow(*c);
}

void Runtime::ProcessDelayedDestroys() {
  if (m_delayedDestroys.empty()) return;
  std::vector<DelayedDestroy> keep;
  std::vector<ObjectId> due;
  for (const DelayedDestroy& d : m_delayedDestroys) {
    if (m_time.time + kTimeSlackSeconds >= d.at)
      due.push_back(d.id);
    else
      keep.push_back(d);
  }
  m_delayedDestroys.swap(keep);
  // An object freed before its time resolves to null, which Destroy ignores.
  for (ObjectId id : due) Destroy(Object::FromId(id));
}

// Objects queued by destruction callbacks are taken in the next round of the loop, within the same
// frame. If a parent and its child are both queued, the parent's pass frees the child and the
// child's id then resolves to null.
void Runtime::DestroyQueued() {
  while (!m_destroyQueue.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(m_destroyQueue);
    for (ObjectId id : batch) {
      Object* o = Object::FromId(id);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
    }
  }
}

void Runtime::DestroyNow(GameObject& root) {
  // Destroying something already in the destruction pass (from its own tree's callbacks) is left to the
  // pass that is running.
  if (root.m_destroying) return;
  std::vector<GameObject*> all;
  CollectSubtree(root, all);
  std::vector<ObjectId> ids;
  ids.reserve(all.size());
  // The whole tree is marked before any callback runs, so a nested destroy of any member returns
  // at once.
  for (GameObject* go : all) {
    go->m_destroyQueued = true;
    go->m_destroying = true;
    ids.push_back(go->Id());
  }
  // Callbacks can free members, so `all[k]` may be used only after its id has been found to
  // resolve.
  const auto alive = [&](std::size_t k) { return Object::FromId(ids[k]) != nullptr; };
  // OnDisable of everything first, then OnDestroy, as a whole tree. Index loops: callbacks may add
  // components.
  for (std::size_t k = 0; k < all.size(); ++k)
    for (std::size_t i = 0; alive(k) && i < all[k]->m_components.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(all[k]->m_components[i].get())) DisableBehaviour(*b, true);
  for (std::size_t k = 0; k < all.size(); ++k)
    for (std::size_t i = 0; alive(k) && i < all[k]->m_components.size(); ++i) {
      Component* c = all[k]->m_components[i].get();
      c->m_destroyed = true;
      if (auto* b = dynamic_cast<Behaviour*>(c); b && b->m_awoken) b->OnDestroy();
    }
  // Objects that the callbacks parented into the tree go with it, with their own callbacks.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t k = 0; k < all.size(); ++k) {
      if (!alive(k)) continue;
      // A copy, because DestroyNow takes the child out of its parent's list.
      const std::vector<Transform*> children = all[k]->m_transform->Children();
      for (Transform* child : children)
        if (!child->GetGameObject()->m_destroying) {
          DestroyNow(*child->GetGameObject());
          again = true;
        }
    }
  }
  // Unlink every member from holders outside this tree (the callbacks may have moved members out of it),
  // then free them; links between members are cut by FreeObject.
  std::vector<std::uint64_t> members;
  members.reserve(ids.size());
  // Packs the index into the high half and the generation into the low half, so one number
  // identifies an object: index 3, generation 2 gives 3 * 2^32 + 2. Sorted, the numbers serve the
  // binary search in isMember.
  for (ObjectId id : ids) members.push_back(std::uint64_t{id.index} << 32 | id.generation);
  std::sort(members.begin(), members.end());
  const auto isMember = [&](const GameObject& go) {
    const ObjectId id = go.Id();
    return std::binary_search(members.begin(), members.end(), std::uint64_t{id.index} << 32 | id.generation);
  };
  // All unlinking is done before the first object is freed, because it reads the parents' objects.
  // A member whose parent is also a member is skipped, as both ends of that link go away.
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (!alive(k)) continue;
    Transform* parent = all[k]->m_transform->GetParent();
    if (!parent)
      RemoveRoot(*all[k]);
    else if (k == 0 || !isMember(*parent->GetGameObject()))
      all[k]->m_transform->RemoveFromParentList();
  }
  for (std::size_t k = 0; k < all.size(); ++k)
    if (alive(k)) FreeObject(*all[k]);
}

void Runtime::DestroyComponentNow(Component& c) {
  GameObject* go = c.m_gameObject;
  if (c.m_destroyed || go->m_destroying) return;  // its object's destruction pass takes care of it
  const ObjectId id = c.Id();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    DisableBehaviour(*b, true);
    c.m_destroyed = true;
    if (b->m_awoken) b->OnDestroy();
    // OnDestroy may have destroyed the whole object and this component with it; `c` and `go` must
    // not be touched then.
    if (!Object::FromId(id)) return;
    UnregisterBehaviour(*b);
  }
  c.m_destroyed = true;
  auto& list = go->m_components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  // The list owns the component, so erasing it frees it and `c` is dangling from here on.
  if (it != list.end()) list.erase(it);
}

// Calls no behaviour callbacks, and the caller must already have unlinked the object from any
// parent or scene that stays. Subsystems are told first, while the object is still complete.
void Runtime::FreeObject(GameObject& go) {
  ForEachSubsystem([&](Subsystem& s) { s.OnObjectFreed(go); });
  for (auto& c : go.m_components)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      // Needed even after DisableBehaviour, as OnDestroy may have started new routines and
      // discarded objects were never disabled.
      m_routines.StopAll(*b);
      UnregisterBehaviour(*b);
    }
  if (go.m_listIndex < m_objects.size() && m_objects[go.m_listIndex] == &go) m_objects[go.m_listIndex] = nullptr;
  m_needsCompaction = true;
  // Children are freed on their own; cut the links so the destructor touches nothing else.
  go.m_transform->m_children.clear();
  go.m_transform->m_parent = nullptr;
  delete &go;
}

void Runtime::CompactLists() {
  // Entries before the first hole keep their slots, so only the tail's indices are rewritten.
  const auto compact = [](auto& list, auto setIndex) {
    std::size_t w = 0;
    while (w < list.size() && list[w]) ++w;
    // Example: [A, null, B, C] starts with w at 1, moves B to slot 1 and C to slot 2, and is cut
    // to three entries.
    for (std::size_t r = w; r < list.size(); ++r)
      if (auto* item = list[r]) {
        // The stored index has to move with the item; otherwise the slot check on removal would
        // fail and leave a pointer to a freed object in the list.
        setIndex(*item, static_cast<std::uint32_t>(w));
        list[w++] = item;
      }
    list.resize(w);
  };
  compact(m_objects, [](GameObject& go, std::uint32_t i) { go.m_listIndex = i; });
  compact(m_behaviours, [](Behaviour& b, std::uint32_t i) { b.m_listIndex = i; });
  for (int k = 0; k < kCallListCount; ++k)
    compact(m_callLists[k], [k](Behaviour& b, std::uint32_t i) { b.m_callIndex[k] = i; });
  m_needsCompaction = false;
}

// ---- Scenes ------------------------------------------------------------------------------------------

Scene* Runtime::CreateScene(std::string name, std::string path, int physicsWorld) {
  auto scene = std::make_unique<Scene>();
  scene->m_handle = m_nextSceneHandle++;
  scene->m_name = std::move(name);
  scene->m_path = std::move(path);
  scene->m_loaded = true;
  scene->m_physicsWorld = physicsWorld;
  Scene* raw = scene.get();
  m_scenes.push_back(std::move(scene));
  if (!m_activeScene) m_activeScene = raw;
  // Called once the scene is in m_scenes, so a subsystem can already look it up.
  ForEachSubsystem([&](Subsystem& s) { s.OnSceneCreated(*raw); });
  return raw;
}

// Null and the persistent scene are ignored and leave the active scene as it was.
void Runtime::SetActiveScene(Scene* scene) {
  if (scene && !scene->m_persistent) m_activeScene = scene;
}

// With duplicate names the earliest scene still loaded wins. The persistent scene is skipped here,
// while SceneByHandle does return it.
Scene* Runtime::FindScene(std::string_view name) const {
  for (const auto& s : m_scenes)
    if (!s->m_persistent && s->m_name == name) return s.get();
  return nullptr;
}

Scene* Runtime::SceneByHandle(int handle) const {
  for (const auto& s : m_scenes)
    if (s->m_handle == handle) return s.get();
  return nullptr;
}

std::vector<Scene*> Runtime::LoadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : m_scenes)
    if (!s->m_persistent) out.push_back(s.get());
  return out;
}

void Runtime::UnloadSceneNow(Scene* scene) {
  // An object's destruction callback may ask to unload the scene being unloaded: the unload under way
  // finishes the job (a second one would free the scene under the first).
  if (!scene || scene->m_persistent || scene->m_unloading) return;
  scene->m_unloading = true;
  while (!scene->m_roots.empty()) DestroyNow(*scene->m_roots.back());
  // Subsystems hear of it when the objects are gone but the scene itself still exists; the erase
  // below frees it.
  ForEachSubsystem([&](Subsystem& s) { s.OnSceneUnloaded(*scene); });
  scene->m_loaded = false;
  auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& p) { return p.get() == scene; });
  const bool wasActive = m_activeScene == scene;
  if (it != m_scenes.end()) m_scenes.erase(it);
  // Falls back to the oldest ordinary scene: with [persistent, A, B] and A active, unloading A
  // makes B active.
  if (wasActive) m_activeScene = m_scenes.size() > 1 ? m_scenes[1].get() : nullptr;
}

// A negative index or one past the last root appends: with three roots, 1 inserts before the
// second and 3 goes to the end. A null scene just detaches the object.
void Runtime::AddRoot(GameObject& go, Scene* scene, int index) {
  go.m_scene = scene;
  if (!scene) return;
  auto& roots = scene->m_roots;
  if (index < 0 || index >= static_cast<int>(roots.size()))
    roots.push_back(&go);
  else
    roots.insert(roots.begin() + index, &go);
}

void Runtime::RemoveRoot(GameObject& go) {
  if (!go.m_scene) return;
  auto& roots = go.m_scene->m_roots;
  auto it = std::find(roots.begin(), roots.end(), &go);
  if (it != roots.end()) roots.erase(it);
}

void Runtime::SetSceneRecursive(GameObject& go, Scene* scene) {
  go.m_scene = scene;
  for (Transform* c : go.m_transform->Children()) SetSceneRecursive(*c->GetGameObject(), scene);
}

void Runtime::MoveToScene(GameObject* go, Scene* scene) {
  if (!go || !scene || go->m_scene == scene) return;
  if (go->m_transform->GetParent()) {
    Log::Error("only root objects can move to another scene ('" + go->m_name + "' has a parent)");
    return;
  }
  // Has to come before AddRoot, which overwrites the m_scene that RemoveRoot uses to find the old
  // list.
  RemoveRoot(*go);
  AddRoot(*go, scene);
  SetSceneRecursive(*go, scene);
}

// Only roots can change scene, so the whole tree that holds `go` moves with it.
void Runtime::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  MoveToScene(go->m_transform->GetRoot()->GetGameObject(), m_persistent);
}

void Destroy(Object* object, double delaySeconds) { Runtime::Current().Destroy(object, delaySeconds); }
void DontDestroyOnLoad(GameObject* object) { Runtime::Current().DontDestroyOnLoad(object); }

}  // namespace engine
