/*
 * Keeps physics worlds in step with the Rigidbody and Collider components. Add makes a pending
 * record, found through the component's m_record, and FlushPending later puts it into the world of
 * its scene; Remove takes it out at once. A step runs SyncAll to pick up changed fields and
 * transforms, then PhysicsWorld::Step, then WriteBack to the transforms, and last Deliver, which
 * calls the listeners. Callbacks may add or remove components and so move the record storage: hold
 * indices and ids across them, not references. Queries flush pending records but do not sync moved
 * transforms.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Ids travel through the world as 64-bit user data: generation 2 and index 5 become 2 * 4294967296
// + 5 = 8589934597, and Unpack splits that again.
std::uint64_t Pack(ObjectId id) { return (static_cast<std::uint64_t>(id.generation) << 32) | id.index; }
ObjectId Unpack(std::uint64_t v) {
  return {static_cast<std::uint32_t>(v & 0xffffffffu), static_cast<std::uint32_t>(v >> 32)};
}

int SlotOf(const GameObject& go) { return go.GetScene() ? go.GetScene()->PhysicsWorld() : 0; }

/// A collider's shape at its object's scale: boxes per axis, spheres by the largest axis, capsules by
/// the largest axis across for the radius and their own axis for the height, meshes per axis (signed).
ShapeSettings ScaleShape(ShapeSettings s, Vec3 scale) {
  // Negative scale or size must not give negative extents: a half extent of 0.5 at scale -2
  // becomes 1.
  const Vec3 a = glm::abs(scale);
  switch (s.type) {
    case ShapeType::Box: s.halfExtents = glm::abs(s.halfExtents) * a; break;
    case ShapeType::Sphere: s.radius = std::abs(s.radius) * std::max({a.x, a.y, a.z}); break;
    case ShapeType::Capsule: {
      // A field value outside 0 to 2 would index past the vector's three components.
      s.axis = std::clamp(s.axis, 0, 2);
      // Takes the two axes across the capsule: along axis 1 with scale (2, 3, 1), a radius of 0.5
      // is multiplied by max(1, 2) and becomes 1, while a height of 2 becomes 6.
      s.radius = std::abs(s.radius) * std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
      s.height = std::abs(s.height) * a[s.axis];
      break;
    }
    case ShapeType::Mesh: s.meshScale *= scale; break;
  }
  return s;
}

/// Equal but for float noise: recomputing a pose from transforms must not count as a change.
bool NearlyEqual(const ColliderSettings& a, const ColliderSettings& b) {
  // q and -q are the same rotation, hence the absolute value of the dot product. Shape, layer,
  // trigger flag and user data must match exactly.
  return a.shape == b.shape && a.layer == b.layer && a.isTrigger == b.isTrigger && a.userData == b.userData &&
         glm::length(a.localPosition - b.localPosition) < 1e-5f &&
         std::abs(glm::dot(a.localRotation, b.localRotation)) > 1 - 1e-7f;
}

/// The body a collider moves with: the first enabled Rigidbody on its object or above.
Rigidbody* NearestBody(const Collider& c) {
  for (Transform* t = c.GetTransform(); t; t = t->GetParent())
    if (Rigidbody* rb = t->GetGameObject()->GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
  return nullptr;
}

/// Behaviours that hear about a collider: on its object and, if different, on its body's object.
/// Like the engine this mimics, they hear it while disabled too, so a callback can enable them.
void ForEachListener(GameObject* own, GameObject* bodyObject, const std::function<void(Behaviour&)>& call) {
  // Ids instead of pointers, because a callback may destroy either object. With the body on the
  // collider's own object the second entry stays empty, so no listener hears the event twice.
  const ObjectId objects[2] = {own ? own->Id() : ObjectId{}, bodyObject && bodyObject != own ? bodyObject->Id() : ObjectId{}};
  for (ObjectId objectId : objects) {
    auto* go = dynamic_cast<GameObject*>(Object::FromId(objectId));
    if (!go) continue;
    // Collected before the first call, as callbacks may add or remove components while the list is
    // walked.
    std::vector<ObjectId> ids;
    for (const auto& c : go->Components())
      if (dynamic_cast<Behaviour*>(c.get())) ids.push_back(c->Id());
    for (ObjectId id : ids) {
      // The id is tested first because `go` may dangle once the object is gone. An object that a
      // callback switches off hears no more.
      if (!Object::FromId(objectId) || !go->ActiveInHierarchy()) break;
      auto* b = dynamic_cast<Behaviour*>(Object::FromId(id));
      if (b && !b->IsDestroyed()) call(*b);
    }
  }
}

}  // namespace

// State of one Rigidbody. `used` is false while the index is on the free list. A `pending` record
// has no body in a world and waits for FlushPending; `id` and the applied fields mean something
// only once it is cleared.
struct PhysicsSystem::BodyRecord {
  bool used = false;
  Rigidbody* component = nullptr;
  bool pending = true;
  int slot = 0;
  BodyId id;
  std::uint64_t version = 0;  ///< transform version last taken or written
  // Fields as last applied.
  float mass = 0, drag = 0, angularDrag = 0;
  bool useGravity = true, isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  std::vector<int> colliders;
};

// State of one Collider, with the same `used` and `pending` rules. While not pending, `body`
// decides what carries it: a body record's index, or -1 with the collider on its own `staticBody`.
struct PhysicsSystem::ColliderRecord {
  bool used = false;
  Collider* component = nullptr;
  bool pending = true;
  int slot = 0;
  ColliderId id;
  int body = -1;        ///< the body record it moves with; -1 when static
  BodyId staticBody;    ///< a static collider's own body
  std::uint64_t version = 0;
  // Fields as last applied.
  ShapeSettings shape;
  Vec3 center{0};
  bool isTrigger = false;
  int layer = 0;
  // What the world was last given, with scale applied; `shape` above holds the unscaled fields.
  ColliderSettings applied;
};

PhysicsSystem::PhysicsSystem() {
  const LayerTable& layers = LayerTable::Project();
  m_matrix = layers.Matrix();
  m_queriesHitTriggers = layers.QueriesHitTriggers();
  // Comes after the matrix and trigger setting, which EnsureWorld copies into a new world.
  // OnSceneUnloaded, which erases worlds, leaves slot 0 alone.
  EnsureWorld(0);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Install(Runtime& runtime) {
  if (auto* s = runtime.GetSubsystem<PhysicsSystem>()) return *s;
  return *runtime.AddSubsystem(std::make_unique<PhysicsSystem>());
}

PhysicsSystem& PhysicsSystem::Current() { return Install(Runtime::Current()); }

PhysicsWorld* PhysicsSystem::World(int slot) {
  auto it = m_worlds.find(slot);
  return it == m_worlds.end() ? nullptr : it->second.get();
}

PhysicsWorld& PhysicsSystem::EnsureWorld(int slot) {
  if (PhysicsWorld* w = World(slot)) return *w;
  auto world = std::make_unique<PhysicsWorld>();
  world->SetGravity(m_gravity);
  world->SetCollisionMatrix(m_matrix);
  world->SetQueriesHitTriggers(m_queriesHitTriggers);
  // Taken before the move empties `world`; the object itself stays where it is.
  PhysicsWorld& out = *world;
  m_worlds[slot] = std::move(world);
  return out;
}

void PhysicsSystem::SetGravity(Vec3 gravity) {
  m_gravity = gravity;
  for (auto& [slot, w] : m_worlds) w->SetGravity(gravity);
}

void PhysicsSystem::SetQueriesHitTriggers(bool hit) {
  m_queriesHitTriggers = hit;
  for (auto& [slot, w] : m_worlds) w->SetQueriesHitTriggers(hit);
}

void PhysicsSystem::SetCollisionMatrix(const LayerCollisionMatrix& matrix) {
  m_matrix = matrix;
  for (auto& [slot, w] : m_worlds) w->SetCollisionMatrix(matrix);
}

int PhysicsSystem::BodyCount() const {
  return static_cast<int>(std::count_if(m_bodies.begin(), m_bodies.end(), [](const auto& b) { return b.used; }));
}

int PhysicsSystem::ColliderCount() const {
  return static_cast<int>(
      std::count_if(m_colliders.begin(), m_colliders.end(), [](const auto& c) { return c.used; }));
}

// ---- Registration --------------------------------------------------------------------------------------

void PhysicsSystem::Add(Rigidbody& body) {
  if (body.m_record >= 0) return;
  int index;
  if (!m_freeBodies.empty()) {
    index = m_freeBodies.back();
    m_freeBodies.pop_back();
  } else {
    index = static_cast<int>(m_bodies.size());
    m_bodies.emplace_back();
  }
  // A reused index still holds the old owner's data. No body is made yet, so fields set before the
  // next flush count as the starting values.
  m_bodies[index] = BodyRecord{};
  m_bodies[index].used = true;
  m_bodies[index].component = &body;
  body.m_record = index;
  m_pending = true;
}

void PhysicsSystem::Remove(Rigidbody& body) {
  const int index = body.m_record;
  if (index < 0) return;
  body.m_record = -1;  // from now on colliders below look past this body
  if (!m_bodies[index].pending) DestroyBody(index);
  m_bodies[index].used = false;
  m_bodies[index].component = nullptr;
  m_freeBodies.push_back(index);
}

void PhysicsSystem::Add(Collider& collider) {
  if (collider.m_record >= 0) return;
  int index;
  if (!m_freeColliders.empty()) {
    index = m_freeColliders.back();
    m_freeColliders.pop_back();
  } else {
    index = static_cast<int>(m_colliders.size());
    m_colliders.emplace_back();
  }
  m_colliders[index] = ColliderRecord{};
  m_colliders[index].used = true;
  m_colliders[index].component = &collider;
  collider.m_record = index;
  m_pending = true;
}

void PhysicsSystem::Remove(Collider& collider) {
  const int index = collider.m_record;
  if (index < 0) return;
  if (!m_colliders[index].pending) Detach(index);
  collider.m_record = -1;
  m_colliders[index].used = false;
  m_colliders[index].component = nullptr;
  m_freeColliders.push_back(index);
}

Rigidbody* PhysicsSystem::AttachedRigidbody(const Collider& collider) const {
  if (collider.m_record < 0) return nullptr;
  const ColliderRecord& rec = m_colliders[collider.m_record];
  // While pending, `body` says nothing, so the parent chain is searched instead. Detach sets
  // `pending` before it delivers exits, which is how those exits still find the Rigidbody.
  if (rec.pending) return NearestBody(collider);
  return rec.body >= 0 ? m_bodies[rec.body].component : nullptr;
}

// ---- Entering and leaving worlds ----------------------------------------------------------------------

void PhysicsSystem::FlushPending() {
  // Entering a world can move colliders off other bodies, which reports exits; callbacks may then add
  // or remove records. Indices stay valid; references do not, so everything is looked up again.
  while (m_pending) {
    // Cleared first, so that work queued during the passes below brings another round. Bodies go
    // before colliders, because Attach needs the body's id in its world.
    m_pending = false;
    for (int i = 0; i < static_cast<int>(m_bodies.size()); ++i)
      if (m_bodies[i].used && m_bodies[i].pending) CreateBody(i);
    for (int i = 0; i < static_cast<int>(m_colliders.size()); ++i)
      if (m_colliders[i].used && m_colliders[i].pending) Attach(i);
  }
}

void PhysicsSystem::CreateBody(int index) {
  {
    BodyRecord& rec = m_bodies[index];
    Rigidbody& rb = *rec.component;
    Transform& t = *rb.GetTransform();
    rec.slot = SlotOf(*rb.GetGameObject());
    BodySettings s;
    s.type = rb.isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
    s.position = t.GetPosition();
    s.rotation = t.GetRotation();
    s.mass = rb.mass;
    s.drag = rb.drag;
    s.angularDrag = rb.angularDrag;
    s.useGravity = rb.useGravity;
    s.constraints = rb.constraints;
    s.userData = Pack(rb.Id());
    rec.id = EnsureWorld(rec.slot).CreateBody(s);
    rec.pending = false;
    // Version and fields are noted as sent, so SyncBody and ApplyFields later pass on only what
    // differs.
    rec.version = t.Version();
    rec.mass = rb.mass;
    rec.drag = rb.drag;
    rec.angularDrag = rb.angularDrag;
    rec.useGravity = rb.useGravity;
    rec.isKinematic = rb.isKinematic;
    rec.constraints = rb.constraints;
  }
  // Colliders below that now move with this body leave wherever they were (static, or a body above).
  Rigidbody* rb = m_bodies[index].component;
  // Gathered first because Detach runs callbacks that can change the hierarchy. Pending colliders
  // are left out, as Attach will find this body by itself.
  std::vector<int> moving;
  for (Collider* c : rb->GetGameObject()->GetComponentsInChildren<Collider>())
    if (c->m_record >= 0 && !m_colliders[c->m_record].pending && m_colliders[c->m_record].body != index &&
        NearestBody(*c) == rb)
      moving.push_back(c->m_record);
  for (int c : moving)
    if (m_colliders[c].used && !m_colliders[c].pending) Detach(c);
}

void PhysicsSystem::DestroyBody(int index) {
  BodyRecord& rec = m_bodies[index];
  PhysicsWorld* w = World(rec.slot);
  // Copied before the list is cleared. The collider ids are dropped without RemoveCollider calls,
  // relying on the world's DestroyBody to take them along with the body.
  const std::vector<int> owned = rec.colliders;
  rec.colliders.clear();
  rec.pending = true;
  // Its colliders fall back to a body above or to being static at the next flush.
  for (int c : owned) {
    ColliderRecord& cr = m_colliders[c];
    cr.pending = true;
    cr.body = -1;
    cr.id = {};
  }
  // Without the flag FlushPending does nothing, and the colliders just marked pending could stay
  // out of every world.
  if (!owned.empty()) m_pending = true;
  if (!w) return;
  w->DestroyBody(rec.id);
  rec.id = {};
  // Last, because its callbacks may grow m_bodies and leave `rec` dangling.
  DeliverRemovalExits(*w);
}

ColliderSettings PhysicsSystem::Settings(int colliderIndex, int bodyIndex) const {
  const Collider& c = *m_colliders[colliderIndex].component;
  const Transform& t = *c.GetTransform();
  const Vec3 scale = t.GetLossyScale();
  ColliderSettings s;
  s.shape = ScaleShape(c.LocalShape(), scale);
  s.isTrigger = c.isTrigger;
  // Only the low five bits count, so layer 33 becomes 1 and the value fits the 32-row matrix.
  s.layer = c.GetGameObject()->GetLayer() & 31;
  s.userData = Pack(c.Id());
  if (bodyIndex < 0) return s;  // a static collider's own body sits on its centre
  const Transform& bt = *m_bodies[bodyIndex].component->GetTransform();
  if (&bt == &t) {
    // On the body's own object the pose follows from the fields alone, free of rounding.
    s.localPosition = c.Center() * scale;
    return s;
  }
  const Quat inverse = math::Inverse(bt.GetRotation());
  // The collider's world centre seen from the body: the offset from the body's position, turned
  // back by its rotation. With an unrotated body at (10, 0, 0) and the centre at (10, 2, 0) this
  // gives (0, 2, 0).
  s.localPosition = inverse * (t.TransformPoint(c.Center()) - bt.GetPosition());
  s.localRotation = glm::normalize(inverse * t.GetRotation());
  return s;
}

void PhysicsSystem::Attach(int index) {
  Collider& c = *m_colliders[index].component;
  Rigidbody* rb = NearestBody(c);
  // An enabled body without a record yet counts as none. The collider then enters as static, and
  // CreateBody pulls it over once that body is added.
  int bodyIndex = rb ? rb->m_record : -1;
  // A body queued during this flush may come up here first; it must exist in its world before
  // AddCollider can name it.
  if (bodyIndex >= 0 && m_bodies[bodyIndex].pending) {
    CreateBody(bodyIndex);
    if (!m_colliders[index].used || !m_colliders[index].pending) return;  // a callback dealt with it
  }
  const ColliderSettings s = Settings(index, bodyIndex);
  ColliderRecord& rec = m_colliders[index];
  if (bodyIndex >= 0) {
    BodyRecord& body = m_bodies[bodyIndex];
    rec.slot = body.slot;
    rec.id = World(body.slot)->AddCollider(body.id, s);
    body.colliders.push_back(index);
  } else {
    // No Rigidbody carries this collider, so it gets a static body of its own, placed at its
    // centre; the settings then need no local offset.
    const Transform& t = *c.GetTransform();
    rec.slot = SlotOf(*c.GetGameObject());
    BodySettings bs;
    bs.type = BodyType::Static;
    bs.position = t.TransformPoint(c.Center());
    bs.rotation = t.GetRotation();
    PhysicsWorld& w = EnsureWorld(rec.slot);
    rec.staticBody = w.CreateBody(bs);
    rec.id = w.AddCollider(rec.staticBody, s);
  }
  rec.body = bodyIndex;
  rec.pending = false;
  rec.version = c.GetTransform()->Version();
  rec.shape = c.LocalShape();
  rec.center = c.Center();
  rec.isTrigger = c.isTrigger;
  rec.layer = s.layer;
  rec.applied = s;
}

void PhysicsSystem::Detach(int index) {
  ColliderRecord& rec = m_colliders[index];
  PhysicsWorld* w = World(rec.slot);
  if (w) {
    // A static collider goes together with its own body; one on a Rigidbody is removed alone, and
    // the body stays.
    if (rec.body < 0) {
      w->DestroyBody(rec.staticBody);
    } else {
      w->RemoveCollider(rec.id);
      auto& list = m_bodies[rec.body].colliders;
      list.erase(std::remove(list.begin(), list.end(), index), list.end());
    }
  }
  rec.pending = true;
  rec.body = -1;
  rec.id = {};
  rec.staticBody = {};
  m_pending = true;
  if (w) DeliverRemovalExits(*w);
}

// ---- Keeping up with the components ----------------------------------------------------------------

void PhysicsSystem::ApplyFields(int index) {
  BodyRecord& rec = m_bodies[index];
  const Rigidbody& rb = *rec.component;
  PhysicsWorld* w = World(rec.slot);
  if (!w) return;
  // Each field is compared with the last value sent, so components can be edited directly without
  // a setter, and unchanged fields cost no world call.
  if (rb.isKinematic != rec.isKinematic) {
    rec.isKinematic = rb.isKinematic;
    w->SetBodyType(rec.id, rb.isKinematic ? BodyType::Kinematic : BodyType::Dynamic);
  }
  if (rb.mass != rec.mass) w->SetMass(rec.id, rec.mass = rb.mass);
  if (rb.drag != rec.drag || rb.angularDrag != rec.angularDrag) {
    rec.drag = rb.drag;
    rec.angularDrag = rb.angularDrag;
    w->SetDrag(rec.id, rb.drag, rb.angularDrag);
  }
  if (rb.useGravity != rec.useGravity) w->SetUseGravity(rec.id, rec.useGravity = rb.useGravity);
  if (rb.constraints != rec.constraints) w->SetConstraints(rec.id, rec.constraints = rb.constraints);
}

void PhysicsSystem::SyncBody(int index) {
  BodyRecord& rec = m_bodies[index];
  if (!rec.used || rec.pending) return;
  const Rigidbody& rb = *rec.component;
  if (SlotOf(*rb.GetGameObject()) != rec.slot) {
    // Moved to a scene with another world: leave this one; the next flush enters the new one.
    DestroyBody(index);
    // DestroyBody raises the flag only if the body had colliders; a body with none has to re-enter
    // as well.
    m_pending = true;
    return;
  }
  ApplyFields(index);
  const Transform& t = *rb.GetTransform();
  // WriteBack stores the version it causes, so a difference here means something else moved the
  // object.
  if (const std::uint64_t v = t.Version(); v != rec.version) {
    World(rec.slot)->SetPose(rec.id, t.GetPosition(), t.GetRotation());
    rec.version = v;
  }
}

void PhysicsSystem::SyncCollider(int index) {
  ColliderRecord& rec = m_colliders[index];
  if (!rec.used || rec.pending) return;
  const Collider& c = *rec.component;
  const GameObject& go = *c.GetGameObject();
  const Transform& t = *c.GetTransform();
  // Only static colliders check their own scene; the others change worlds with their body, in
  // SyncBody.
  if (rec.body < 0 && SlotOf(go) != rec.slot) {
    Detach(index);
    return;
  }
  const std::uint64_t v = t.Version();
  const bool moved = v != rec.version;
  const ShapeSettings shape = c.LocalShape();
  const bool fieldsChanged = !(shape == rec.shape) || c.Center() != rec.center || c.isTrigger != rec.isTrigger ||
                             (go.GetLayer() & 31) != rec.layer;
  if (!moved && !fieldsChanged) return;
  if (moved) {
    // Re-parenting moves the transform too: the collider may belong to another body now.
    Rigidbody* rb = NearestBody(c);
    const int want = rb ? rb->m_record : -1;
    // A wanted body that is still pending has no id to attach to; detaching queues the collider
    // for the flush that creates it.
    if (want != rec.body || (want >= 0 && m_bodies[want].pending)) {
      Detach(index);
      return;
    }
  }
  rec.version = v;
  rec.shape = shape;
  rec.center = c.Center();
  rec.isTrigger = c.isTrigger;
  rec.layer = go.GetLayer() & 31;
  PhysicsWorld& w = *World(rec.slot);
  const ColliderSettings s = Settings(index, rec.body);
  if (rec.body < 0) w.SetPose(rec.staticBody, t.TransformPoint(c.Center()), t.GetRotation());
  // Moving a body from code moves the transforms of its child colliders too, yet their pose
  // relative to the body stays the same. This test keeps such moves from reaching UpdateCollider.
  if (!NearlyEqual(s, rec.applied)) {
    w.UpdateCollider(rec.id, s);
    rec.applied = s;
  }
}

void PhysicsSystem::SyncAll() {
  // New records enter first, so the passes below start from current snapshots. Bodies sync before
  // colliders, as a body that leaves its world marks its colliders pending; the last flush brings
  // back what either pass took out.
  FlushPending();
  for (int i = 0; i < static_cast<int>(m_bodies.size()); ++i) SyncBody(i);
  for (int i = 0; i < static_cast<int>(m_colliders.size()); ++i) SyncCollider(i);
  FlushPending();
}

void PhysicsSystem::SyncTransforms() { SyncAll(); }

bool PhysicsSystem::Locate(const Rigidbody& body, PhysicsWorld*& world, BodyId& id) {
  if (body.m_record < 0) return false;
  FlushPending();
  // Callbacks during the flush may have removed the body, so its record is checked again.
  if (body.m_record < 0 || m_bodies[body.m_record].pending) return false;
  // Passes on field edits made just before the call, so the caller works on a body with its
  // current mass, drag and the rest.
  ApplyFields(body.m_record);
  const BodyRecord& rec = m_bodies[body.m_record];
  world = World(rec.slot);
  id = rec.id;
  return world != nullptr;
}

void PhysicsSystem::TakeTransform(const Rigidbody& body) {
  PhysicsWorld* w = nullptr;
  BodyId id;
  if (!Locate(body, w, id)) return;
  const Transform& t = *body.GetTransform();
  w->SetPose(id, t.GetPosition(), t.GetRotation());
  m_bodies[body.m_record].version = t.Version();
}

// ---- Stepping ----------------------------------------------------------------------------------------

void PhysicsSystem::FixedStep(float dt) {
  if (!m_autoSimulation) return;
  // A copy of the slots, since callbacks may create or erase worlds during the loop; Simulate
  // returns false for one that has gone.
  std::vector<int> slots;
  for (const auto& [slot, w] : m_worlds) slots.push_back(slot);
  for (int slot : slots) Simulate(slot, dt);
}

bool PhysicsSystem::Simulate(int slot, float step) {
  if (!World(slot)) return false;
  // The slot stays in m_stepping through the step and its callbacks. Other worlds may be stepped
  // from there, this one may not.
  if (std::find(m_stepping.begin(), m_stepping.end(), slot) != m_stepping.end()) {
    Log::Error("physics world " + std::to_string(slot) + " cannot be stepped from its own callbacks");
    return false;
  }
  SyncAll();
  // Looked up again, because callbacks run during SyncAll can unload the scene.
  PhysicsWorld* w = World(slot);
  if (!w) return false;
  m_stepping.push_back(slot);
  w->Step(step);
  // Before Deliver, so listeners see the transforms this step produced.
  WriteBack(slot);
  Deliver(slot);
  m_stepping.erase(std::find(m_stepping.begin(), m_stepping.end(), slot));
  return true;
}

void PhysicsSystem::WriteBack(int slot) {
  PhysicsWorld& w = *World(slot);
  for (BodyRecord& rec : m_bodies) {
    if (!rec.used || rec.pending || rec.slot != slot || w.IsSleeping(rec.id)) continue;
    Transform& t = *rec.component->GetTransform();
    t.SetPositionAndRotation(w.GetPosition(rec.id), w.GetRotation(rec.id));
    // Read after the write, otherwise SyncBody would take this change for a move by code and set
    // the pose again.
    rec.version = t.Version();
    // Its colliders moved with it; that is no change for them.
    for (int c : rec.colliders) m_colliders[c].version = m_colliders[c].component->GetTransform()->Version();
  }
}

// ---- Callbacks ---------------------------------------------------------------------------------------

Collider* PhysicsSystem::ColliderOf(PhysicsWorld& world, ColliderId id) const {
  // Two checks: the id must still be valid in the world, and its user data must still name a
  // living Collider.
  if (!world.IsValid(id)) return nullptr;
  return dynamic_cast<Collider*>(Object::FromId(Unpack(world.GetUserData(id))));
}

void PhysicsSystem::SendTrigger(Collider& self, Collider& other, bool enter) {
  const Rigidbody* body = AttachedRigidbody(self);
  // A listener may destroy the other collider; the Ref then gives null and the remaining listeners
  // are skipped.
  const Ref<Collider> otherRef(&other);
  ForEachListener(self.GetGameObject(), body ? body->GetGameObject() : nullptr, [&](Behaviour& b) {
    Collider* o = otherRef.Get();
    if (!o) return;
    if (enter)
      b.OnTriggerEnter(*o);
    else
      b.OnTriggerExit(*o);
  });
}

void PhysicsSystem::DeliverRemovalExits(PhysicsWorld& world) {
  for (const TriggerEvent& e : world.TakeRemovalExits()) {
    auto* a = dynamic_cast<Collider*>(Object::FromId(Unpack(e.userA)));
    auto* b = dynamic_cast<Collider*>(Object::FromId(Unpack(e.userB)));
    if (!a || !b) continue;
    const Ref<Collider> ra(a), rb(b);
    SendTrigger(*a, *b, false);
    // The second side hears it only if both colliders survived the first side's callbacks.
    if (ra && rb) SendTrigger(*rb.Get(), *ra.Get(), false);
  }
}

namespace {

/// What one side of a new contact hears about the other side.
Collision CollisionFor(Collider& other, Rigidbody* otherBody, Vec3 relativeVelocity, Vec3 impulse) {
  Collision c;
  c.collider = &other;
  c.rigidbody = otherBody;
  c.gameObject = other.GetGameObject();
  c.transform = other.GetTransform();
  c.relativeVelocity = relativeVelocity;
  c.impulse = impulse;
  return c;
}

}  // namespace

void PhysicsSystem::DeliverContact(int slot, const ContactEvent& e) {
  PhysicsWorld* w = World(slot);
  Collider* a = w ? ColliderOf(*w, e.colliderA) : nullptr;
  Collider* b = w ? ColliderOf(*w, e.colliderB) : nullptr;
  if (!a || !b) return;
  Rigidbody* bodyA = AttachedRigidbody(*a);
  Rigidbody* bodyB = AttachedRigidbody(*b);
  // Each side gets the other's velocity minus its own: with A at 3 m/s and B at rest, A hears -3
  // and B hears 3. The impulse flips its sign likewise.
  Collision toA = CollisionFor(*b, bodyB, e.velocityB - e.velocityA, e.impulse);
  Collision toB = CollisionFor(*a, bodyA, e.velocityA - e.velocityB, -e.impulse);
  for (int i = 0; i < e.pointCount; ++i) {
    const ContactPointData& p = e.points[i];
    // A point may name a different collider of a compound body than the event does; if that one
    // does not resolve, the event's collider stands in.
    Collider* pa = ColliderOf(*w, p.colliderA);
    Collider* pb = ColliderOf(*w, p.colliderB);
    toA.contacts.push_back({p.point, p.normal, p.separation, pa ? pa : a, pb ? pb : b});
    toB.contacts.push_back({p.point, -p.normal, p.separation, pb ? pb : b, pa ? pa : a});
  }
  const Ref<Collider> ra(a), rb(b);
  ForEachListener(a->GetGameObject(), bodyA ? bodyA->GetGameObject() : nullptr, [&](Behaviour& listener) {
    // `toA` holds plain pointers to B's side, so B must still exist at each call.
    if (rb) listener.OnCollisionEnter(toA);
  });
  if (!ra || !rb) return;
  ForEachListener(b->GetGameObject(), bodyB ? bodyB->GetGameObject() : nullptr, [&](Behaviour& listener) {
    if (ra) listener.OnCollisionEnter(toB);
  });
}

void PhysicsSystem::DeliverTrigger(int slot, const TriggerEvent& e) {
  auto* a = dynamic_cast<Collider*>(Object::FromId(Unpack(e.userA)));
  auto* b = dynamic_cast<Collider*>(Object::FromId(Unpack(e.userB)));
  // A pair one of whose colliders left the world meanwhile has had its exit already.
  auto stillThere = [&] {
    PhysicsWorld* w = World(slot);
    return w && w->IsValid(e.a) && w->IsValid(e.b);
  };
  if (!a || !b || !stillThere()) return;
  const Ref<Collider> ra(a), rb(b);
  SendTrigger(*a, *b, e.enter);
  // Checked again, as the first side's callbacks may have disabled or destroyed either collider.
  if (ra && rb && stillThere()) SendTrigger(*b, *a, e.enter);
}

void PhysicsSystem::Deliver(int slot) {
  // Copies: callbacks may step other worlds or change this one.
  const std::vector<TriggerEvent> triggers = World(slot)->TriggerEvents();
  const std::vector<ContactEvent> contacts = World(slot)->ContactEvents();
  for (const TriggerEvent& e : triggers) DeliverTrigger(slot, e);
  for (const ContactEvent& e : contacts) DeliverContact(slot, e);
}

// ---- Worlds of scenes --------------------------------------------------------------------------------

void PhysicsSystem::OnSceneCreated(Scene& scene) {
  if (scene.PhysicsWorld() > 0) EnsureWorld(scene.PhysicsWorld());
}

void PhysicsSystem::OnSceneUnloaded(Scene& scene) {
  const int slot = scene.PhysicsWorld();
  if (slot <= 0 || !World(slot)) return;
  // Whatever still lives in that world (nothing, normally: the scene's objects are gone) waits for
  // the world of wherever it is now.
  for (BodyRecord& b : m_bodies)
    if (b.used && !b.pending && b.slot == slot) {
      // Records are only marked, without DestroyBody or Detach: the whole world is erased below,
      // and no exits are delivered here.
      b.pending = true;
      b.colliders.clear();
      m_pending = true;
    }
  for (ColliderRecord& c : m_colliders)
    if (c.used && !c.pending && c.slot == slot) {
      c.pending = true;
      c.body = -1;
      m_pending = true;
    }
  m_worlds.erase(slot);
}

// ---- Queries -----------------------------------------------------------------------------------------

RaycastHit PhysicsSystem::MakeHit(PhysicsWorld& world, const RayHit& hit) const {
  RaycastHit out;
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance;
  out.collider = ColliderOf(world, hit.collider);
  if (out.collider) {
    out.rigidbody = AttachedRigidbody(*out.collider);
    out.transform = out.collider->GetTransform();
  }
  return out;
}

bool PhysicsSystem::Raycast(int slot, Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                            QueryTriggerInteraction triggers, RaycastHit* hit) {
  // Brings in newly enabled components only. Transforms and collider fields changed since the last
  // sync are not seen until SyncAll runs.
  FlushPending();
  PhysicsWorld* w = World(slot);
  if (!w) return false;
  const auto found = w->Raycast(origin, direction, maxDistance, static_cast<std::uint32_t>(layerMask), triggers);
  if (!found) return false;
  const RaycastHit out = MakeHit(*w, *found);
  if (!out.collider) return false;
  if (hit) *hit = out;
  return true;
}

void PhysicsSystem::RaycastMany(int slot, std::span<const Vec3> origins, Vec3 direction, float maxDistance,
                                int layerMask, QueryTriggerInteraction triggers, std::span<RaycastHit> hits) {
  FlushPending();
  // Cleared up front, so a miss or a missing world leaves an entry without a collider.
  for (RaycastHit& h : hits) h = RaycastHit();
  PhysicsWorld* w = World(slot);
  if (!w) return;
  thread_local std::vector<std::optional<RayHit>> raw;
  raw.resize(origins.size());
  w->RaycastMany(origins, direction, maxDistance, static_cast<std::uint32_t>(layerMask), triggers, raw);
  // The spans may differ in length: with 4 origins and 3 hits, the fourth result is dropped.
  for (std::size_t i = 0; i < raw.size() && i < hits.size(); ++i)
    if (raw[i]) hits[i] = MakeHit(*w, *raw[i]);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(int slot, Vec3 origin, Vec3 direction, float maxDistance,
                                                  int layerMask, QueryTriggerInteraction triggers) {
  FlushPending();
  std::vector<RaycastHit> out;
  PhysicsWorld* w = World(slot);
  if (!w) return out;
  // Hits whose collider object no longer exists are left out; the world's order is kept.
  for (const RayHit& h : w->RaycastAll(origin, direction, maxDistance, static_cast<std::uint32_t>(layerMask), triggers))
    if (RaycastHit hit = MakeHit(*w, h); hit.collider) out.push_back(hit);
  return out;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(int slot, Vec3 center, float radius, int layerMask,
                                                    QueryTriggerInteraction triggers) {
  FlushPending();
  std::vector<Collider*> out;
  PhysicsWorld* w = World(slot);
  if (!w) return out;
  for (ColliderId id : w->OverlapSphere(center, radius, static_cast<std::uint32_t>(layerMask), triggers))
    if (Collider* c = ColliderOf(*w, id)) out.push_back(c);
  return out;
}

std::vector<Collider*> PhysicsSystem::OverlapBox(int slot, Vec3 center, Vec3 halfExtents, Quat rotation,
                                                 int layerMask, QueryTriggerInteraction triggers) {
  FlushPending();
  std::vector<Collider*> out;
  PhysicsWorld* w = World(slot);
  if (!w) return out;
  // Follows the same path as OverlapSphere and likewise drops ids that no longer resolve to a
  // Collider.
  for (ColliderId id :
       w->OverlapBox(center, halfExtents, rotation, static_cast<std::uint32_t>(layerMask), triggers))
    if (Collider* c = ColliderOf(*w, id)) out.push_back(c);
  return out;
}

}  // namespace engine
