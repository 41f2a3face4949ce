/*
 * Runs a Bullet rigid-body world behind handle-based bodies and colliders, with layer filtering,
 * trigger events, contact events and ray and overlap queries. Edits to solid colliders mark the
 * owning body dirty and take it out of the Bullet world; Flush rebuilds it before the next step or
 * query, while triggers are separate collision objects that enter the world at once. Step flushes,
 * simulates, turns the recorded contact starts into events, then moves the triggers to the final
 * poses and compares their overlaps with the previous set. Bullet objects find their way back to
 * slots through user indices, so the indices set while building and the resolvers used by events
 * and queries must agree.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/physics/TriangleMesh.h"

namespace engine {
namespace {

// Bits in a collision object's user index 3.
constexpr int kFlagTrigger = 1;
// Together with the trigger bit this is read in pair filtering, so it has to be refreshed on the
// body and on its trigger objects whenever the body type changes.
constexpr int kFlagStatic = 2;  // the owning body is static

constexpr float kFriction = 0.6f;
// Lower bound for radii and half extents, so that zero-sized settings still give Bullet a shape
// with some volume.
constexpr float kMinExtent = 1e-4f;
constexpr float kMinMass = 1e-7f;
constexpr float kDefaultStep = 0.02f;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform MakeTransform(Vec3 p, Quat q) { return btTransform(ToBt(glm::normalize(q)), ToBt(p)); }

// The mask keeps the shift within 0 to 31, since shifting a 32-bit value by 32 or more is
// undefined. Layer 33, for example, lands on bit 1.
std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Orders the two slots first, so a pair has one key whichever way round Bullet reports it: (7, 3)
// and (3, 7) both give 3 in the high half and 7 in the low half. Sorting keys therefore groups
// pairs by their lower slot.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Compares the absolute value of w because q and -q are the same rotation. A pose that passes lets
// Rebuild use the shape directly instead of wrapping it in a compound.
bool IsIdentityPose(const ColliderSettings& s) {
  const Quat q = glm::normalize(s.localRotation);
  return glm::length(s.localPosition) < 1e-6f && std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

/// PhysX-style damping (velocity loses drag·dt of itself per step) as the per-second factor Bullet wants.
float BulletDamping(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const float keep = 1.0f - std::min(drag * dt, 1.0f);
  return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// Gives 0 for a frozen axis and 1 for a free one, the form in which Bullet scales velocity changes
// per world axis.
Vec3 FactorFor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
  return {HasAny(c, x) ? 0.0f : 1.0f, HasAny(c, y) ? 0.0f : 1.0f, HasAny(c, z) ? 0.0f : 1.0f};
}

void OnContactStarted(btPersistentManifold* const& manifold);

// Triggers never get contact manifolds, and two bodies that cannot move never need one.
class Dispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if ((a->getUserIndex3() | b->getUserIndex3()) & kFlagTrigger) return false;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Broadphase pairs: different bodies, not both static, layers that collide (group/mask hold layer bits).
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // The user pointer holds the owning Impl, and the user index holds the body slot for rigid
    // bodies and triggers alike. The next test therefore also keeps a trigger from pairing with
    // the solids or other triggers of its own body.
    if (a->getUserPointer() != b->getUserPointer()) return false;
    if (a->getUserIndex() == b->getUserIndex()) return false;
    if ((a->getUserIndex3() & kFlagStatic) && (b->getUserIndex3() & kFlagStatic)) return false;
    const auto g0 = static_cast<std::uint32_t>(p0->m_collisionFilterGroup);
    const auto m0 = static_cast<std::uint32_t>(p0->m_collisionFilterMask);
    const auto g1 = static_cast<std::uint32_t>(p1->m_collisionFilterGroup);
    const auto m1 = static_cast<std::uint32_t>(p1->m_collisionFilterMask);
    // Both sides must agree: each object's layers have to appear in the other's mask. A group of
    // 0, as given to a body without solid colliders, never passes.
    return (g0 & m1) != 0 && (g1 & m0) != 0;
  }
};

// One triangle tree shared by every collider that uses the same mesh; each collider adds its own
// scale through a wrapper shape. The array points into the mesh's buffers and the shape points
// into the array, so the declaration order matters: members are destroyed in reverse, users before
// what they use.
struct MeshData {
  std::shared_ptr<const TriangleMesh> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

}  // namespace

struct PhysicsWorld::Impl {
  // A reusable slot. Handles carry the generation they were issued with, so a handle to a removed
  // collider stops matching once the slot is used again. Slots move when the vector grows, which
  // is harmless to Bullet because it holds pointers to the heap-allocated shapes and trigger
  // objects, not to the slot.
  struct ColliderSlot {
    std::uint32_t generation = 0;
    bool used = false;
    std::uint32_t body = 0;
    ColliderSettings settings;
    std::uint64_t sequence = 0;  ///< creation order, for stable query results
    bool hull = false;           ///< a mesh built as its convex hull
    std::shared_ptr<MeshData> mesh;  // declared before the shape that points into it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> trigger;
  };

  // The rigid body exists from CreateBody to DestroyBody, while its collision shape comes and goes
  // with each rebuild. When dirty is set, the body is outside the world, has the shared empty
  // shape and owns no compound.
  struct BodySlot {
    std::uint32_t generation = 0;
    bool used = false;
    BodySettings settings;  ///< type and motion settings; the pose lives in the rigid body
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::uint32_t> colliders;
    int triggerCount = 0;
    bool dirty = true;  ///< shape and world membership must be rebuilt
    bool inWorld = false;
  };

  // Taken when a manifold gets its first point, before the solver runs, so the velocities are
  // those from before the impact. The manifold pointer is only good until pairs are refreshed or
  // objects removed, so FinalizeContacts has to consume it within the same Step.
  struct StartedContact {
    btPersistentManifold* manifold;
    btVector3 velocityA;
    btVector3 velocityB;
  };

  Impl();
  ~Impl();

  // Slots.
  BodySlot* Body(BodyId id) {
    if (id.index >= bodies.size()) return nullptr;
    BodySlot& b = bodies[id.index];
    return b.used && b.generation == id.generation ? &b : nullptr;
  }
  /// The body with its shape and mass built, for calls that act on its motion now.
  BodySlot* Built(BodyId id) {
    // A body that has not been built yet still has mass 0, so an impulse would be lost, and a
    // later rebuild would wake a body just put to sleep. Rebuilding here leaves the slot listed in
    // dirtyBodies; Flush skips it because the dirty flag is already cleared.
    BodySlot* b = Body(id);
    if (b && b->dirty) Rebuild(id.index);
    return b;
  }
  const BodySlot* Body(BodyId id) const { return const_cast<Impl*>(this)->Body(id); }
  ColliderSlot* Collider(ColliderId id) {
    if (id.index >= colliders.size()) return nullptr;
    ColliderSlot& c = colliders[id.index];
    return c.used && c.generation == id.generation ? &c : nullptr;
  }
  const ColliderSlot* Collider(ColliderId id) const { return const_cast<Impl*>(this)->Collider(id); }
  ColliderId ColliderIdOf(std::uint32_t slot) const { return {slot, colliders[slot].generation}; }
  BodyId BodyIdOf(std::uint32_t slot) const { return {slot, bodies[slot].generation}; }

  // Building.
  std::uint32_t MaskFor(std::uint32_t group) const;
  void BuildLeaf(ColliderSlot& c, bool dynamicBody);
  std::shared_ptr<MeshData> MeshFor(const std::shared_ptr<const TriangleMesh>& mesh);
  void DetachFromWorld(BodySlot& b);
  void Rebuild(std::uint32_t slot);
  void ApplyMotion(BodySlot& b);
  void ApplyFactors(BodySlot& b);
  void ApplyDamping(BodySlot& b);
  void AddTrigger(std::uint32_t colliderSlot);
  void RemoveTrigger(ColliderSlot& c);
  void PlaceTrigger(ColliderSlot& c, const btTransform& bodyPose, bool updateAabb);
  void PlaceTriggers(BodySlot& b);
  void Flush();
  void MarkDirty(std::uint32_t bodySlot);
  void RemoveColliderSlot(std::uint32_t slot);
  void DropTriggerPairs(std::uint32_t colliderSlot);
  void ReinsertAll();

  // Events.
  void FinalizeContacts();
  void EvaluateTriggers();
  int ResolveManifoldCollider(const btCollisionObject* obj, int partId, int index) const;
  int ResolveRayCollider(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) const;
  static int ResolveWrapperCollider(const btCollisionObjectWrapper* wrap);
  bool Accepts(const btCollisionObject* obj, std::uint32_t mask, bool triggers) const;
  bool AcceptsCollider(int slot, std::uint32_t mask, bool triggers) const;
  // UseGlobal defers to the world-wide setting, and an explicit Collide overrides it. Whatever
  // other value is passed leaves triggers out.
  bool HitTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
  }
  std::vector<ColliderId> Overlap(btCollisionShape& shape, const btTransform& pose, std::uint32_t mask,
                                  QueryTriggerInteraction q);
  float RayLength(Vec3 origin, float maxDistance) const;

  // Declared in the order Bullet needs them: the world refers to the four objects above it, so
  // they are built before it and outlive it.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;
  // Shared by each body that has no solid shape at the moment, because a Bullet rigid body needs
  // some collision shape. Code compares against its address to detect that state.
  btEmptyShape emptyShape;

  std::vector<BodySlot> bodies;
  std::vector<std::uint32_t> freeBodies;
  std::vector<ColliderSlot> colliders;
  std::vector<std::uint32_t> freeColliders;
  // May list a slot twice or list one destroyed since, so the used and dirty flags decide whether
  // a rebuild happens.
  std::vector<std::uint32_t> dirtyBodies;
  // Weak entries let the tree die with its last collider. The MeshData keeps its mesh alive, so as
  // long as an entry can be locked its key address cannot belong to another mesh.
  std::unordered_map<const TriangleMesh*, std::weak_ptr<MeshData>> meshCache;
  std::uint64_t nextSequence = 1;
  int bodyCount = 0;
  int triggerCount = 0;

  LayerCollisionMatrix matrix;
  bool queriesHitTriggers = true;
  float dampingStep = kDefaultStep;

  // True only inside stepSimulation. Overlap queries and trigger tests also create manifolds and
  // can fire the same contact callback, and this flag keeps those out of the events.
  bool stepping = false;
  std::vector<StartedContact> started;
  std::vector<ContactEvent> contactEvents;
  std::vector<TriggerEvent> triggerEvents;
  // Exits caused by removing a collider. Step does not clear them; they pile up here until
  // TakeRemovalExits moves them out.
  std::vector<TriggerEvent> removalExits;
  std::vector<std::uint64_t> triggerPairs;  ///< sorted keys of overlapping collider pairs
};

namespace {

// Bullet has one global callback for every world in the process, so the world is found through the
// user pointer of the objects. Query probes carry no such pointer and are dropped here. Only the
// manifold and velocities are stored, because contact impulses are not known until the solver has
// run.
void OnContactStarted(btPersistentManifold* const& manifold) {
  const btCollisionObject* a = manifold->getBody0();
  const btCollisionObject* b = manifold->getBody1();
  auto* impl = static_cast<PhysicsWorld::Impl*>(a->getUserPointer());
  if (!impl || impl != b->getUserPointer() || !impl->stepping) return;
  const btRigidBody* ra = btRigidBody::upcast(a);
  const btRigidBody* rb = btRigidBody::upcast(b);
  impl->started.push_back({manifold, ra ? ra->getLinearVelocity() : btVector3(0, 0, 0),
                           rb ? rb->getLinearVelocity() : btVector3(0, 0, 0)});
}

}  // namespace

PhysicsWorld::Impl::Impl() {
  // Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms up front, 3.5 MB
  // for every world; a level's worlds use a few hundred, and what is beyond a pool comes from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<Dispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  world->getPairCache()->setOverlapFilterCallback(&filter);
  // Sleeping and static objects keep their boxes; whatever we move by hand gets its box updated there.
  world->setForceUpdateAllAabbs(false);
  matrix.fill(0xffffffffu);
  gContactStartedCallback = &OnContactStarted;
}

// Objects leave the world while the dispatcher and broadphase still exist to clean up their pairs.
// Bodies are cleared before colliders because rigid bodies and compounds point at the colliders'
// shapes. By then the world holds no object and can go last.
PhysicsWorld::Impl::~Impl() {
  for (ColliderSlot& c : colliders)
    if (c.trigger && c.trigger->getBroadphaseHandle()) world->removeCollisionObject(c.trigger.get());
  for (BodySlot& b : bodies)
    if (b.inWorld) world->removeRigidBody(b.body.get());
  bodies.clear();
  colliders.clear();
  world.reset();
}

// Combines the matrix rows of every layer present in the group. A compound with children on layers
// 2 and 5 gets matrix[2] | matrix[5], so the broadphase may let through more than a single child
// would; trigger evaluation checks the layers again per collider.
std::uint32_t PhysicsWorld::Impl::MaskFor(std::uint32_t group) const {
  std::uint32_t mask = 0;
  for (int l = 0; l < kLayerCount; ++l)
    if (group & LayerBit(l)) mask |= matrix[l];
  return mask;
}

std::shared_ptr<MeshData> PhysicsWorld::Impl::MeshFor(const std::shared_ptr<const TriangleMesh>& mesh) {
  auto it = meshCache.find(mesh.get());
  if (it != meshCache.end()) {
    // An expired entry may share its address with a new mesh allocated in the same place, so it is
    // erased and built again instead of being trusted by address.
    if (auto data = it->second.lock()) return data;
    meshCache.erase(it);
  }
  auto data = std::make_shared<MeshData>();
  data->mesh = mesh;
  btIndexedMesh part;
  part.m_numTriangles = mesh->TriangleCount();
  // Bullet keeps these pointers and strides instead of copying the buffers. The index and vertex
  // arrays must therefore neither move nor change while the MeshData lives.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
  part.m_numVertices = static_cast<int>(mesh->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  data->array = std::make_unique<btTriangleIndexVertexArray>();
  data->array->addIndexedMesh(part, PHY_INTEGER);
  // Builds the bounding tree with compressed box coordinates. This is the costly part, and the
  // reason the result is cached per mesh.
  data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  meshCache[mesh.get()] = data;
  return data;
}

// Makes the Bullet shape for one collider. The slot must be an element of the colliders vector,
// since its index is derived from its address. Callers first make sure that neither the world nor
// a compound still holds the old shape, because this call frees it.
void PhysicsWorld::Impl::BuildLeaf(ColliderSlot& c, bool dynamicBody) {
  const ShapeSettings& s = c.settings.shape;
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<MeshData> mesh;
  c.hull = false;
  switch (s.type) {
    case ShapeType::Box: {
      // Negative extents count as their absolute value and zero becomes 1e-4, so a flat box still
      // has a thickness.
      const Vec3 he = glm::max(glm::abs(s.halfExtents), Vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(he));
      // The margin sits inside the box; keep it smaller than thin boxes.
      box->setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
      shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(std::abs(s.radius), kMinExtent));
      break;
    case ShapeType::Capsule: {
      const float r = std::max(std::abs(s.radius), kMinExtent);
      // The height includes both round caps, whereas Bullet wants only the straight part between
      // them. Height 2 with radius 0.5 gives 1; height 0.5 with radius 0.5 gives 0, which is a
      // sphere.
      const float cylinder = std::max(std::abs(s.height) - 2 * r, 0.0f);
      if (s.axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (s.axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else
        shape = std::make_unique<btCapsuleShape>(r, cylinder);
      break;
    }
    case ShapeType::Mesh: {
      // Missing, empty or invalid mesh data ends up as a shape that touches nothing, so the
      // collider keeps its slot and handle but takes no part in collisions.
      if (!s.mesh || s.mesh->TriangleCount() == 0 || !s.mesh->IsValid()) {
        shape = std::make_unique<btEmptyShape>();
      } else if (s.convex || dynamicBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The false flag delays the bounds update; doing it once after the loop avoids recomputing
        // the box for each added point.
        for (const Vec3& v : s.mesh->vertices) hull->addPoint(ToBt(v), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(ToBt(glm::abs(s.meshScale)));
        shape = std::move(hull);
        c.hull = true;
      } else {
        mesh = MeshFor(s.mesh);
        shape = std::make_unique<btScaledBvhTriangleMeshShape>(mesh->shape.get(), ToBt(s.meshScale));
      }
      break;
    }
  }
  // Stores the slot in the shape itself. The resolvers depend on this to get from a compound
  // child, or from a hit on a wrapper, back to its collider.
  shape->setUserIndex(static_cast<int>(&c - colliders.data()));
  // Assigned before the mesh data, so the old shape is gone before the tree it points into may be
  // released.
  c.shape = std::move(shape);
  c.mesh = std::move(mesh);
}

// Also works for a body that is not in the world. The empty shape goes in before the compound is
// freed, so the rigid body never points at a deleted shape. The pose and velocity stay in the
// rigid body.
void PhysicsWorld::Impl::DetachFromWorld(BodySlot& b) {
  if (b.inWorld) {
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  b.body->setCollisionShape(&emptyShape);
  b.compound.reset();
}

void PhysicsWorld::Impl::MarkDirty(std::uint32_t slot) {
  BodySlot& b = bodies[slot];
  if (b.dirty) return;
  // Leaves may be replaced or freed next: the world must not hold the old shape any more.
  DetachFromWorld(b);
  b.dirty = true;
  dirtyBodies.push_back(slot);
}

// Existing velocity is multiplied by the factors too, since a factor alone only blocks later
// changes. A body moving at (3, 2, 0) when its X position is frozen continues at (0, 2, 0).
void PhysicsWorld::Impl::ApplyFactors(BodySlot& b) {
  btRigidBody& rb = *b.body;
  const RigidbodyConstraints c = b.settings.constraints;
  const Vec3 lin = FactorFor(c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                             RigidbodyConstraints::FreezePositionZ);
  const Vec3 ang = FactorFor(c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                             RigidbodyConstraints::FreezeRotationZ);
  rb.setLinearFactor(ToBt(lin));
  rb.setAngularFactor(ToBt(ang));
  rb.setLinearVelocity(rb.getLinearVelocity() * ToBt(lin));
  rb.setAngularVelocity(rb.getAngularVelocity() * ToBt(ang));
}

void PhysicsWorld::Impl::ApplyDamping(BodySlot& b) {
  b.body->setDamping(BulletDamping(b.settings.drag, dampingStep), BulletDamping(b.settings.angularDrag, dampingStep));
}

// Applies the settings other than shape and layers to the rigid body, and can be called again at
// will. The order matters: Bullet turns gravity into a force using the current mass, so mass comes
// before gravity, and factors and damping are applied at the end.
void PhysicsWorld::Impl::ApplyMotion(BodySlot& b) {
  btRigidBody& rb = *b.body;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  switch (b.settings.type) {
    case BodyType::Static:
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      rb.setMassProps(0, btVector3(0, 0, 0));
      break;
    case BodyType::Kinematic:
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      rb.setMassProps(0, btVector3(0, 0, 0));
      // Keeps a kinematic body from falling asleep, because Bullet derives kinematic velocity only
      // for bodies that are awake.
      rb.forceActivationState(DISABLE_DEACTIVATION);
      break;
    case BodyType::Dynamic: {
      const float mass = std::max(b.settings.mass, kMinMass);
      // The shared empty shape has no volume from which to work out inertia, so a body without
      // solids keeps a tenth of its mass per axis; a mass of 2 gives 0.2.
      btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);
      if (rb.getCollisionShape() != &emptyShape) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
      rb.setMassProps(mass, inertia);
      // The ordinary state setter ignores requests while deactivation is disabled, so a body that
      // was kinematic needs the forced call before it can ever sleep again.
      if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
      break;
    }
  }
  rb.setCollisionFlags(flags);
  // PhysX-like bodies: no gyroscopic torque, which would also turn a body about a frozen axis.
  rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  rb.updateInertiaTensor();
  rb.setUserIndex3(b.settings.type == BodyType::Static ? kFlagStatic : 0);
  if (b.settings.useGravity && b.settings.type == BodyType::Dynamic) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(world->getGravity());
  } else {
    // Without this flag Bullet would hand the world's gravity back to the body when it is added or
    // when the world gravity changes.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  if (b.settings.type != BodyType::Dynamic) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
  ApplyFactors(b);
  ApplyDamping(b);
}

// Brings one body's shape, mass, filter bits and world entry in line with its settings. It
// detaches first, makes the leaf shapes that are lacking, picks a direct shape or a compound, then
// adds the body with fresh filters and moves its triggers to its pose. It does not resize any slot
// vector, so references held by callers stay valid.
void PhysicsWorld::Impl::Rebuild(std::uint32_t slot) {
  BodySlot& b = bodies[slot];
  DetachFromWorld(b);
  const bool dynamic = b.settings.type == BodyType::Dynamic;
  std::vector<std::uint32_t> solids;
  for (std::uint32_t c : b.colliders) {
    ColliderSlot& cs = colliders[c];
    if (cs.settings.isTrigger) continue;
    const bool wantsHull = cs.settings.shape.type == ShapeType::Mesh && dynamic && !cs.settings.shape.convex;
    if (!cs.shape || (cs.settings.shape.type == ShapeType::Mesh && wantsHull != cs.hull)) BuildLeaf(cs, dynamic);
    solids.push_back(c);
  }
  btCollisionShape* shape = &emptyShape;
  int direct = -1;
  // A lone collider without an offset is used as it is, which spares the compound's extra level in
  // every test. Its slot is kept in user index 2 because there is no child list to look it up in.
  if (solids.size() == 1 && IsIdentityPose(colliders[solids[0]].settings)) {
    shape = colliders[solids[0]].shape.get();
    direct = static_cast<int>(solids[0]);
  } else if (!solids.empty()) {
    // The compound only points at the leaf shapes; the collider slots still own them. Child order
    // follows the solids list, and contacts and rays report children by that position.
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (std::uint32_t c : solids) {
      const ColliderSettings& s = colliders[c].settings;
      b.compound->addChildShape(MakeTransform(s.localPosition, s.localRotation), colliders[c].shape.get());
    }
    shape = b.compound.get();
  }
  btRigidBody& rb = *b.body;
  rb.setCollisionShape(shape);
  rb.setUserIndex2(direct);
  // Mass and flags have to be set before adding, since Bullet sorts a body into its static or
  // non-static lists from them at that moment.
  ApplyMotion(b);
  // The body's group is the union of its solid layers. With no solids both group and mask are 0,
  // so the body still moves but pairs with nothing and is rejected by queries.
  std::uint32_t group = 0;
  for (std::uint32_t c : solids) group |= LayerBit(colliders[c].settings.layer);
  world->addRigidBody(&rb, static_cast<int>(group), static_cast<int>(MaskFor(group)));
  // Adding resets gravity and activation by Bullet's own rules; ours win.
  ApplyMotion(b);
  b.inWorld = true;
  b.dirty = false;
  PlaceTriggers(b);
}

void PhysicsWorld::Impl::PlaceTrigger(ColliderSlot& c, const btTransform& bodyPose, bool updateAabb) {
  // The local pose is applied in body space first, then the body pose, so the trigger turns with
  // its body around the body's origin.
  c.trigger->setWorldTransform(bodyPose * MakeTransform(c.settings.localPosition, c.settings.localRotation));
  if (updateAabb && c.trigger->getBroadphaseHandle()) world->updateSingleAabb(c.trigger.get());
}

void PhysicsWorld::Impl::PlaceTriggers(BodySlot& b) {
  // Spares bodies without triggers the walk over their colliders on every pose change.
  if (b.triggerCount == 0) return;
  const btTransform& pose = b.body->getWorldTransform();
  for (std::uint32_t c : b.colliders)
    if (colliders[c].trigger) PlaceTrigger(colliders[c], pose, true);
}

// Creates the world object for a trigger collider. It carries the body slot in user index and the
// collider slot in user index 2, matching what PairFilter and the resolvers read. The caller must
// not have a trigger object already in this slot, since the old one would be freed while still in
// the world.
void PhysicsWorld::Impl::AddTrigger(std::uint32_t slot) {
  ColliderSlot& c = colliders[slot];
  BodySlot& b = bodies[c.body];
  if (!c.shape) BuildLeaf(c, false);
  c.trigger = std::make_unique<btCollisionObject>();
  btCollisionObject& t = *c.trigger;
  t.setCollisionShape(c.shape.get());
  t.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
  t.setUserPointer(this);
  t.setUserIndex(static_cast<int>(c.body));
  t.setUserIndex2(static_cast<int>(slot));
  t.setUserIndex3(kFlagTrigger | (b.settings.type == BodyType::Static ? kFlagStatic : 0));
  t.setFriction(kFriction);
  // No box update is needed yet, because adding the object below computes its box from this pose.
  PlaceTrigger(c, b.body->getWorldTransform(), false);
  const std::uint32_t group = LayerBit(c.settings.layer);
  world->addCollisionObject(&t, static_cast<int>(group), static_cast<int>(MaskFor(group)));
  // Triggers are moved by hand; keep Bullet from refreshing their boxes every step.
  t.forceActivationState(ISLAND_SLEEPING);
  ++b.triggerCount;
  ++triggerCount;
}

// Keeps the per-body and the world-wide counters in step with the trigger objects. Those counters
// let PlaceTriggers and Step skip trigger work, so every removal has to go through here.
void PhysicsWorld::Impl::RemoveTrigger(ColliderSlot& c) {
  if (!c.trigger) return;
  world->removeCollisionObject(c.trigger.get());
  c.trigger.reset();
  --bodies[c.body].triggerCount;
  --triggerCount;
}

void PhysicsWorld::Impl::Flush() {
  if (dirtyBodies.empty()) return;
  std::vector<std::uint32_t> pending;
  // Empties the list before rebuilding. A slot listed twice is built once, because the first
  // rebuild clears its dirty flag.
  pending.swap(dirtyBodies);
  for (std::uint32_t slot : pending)
    if (bodies[slot].used && bodies[slot].dirty) Rebuild(slot);
}

// Must run before the slot is given out again: the handles and user data in the exit events are
// read from the slots as they are now. remove_if preserves the order of the keys it keeps, so
// triggerPairs stays sorted for the set differences in EvaluateTriggers.
void PhysicsWorld::Impl::DropTriggerPairs(std::uint32_t slot) {
  auto it = std::remove_if(triggerPairs.begin(), triggerPairs.end(), [&](std::uint64_t key) {
    const auto lo = static_cast<std::uint32_t>(key >> 32);
    const auto hi = static_cast<std::uint32_t>(key & 0xffffffffu);
    if (lo != slot && hi != slot) return false;
    removalExits.push_back({ColliderIdOf(lo), ColliderIdOf(hi), false, colliders[lo].settings.userData,
                            colliders[hi].settings.userData});
    return true;
  });
  triggerPairs.erase(it, triggerPairs.end());
}

// Detaching comes before freeing: the trigger object or the whole body leaves the world first, and
// only then do the shape and its mesh data go. The settings remain in the slot until it is reused,
// but its handle no longer resolves because used is false.
void PhysicsWorld::Impl::RemoveColliderSlot(std::uint32_t slot) {
  ColliderSlot& c = colliders[slot];
  DropTriggerPairs(slot);
  BodySlot& b = bodies[c.body];
  if (c.trigger)
    RemoveTrigger(c);
  else
    MarkDirty(c.body);
  b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), slot), b.colliders.end());
  c.shape.reset();
  c.mesh.reset();
  c.used = false;
  freeColliders.push_back(slot);
}

void PhysicsWorld::Impl::ReinsertAll() {
  // Layer filters are read when an object enters the broadphase, so changed filters need a fresh entry.
  for (std::uint32_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].used) MarkDirty(i);
  for (ColliderSlot& c : colliders)
    if (c.used && c.trigger) {
      // Triggers re-enter at once, whereas the dirty bodies wait for the next Flush. The recorded
      // pairs are kept, so an overlap that goes on under the new matrix gives neither an exit nor
      // an enter.
      world->removeCollisionObject(c.trigger.get());
      const std::uint32_t group = LayerBit(c.settings.layer);
      world->addCollisionObject(c.trigger.get(), static_cast<int>(group), static_cast<int>(MaskFor(group)));
      c.trigger->forceActivationState(ISLAND_SLEEPING);
    }
}

// ---- Events ------------------------------------------------------------------------------------------

int PhysicsWorld::Impl::ResolveManifoldCollider(const btCollisionObject* obj, int partId, int index) const {
  if (obj->getUserIndex3() & kFlagTrigger) return obj->getUserIndex2();
  const BodySlot& b = bodies[static_cast<std::uint32_t>(obj->getUserIndex())];
  if (!b.compound) return obj->getUserIndex2();
  const btCompoundShape& compound = *b.compound;
  // Bullet marks a compound child with part -1 and puts the child's position in the index.
  if (partId == -1 && index >= 0 && index < compound.getNumChildShapes())
    return compound.getChildShape(index)->getUserIndex();
  // A mesh child reports its triangle instead of its place in the compound.
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    if (compound.getChildShape(i)->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
      return compound.getChildShape(i)->getUserIndex();
  return compound.getNumChildShapes() > 0 ? compound.getChildShape(0)->getUserIndex() : -1;
}

int PhysicsWorld::Impl::ResolveRayCollider(const btCollisionObject* obj,
                                           const btCollisionWorld::LocalShapeInfo* info) const {
  if (info) return ResolveManifoldCollider(obj, info->m_shapePart, info->m_triangleIndex);
  return ResolveManifoldCollider(obj, -1, -1);
}

// Climbs from the innermost shape to its parents and stops at the first one with a slot. A hit on
// a mesh triangle thus ends at the mesh collider, and a hit on a compound child ends at that
// child.
int PhysicsWorld::Impl::ResolveWrapperCollider(const btCollisionObjectWrapper* wrap) {
  // Our leaf shapes carry their collider slot; compounds and Bullet's temporary triangles carry -1.
  for (const btCollisionObjectWrapper* w = wrap; w; w = w->m_parent)
    if (w->m_shape && w->m_shape->getUserIndex() >= 0) return w->m_shape->getUserIndex();
  return -1;
}

// Runs after the solver, when the points hold their impulses, and while the manifolds are still
// alive. A manifold without points, or whose first point cannot be matched to two colliders, gives
// no event.
void PhysicsWorld::Impl::FinalizeContacts() {
  contactEvents.clear();
  for (const StartedContact& s : started) {
    const btPersistentManifold& m = *s.manifold;
    const btCollisionObject* a = m.getBody0();
    const btCollisionObject* b = m.getBody1();
    ContactEvent e;
    e.bodyA = BodyIdOf(static_cast<std::uint32_t>(a->getUserIndex()));
    e.bodyB = BodyIdOf(static_cast<std::uint32_t>(b->getUserIndex()));
    e.velocityA = FromBt(s.velocityA);
    e.velocityB = FromBt(s.velocityB);
    btVector3 impulse(0, 0, 0);
    // The event has a fixed number of point entries, so points beyond that are left out of the
    // list and of the impulse sum.
    e.pointCount = std::min(m.getNumContacts(), static_cast<int>(e.points.size()));
    for (int i = 0; i < e.pointCount; ++i) {
      const btManifoldPoint& p = m.getContactPoint(i);
      ContactPointData& out = e.points[i];
      out.point = FromBt(p.getPositionWorldOnB());
      out.normal = FromBt(p.m_normalWorldOnB);
      out.separation = p.getDistance();
      const int ca = ResolveManifoldCollider(a, p.m_partId0, p.m_index0);
      const int cb = ResolveManifoldCollider(b, p.m_partId1, p.m_index1);
      if (ca >= 0) out.colliderA = ColliderIdOf(static_cast<std::uint32_t>(ca));
      if (cb >= 0) out.colliderB = ColliderIdOf(static_cast<std::uint32_t>(cb));
      // Adds up the normal impulses only, without friction. The normal points from B towards A, so
      // the sum is the push that A received.
      impulse += p.m_normalWorldOnB * p.getAppliedImpulse();
    }
    if (e.pointCount == 0) continue;
    // The event as a whole is credited to the colliders of its first point, though other points of
    // the same body pair may involve different children.
    e.colliderA = e.points[0].colliderA;
    e.colliderB = e.points[0].colliderB;
    if (!e.colliderA || !e.colliderB) continue;
    e.impulse = FromBt(impulse);
    contactEvents.push_back(e);
  }
  started.clear();
}

namespace {

// Collects the collider pairs that really touch within one pair of objects. Several points, or
// several triangles, can report the same pair, so the output may hold duplicates that the caller
// removes.
struct TriggerPairCallback final : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl& impl;
  std::vector<std::uint64_t>& out;
  TriggerPairCallback(const PhysicsWorld::Impl& i, std::vector<std::uint64_t>& o) : impl(i), out(o) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports near misses with a positive distance; only touching or penetrating
    // points count as overlap.
    if (cp.getDistance() > 0) return 0;
    const int a = PhysicsWorld::Impl::ResolveWrapperCollider(w0);
    const int b = PhysicsWorld::Impl::ResolveWrapperCollider(w1);
    if (a < 0 || b < 0 || a == b) return 0;
    const auto& ca = impl.colliders[static_cast<std::uint32_t>(a)];
    const auto& cb = impl.colliders[static_cast<std::uint32_t>(b)];
    if (!ca.settings.isTrigger && !cb.settings.isTrigger) return 0;  // two solid children of a compound pair
    // The broadphase compared the combined layers of whole bodies, so a child on a layer the
    // trigger ignores can still get here next to a sibling on a layer it accepts.
    if (!(impl.matrix[ca.settings.layer & 31] & LayerBit(cb.settings.layer))) return 0;
    out.push_back(PairKey(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)));
    return 0;
  }
};

}  // namespace

// Compares the current overlaps with those of the last evaluation. If the old set is {P, Q} and
// the new one {Q, R}, P is reported as an exit and R as an enter, while Q gives nothing. Exits
// come before enters. The broadphase pairs and boxes must be up to date when this is called.
void PhysicsWorld::Impl::EvaluateTriggers() {
  std::vector<std::uint64_t> now;
  btBroadphasePairArray& pairs = world->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (!((a->getUserIndex3() | b->getUserIndex3()) & kFlagTrigger)) continue;
    TriggerPairCallback callback(*this, now);
    // This test runs the narrow phase directly and does not ask the dispatcher, which would refuse
    // trigger pairs.
    world->contactPairTest(a, b, callback);
  }
  // Both inputs of set_difference must be sorted, and removing duplicates keeps a pair with many
  // contact points from being reported more than once.
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  triggerEvents.clear();
  std::vector<std::uint64_t> changed;
  std::set_difference(triggerPairs.begin(), triggerPairs.end(), now.begin(), now.end(), std::back_inserter(changed));
  auto report = [&](std::uint64_t key, bool enter) {
    const auto lo = static_cast<std::uint32_t>(key >> 32);
    const auto hi = static_cast<std::uint32_t>(key & 0xffffffffu);
    triggerEvents.push_back(
        {ColliderIdOf(lo), ColliderIdOf(hi), enter, colliders[lo].settings.userData, colliders[hi].settings.userData});
  };
  for (std::uint64_t key : changed) report(key, false);
  changed.clear();
  std::set_difference(now.begin(), now.end(), triggerPairs.begin(), triggerPairs.end(), std::back_inserter(changed));
  for (std::uint64_t key : changed) report(key, true);
  triggerPairs.swap(now);
}

// ---- Queries -----------------------------------------------------------------------------------------

bool PhysicsWorld::Impl::Accepts(const btCollisionObject* obj, std::uint32_t mask, bool triggers) const {
  if (obj->getUserPointer() != this) return false;
  if ((obj->getUserIndex3() & kFlagTrigger) && !triggers) return false;
  const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
  return proxy && (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

bool PhysicsWorld::Impl::AcceptsCollider(int slot, std::uint32_t mask, bool triggers) const {
  if (slot < 0) return false;
  const ColliderSettings& s = colliders[static_cast<std::uint32_t>(slot)].settings;
  return (LayerBit(s.layer) & mask) != 0 && (triggers || !s.isTrigger);
}

// Cuts the ray at the farthest corner of the broadphase bounds plus 1. With bounds from -10 to 10
// on each axis and the origin at the centre, the corners lie 17.3 away, so an endless ray becomes
// 18.3 long and a ray of 5 stays 5. A finite length keeps the end point and the distance computed
// from the hit fraction finite.
float PhysicsWorld::Impl::RayLength(Vec3 origin, float maxDistance) const {
  // An endless ray only needs to reach past everything there is.
  btVector3 lo, hi;
  broadphase->getBroadphaseAabb(lo, hi);
  float reach = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
    reach = std::max(reach, glm::length(corner - origin));
  }
  return std::min(maxDistance, reach + 1.0f);
}

namespace {

// Gathers hits in one of two modes. For the closest hit it lowers the closest fraction, letting
// Bullet skip whatever lies behind; for all hits it leaves the fraction alone so Bullet continues
// to report everything along the ray. Distance and point are filled in by the callers, who know
// the ray's length.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl& impl;
  std::uint32_t mask;
  bool triggers;
  bool all;
  std::vector<std::pair<float, RayHit>> hits;  // fraction, hit
  RayCallback(const PhysicsWorld::Impl& i, std::uint32_t m, bool t, bool a) : impl(i), mask(m), triggers(t), all(a) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return impl.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int slot = impl.ResolveRayCollider(r.m_collisionObject, r.m_localShapeInfo);
    // Returning the unchanged fraction makes a filtered-out hit transparent, so the ray goes on to
    // what lies behind it.
    if (!impl.AcceptsCollider(slot, mask, triggers)) return m_closestHitFraction;
    RayHit hit;
    hit.collider = impl.ColliderIdOf(static_cast<std::uint32_t>(slot));
    hit.body = impl.BodyIdOf(static_cast<std::uint32_t>(r.m_collisionObject->getUserIndex()));
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.normal = glm::normalize(FromBt(n));
    if (all) {
      hits.emplace_back(r.m_hitFraction, hit);
      return m_closestHitFraction;
    }
    // The strict comparison keeps the first of two equally near hits, so the order in which
    // objects are visited decides ties.
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hits.assign(1, {r.m_hitFraction, hit});
    }
    return m_closestHitFraction;
  }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl& impl;
  const btCollisionObject* query;
  std::uint32_t mask;
  bool triggers;
  std::vector<int> found;
  OverlapCallback(const PhysicsWorld::Impl& i, const btCollisionObject* q, std::uint32_t m, bool t)
      : impl(i), query(q), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return impl.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the two objects in either order, so the side that is not the probe is picked
    // by comparing objects.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
    const int slot = PhysicsWorld::Impl::ResolveWrapperCollider(other);
    if (impl.AcceptsCollider(slot, mask, triggers)) found.push_back(slot);
    return 0;
  }
};

}  // namespace

// Tests a temporary object that is never added to the world. Sorting by creation order gives
// results that do not depend on the broadphase or on reused slot numbers, and brings repeats of a
// collider next to each other so that unique can remove them.
std::vector<ColliderId> PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose,
                                                    std::uint32_t mask, QueryTriggerInteraction q) {
  Flush();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback callback(*this, &probe, mask, HitTriggers(q));
  world->contactTest(&probe, callback);
  std::vector<int>& found = callback.found;
  std::sort(found.begin(), found.end(), [&](int a, int b) {
    return colliders[static_cast<std::uint32_t>(a)].sequence < colliders[static_cast<std::uint32_t>(b)].sequence;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<ColliderId> out;
  out.reserve(found.size());
  for (int slot : found) out.push_back(ColliderIdOf(static_cast<std::uint32_t>(slot)));
  return out;
}

// ---- Public face -------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 gravity) {
  m_impl->world->setGravity(ToBt(gravity));
  // Bullet passes a new gravity only to active bodies in its world, so sleeping ones are set here,
  // and woken because their rest may no longer hold.
  for (auto& b : m_impl->bodies)
    if (b.used && b.settings.type == BodyType::Dynamic && b.settings.useGravity) {
      b.body->setGravity(ToBt(gravity));
      b.body->activate(true);
    }
}

Vec3 PhysicsWorld::GetGravity() const { return FromBt(m_impl->world->getGravity()); }

void PhysicsWorld::SetCollisionMatrix(const LayerCollisionMatrix& matrix) {
  // A change forces every body to be rebuilt and its contacts to start anew, so setting an equal
  // matrix must cost nothing.
  if (matrix == m_impl->matrix) return;
  m_impl->matrix = matrix;
  m_impl->ReinsertAll();
}

const LayerCollisionMatrix& PhysicsWorld::GetCollisionMatrix() const { return m_impl->matrix; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { m_impl->queriesHitTriggers = hit; }
bool PhysicsWorld::QueriesHitTriggers() const { return m_impl->queriesHitTriggers; }

BodyId PhysicsWorld::CreateBody(const BodySettings& settings) {
  Impl& w = *m_impl;
  std::uint32_t slot;
  if (!w.freeBodies.empty()) {
    slot = w.freeBodies.back();
    w.freeBodies.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(w.bodies.size());
    w.bodies.emplace_back();
  }
  Impl::BodySlot& b = w.bodies[slot];
  b.used = true;
  ++b.generation;
  // Generation 0 is skipped when the counter wraps, so it never belongs to a live body. The first
  // body in a slot gets 1.
  if (b.generation == 0) ++b.generation;
  b.settings = settings;
  b.colliders.clear();
  b.triggerCount = 0;
  b.inWorld = false;
  // Starts with mass 0, no motion state and the empty shape. The real mass and shape arrive with
  // the first rebuild, and without a motion state the rigid body's own transform is the pose that
  // everyone reads.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &w.emptyShape);
  info.m_friction = kFriction;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setWorldTransform(MakeTransform(settings.position, settings.rotation));
  // Kinematic velocity is measured from this transform, so leaving it at its default would give a
  // new body a sudden burst of speed in its first step.
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.body->setUserPointer(&w);
  b.body->setUserIndex(static_cast<int>(slot));
  b.dirty = true;
  w.dirtyBodies.push_back(slot);
  ++w.bodyCount;
  return {slot, b.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *m_impl;
  Impl::BodySlot* b = w.Body(id);
  if (!b) return;
  // Works on a copy because RemoveColliderSlot erases from the body's own list during the loop.
  const std::vector<std::uint32_t> owned = b->colliders;
  for (std::uint32_t c : owned) w.RemoveColliderSlot(c);
  w.DetachFromWorld(*b);
  b->body.reset();
  b->used = false;
  b->dirty = false;
  w.freeBodies.push_back(id.index);
  --w.bodyCount;
}

bool PhysicsWorld::IsValid(BodyId body) const { return m_impl->Body(body) != nullptr; }
std::uint64_t PhysicsWorld::GetUserData(BodyId body) const {
  const auto* b = m_impl->Body(body);
  return b ? b->settings.userData : 0;
}
int PhysicsWorld::BodyCount() const { return m_impl->bodyCount; }

BodyType PhysicsWorld::GetBodyType(BodyId body) const {
  const auto* b = m_impl->Body(body);
  return b ? b->settings.type : BodyType::Static;
}

// A change to or from static, or one that alters the kind of shape a mesh needs, sends the body
// through a rebuild. Its triggers re-enter right away with the new static bit, because PairFilter
// only looks at that bit when a pair is formed.
void PhysicsWorld::SetBodyType(BodyId id, BodyType type) {
  Impl& w = *m_impl;
  Impl::BodySlot* b = w.Body(id);
  if (!b || b->settings.type == type) return;
  const bool staticChange = (b->settings.type == BodyType::Static) != (type == BodyType::Static);
  const bool hullChange = (b->settings.type == BodyType::Dynamic) != (type == BodyType::Dynamic);
  bool meshLeaf = false;
  for (std::uint32_t c : b->colliders)
    meshLeaf = meshLeaf || (!w.colliders[c].settings.isTrigger && w.colliders[c].settings.shape.type == ShapeType::Mesh);
  b->settings.type = type;
  if (staticChange || (hullChange && meshLeaf)) {
    // Static bodies live in other Bullet lists and filter groups: re-enter the world.
    w.MarkDirty(id.index);
    for (std::uint32_t c : b->colliders)
      if (w.colliders[c].trigger) {
        w.colliders[c].trigger->setUserIndex3(kFlagTrigger | (type == BodyType::Static ? kFlagStatic : 0));
        btCollisionObject* t = w.colliders[c].trigger.get();
        const int group = t->getBroadphaseHandle()->m_collisionFilterGroup;
        const int mask = t->getBroadphaseHandle()->m_collisionFilterMask;
        w.world->removeCollisionObject(t);
        w.world->addCollisionObject(t, group, mask);
        t->forceActivationState(ISLAND_SLEEPING);
      }
    return;
  }
  // Kinematic and dynamic differ only in flags and mass; switching in place keeps contacts.
  if (!b->dirty) w.ApplyMotion(*b);
}

void PhysicsWorld::SetMass(BodyId id, float kilograms) {
  Impl::BodySlot* b = m_impl->Body(id);
  if (!b || b->settings.mass == kilograms) return;
  b->settings.mass = kilograms;
  if (!b->dirty) m_impl->ApplyMotion(*b);
}

float PhysicsWorld::GetMass(BodyId id) const {
  const auto* b = m_impl->Body(id);
  return b ? b->settings.mass : 0;
}

void PhysicsWorld::SetDrag(BodyId id, float drag, float angularDrag) {
  Impl::BodySlot* b = m_impl->Body(id);
  if (!b) return;
  b->settings.drag = drag;
  b->settings.angularDrag = angularDrag;
  // Needs no dirty check: damping touches neither shape nor world entry, and a later rebuild sets
  // the same values again.
  m_impl->ApplyDamping(*b);
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  Impl::BodySlot* b = m_impl->Body(id);
  if (!b || b->settings.useGravity == useGravity) return;
  b->settings.useGravity = useGravity;
  if (!b->dirty) m_impl->ApplyMotion(*b);
}

void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
  Impl::BodySlot* b = m_impl->Body(id);
  if (!b || b->settings.constraints == constraints) return;
  b->settings.constraints = constraints;
  m_impl->ApplyFactors(*b);
}

RigidbodyConstraints PhysicsWorld::GetConstraints(BodyId id) const {
  const auto* b = m_impl->Body(id);
  return b ? b->settings.constraints : RigidbodyConstraints::None;
}

// Teleports the body. Setting both transforms makes a kinematic body see no movement, so it gets
// no velocity from the jump; a dynamic body keeps the velocity it had. Boxes and triggers are
// updated at once, so queries see the new place before the next step.
void PhysicsWorld::SetPose(BodyId id, Vec3 position, Quat rotation) {
  Impl& w = *m_impl;
  Impl::BodySlot* b = w.Body(id);
  if (!b) return;
  const btTransform t = MakeTransform(position, rotation);
  b->body->setWorldTransform(t);
  b->body->setInterpolationWorldTransform(t);
  if (b->settings.type == BodyType::Dynamic) b->body->activate(true);
  if (b->inWorld) w.world->updateSingleAabb(b->body.get());
  w.PlaceTriggers(*b);
}

void PhysicsWorld::MoveKinematic(BodyId id, Vec3 position, Quat rotation) {
  Impl& w = *m_impl;
  Impl::BodySlot* b = w.Body(id);
  if (!b) return;
  if (b->settings.type != BodyType::Kinematic) {
    SetPose(id, position, rotation);
    return;
  }
  // Only the target pose: the step derives the velocity from where the body was.
  b->body->setWorldTransform(MakeTransform(position, rotation));
  if (b->inWorld) w.world->updateSingleAabb(b->body.get());
  w.PlaceTriggers(*b);
}

Vec3 PhysicsWorld::GetPosition(BodyId id) const {
  const auto* b = m_impl->Body(id);
  return b ? FromBt(b->body->getWorldTransform().getOrigin()) : Vec3(0);
}

Quat PhysicsWorld::GetRotation(BodyId id) const {
  const auto* b = m_impl->Body(id);
  return b ? FromBt(b->body->getWorldTransform().getRotation()) : math::Identity();
}

Vec3 PhysicsWorld::GetVelocity(BodyId id) const {
  const auto* b = m_impl->Body(id);
  return b ? FromBt(b->body->getLinearVelocity()) : Vec3(0);
}

// Frozen axes are masked out, and velocity is ignored unless the body is dynamic. A zero velocity
// does not wake a sleeping body, but a non-zero one has to, or it would have no effect.
void PhysicsWorld::SetVelocity(BodyId id, Vec3 velocity) {
  Impl::BodySlot* b = m_impl->Built(id);
  if (!b || b->settings.type != BodyType::Dynamic) return;
  b->body->setLinearVelocity(ToBt(velocity) * b->body->getLinearFactor());
  if (velocity != Vec3(0)) b->body->activate(true);
}

Vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const auto* b = m_impl->Body(id);
  return b ? FromBt(b->body->getAngularVelocity()) * kRadToDeg : Vec3(0);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vec3 degreesPerSecond) {
  Impl::BodySlot* b = m_impl->Built(id);
  if (!b || b->settings.type != BodyType::Dynamic) return;
  // Callers use degrees per second and Bullet uses radians, so 180 becomes about 3.14;
  // GetAngularVelocity converts back.
  b->body->setAngularVelocity(ToBt(degreesPerSecond * kDegToRad) * b->body->getAngularFactor());
  if (degreesPerSecond != Vec3(0)) b->body->activate(true);
}

// Forces add up in Bullet and act over the next step, while impulses change the velocity at once.
// The two modes that ignore mass multiply by it because Bullet divides by it: a velocity change of
// 3 at mass 2 is an impulse of 6, which yields 3 again. The same lower mass limit as in
// ApplyMotion makes this cancel.
void PhysicsWorld::AddForce(BodyId id, Vec3 force, ForceMode mode) {
  Impl::BodySlot* b = m_impl->Built(id);
  if (!b || b->settings.type != BodyType::Dynamic) return;
  btRigidBody& rb = *b->body;
  const float mass = std::max(b->settings.mass, kMinMass);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: rb.applyCentralForce(ToBt(force * mass)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(ToBt(force * mass)); break;
  }
  rb.activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const auto* b = m_impl->Body(id);
  return b && b->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
  Impl::BodySlot* b = m_impl->Built(id);
  if (b && b->settings.type == BodyType::Dynamic) b->body->activate(true);
}

void PhysicsWorld::Sleep(BodyId id) {
  Impl::BodySlot* b = m_impl->Built(id);
  if (!b || b->settings.type != BodyType::Dynamic) return;
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  b->body->setActivationState(ISLAND_SLEEPING);
}

// Returns an empty handle if the body does not exist. A trigger is live as soon as this returns,
// whereas a solid collider takes effect when its body is next rebuilt.
ColliderId PhysicsWorld::AddCollider(BodyId bodyId, const ColliderSettings& settings) {
  Impl& w = *m_impl;
  if (!w.Body(bodyId)) return {};
  std::uint32_t slot;
  if (!w.freeColliders.empty()) {
    slot = w.freeColliders.back();
    w.freeColliders.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(w.colliders.size());
    w.colliders.emplace_back();
  }
  Impl::ColliderSlot& c = w.colliders[slot];
  c.used = true;
  ++c.generation;
  if (c.generation == 0) ++c.generation;
  c.body = bodyId.index;
  c.settings = settings;
  // Wrapped once on entry, because MaskFor works on bits and the trigger filter indexes the matrix
  // with the layer.
  c.settings.layer &= 31;
  c.sequence = w.nextSequence++;
  Impl::BodySlot& b = w.bodies[bodyId.index];
  b.colliders.push_back(slot);
  if (c.settings.isTrigger) {
    w.BuildLeaf(c, false);
    w.AddTrigger(slot);
  } else {
    w.MarkDirty(bodyId.index);
  }
  return {slot, c.generation};
}

// Tries the cheapest route first: nothing for equal settings, then moving a compound child or a
// trigger in place, and otherwise taking the old object out, storing the settings and building
// again. The handle stays the same on every route.
void PhysicsWorld::UpdateCollider(ColliderId id, const ColliderSettings& settings) {
  Impl& w = *m_impl;
  Impl::ColliderSlot* c = w.Collider(id);
  if (!c) return;
  ColliderSettings next = settings;
  next.layer &= 31;
  if (next == c->settings) return;
  Impl::BodySlot& b = w.bodies[c->body];
  const ColliderSettings before = c->settings;
  const bool shapeChanged = !(before.shape == next.shape);
  const bool wasTrigger = before.isTrigger;
  // A compound child that only moved is moved in place, keeping the body's contacts.
  if (!wasTrigger && !next.isTrigger && !shapeChanged && before.layer == next.layer && !b.dirty && b.compound) {
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
      if (b.compound->getChildShape(i) == c->shape.get()) {
        c->settings = next;
        // The final argument also refreshes the compound's bounds, from which the body's box is
        // computed on the next line.
        b.compound->updateChildTransform(i, MakeTransform(next.localPosition, next.localRotation), true);
        if (b.inWorld) w.world->updateSingleAabb(b.body.get());
        return;
      }
  }
  // A trigger that only moved on its body (a foot's volume under an animated bone) is placed again,
  // without leaving and re-entering the broadphase every frame.
  if (wasTrigger && next.isTrigger && !shapeChanged && before.layer == next.layer && c->trigger) {
    c->settings = next;
    w.PlaceTrigger(*c, b.body->getWorldTransform(), true);
    return;
  }
  // Has to come before the settings and shape are replaced, because the world would otherwise
  // still point at a shape that BuildLeaf frees.
  if (wasTrigger) w.RemoveTrigger(*c);
  else w.MarkDirty(c->body);
  c->settings = next;
  if (shapeChanged || !c->shape) w.BuildLeaf(*c, b.settings.type == BodyType::Dynamic && !next.isTrigger);
  if (next.isTrigger)
    w.AddTrigger(id.index);
  else
    w.MarkDirty(c->body);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
  if (m_impl->Collider(id)) m_impl->RemoveColliderSlot(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return m_impl->Collider(id) != nullptr; }

BodyId PhysicsWorld::GetBody(ColliderId id) const {
  const auto* c = m_impl->Collider(id);
  return c ? m_impl->BodyIdOf(c->body) : BodyId{};
}

// The caller must pass a valid handle, as there is no default to refer to. The reference points
// into the slot vector, so adding a collider can invalidate it; copy the settings if they are
// needed for longer.
const ColliderSettings& PhysicsWorld::GetSettings(ColliderId id) const {
  const auto* c = m_impl->Collider(id);
  assert(c && "GetSettings of an invalid collider");
  return c->settings;
}

std::uint64_t PhysicsWorld::GetUserData(ColliderId id) const {
  const auto* c = m_impl->Collider(id);
  return c ? c->settings.userData : 0;
}

// Advances the world by exactly dt in one step. Both event lists describe this step alone and are
// emptied even when dt is zero or negative, in which case only pending rebuilds are done.
void PhysicsWorld::Step(float dt) {
  Impl& w = *m_impl;
  w.Flush();
  w.triggerEvents.clear();
  w.contactEvents.clear();
  if (dt <= 0) return;
  // Damping factors were worked out for the former step length, so they are redone for each body,
  // otherwise drag would change with the step rate.
  if (dt != w.dampingStep) {
    w.dampingStep = dt;
    for (auto& b : w.bodies)
      if (b.used) w.ApplyDamping(b);
  }
  w.started.clear();
  w.stepping = true;
  // Zero substeps puts Bullet in its variable-step mode: no accumulator and no interpolation, just
  // one simulation step of length dt.
  w.world->stepSimulation(dt, 0, dt);
  w.stepping = false;
  // Manifolds may be released by the pair refresh below; read them first.
  w.FinalizeContacts();
  if (w.triggerCount == 0) return;
  // Trigger overlaps are judged at the poses the step ended with, so boxes and pairs must catch up.
  for (auto& b : w.bodies)
    if (b.used && b.triggerCount > 0 && b.settings.type != BodyType::Static && b.body->isActive()) w.PlaceTriggers(b);
  w.world->updateAabbs();
  w.world->computeOverlappingPairs();
  w.EvaluateTriggers();
}

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const { return m_impl->triggerEvents; }
const std::vector<ContactEvent>& PhysicsWorld::ContactEvents() const { return m_impl->contactEvents; }

std::vector<TriggerEvent> PhysicsWorld::TakeRemovalExits() {
  std::vector<TriggerEvent> out;
  out.swap(m_impl->removalExits);
  return out;
}

// Finds the nearest hit along the direction, whose length does not matter. Pending edits are
// flushed first, so the ray sees colliders added since the last step.
std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) const {
  std::vector<RayHit> hits;
  Impl& w = *m_impl;
  w.Flush();
  const Vec3 dir = math::Normalize(direction);
  // Written as a negated comparison so that a NaN distance is rejected along with zero and
  // negative ones.
  if (dir == Vec3(0) || !(maxDistance > 0)) return std::nullopt;
  const float length = w.RayLength(origin, maxDistance);
  RayCallback callback(w, layerMask, w.HitTriggers(triggers), false);
  w.world->rayTest(ToBt(origin), ToBt(origin + dir * length), callback);
  if (callback.hits.empty()) return std::nullopt;
  RayHit hit = callback.hits[0].second;
  // The fraction is relative to the shortened ray, not to maxDistance: 0.25 on a ray cut to 40 is
  // a distance of 10.
  hit.distance = callback.hits[0].first * length;
  hit.point = origin + dir * hit.distance;
  return hit;
}

namespace {

/// Every collision object whose broadphase box meets a query box and that the ray filter accepts, in the
/// order the broadphase's own ray walk meets them (both walk the same trees the same way).
struct CandidateCallback final : btBroadphaseAabbCallback {
  const PhysicsWorld::Impl& impl;
  std::uint32_t mask;
  bool triggers;
  std::vector<const btBroadphaseProxy*>& found;
  CandidateCallback(const PhysicsWorld::Impl& i, std::uint32_t m, bool t, std::vector<const btBroadphaseProxy*>& f)
      : impl(i), mask(m), triggers(t), found(f) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (impl.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers)) found.push_back(proxy);
    return true;
  }
};

}  // namespace

// Casts many rays in one direction with a single walk through the broadphase. All objects touching
// the common box are collected once, then each ray tests only those. Results match calling Raycast
// per origin. Entries without a hit stay empty, and if the spans differ in length only the shared
// part is cast.
void PhysicsWorld::RaycastMany(std::span<const Vec3> origins, Vec3 direction, float maxDistance,
                               std::uint32_t layerMask, QueryTriggerInteraction triggers,
                               std::span<std::optional<RayHit>> hits) const {
  Impl& w = *m_impl;
  w.Flush();
  for (auto& h : hits) h.reset();
  const Vec3 dir = math::Normalize(direction);
  if (dir == Vec3(0) || !(maxDistance > 0) || origins.empty()) return;
  // One box around every ray as Raycast would cast it.
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  // Reused between calls on the same thread to avoid allocating each time; the contents have no
  // meaning once the call ends.
  thread_local std::vector<float> lengths;
  lengths.resize(origins.size());
  for (std::size_t i = 0; i < origins.size(); ++i) {
    lengths[i] = w.RayLength(origins[i], maxDistance);
    for (const btVector3 p : {ToBt(origins[i]), ToBt(origins[i] + dir * lengths[i])}) {
      lo.setMin(p);
      hi.setMax(p);
    }
  }
  thread_local std::vector<const btBroadphaseProxy*> candidates;
  candidates.clear();
  const bool hitTriggers = w.HitTriggers(triggers);
  CandidateCallback collect(w, layerMask, hitTriggers, candidates);
  w.broadphase->aabbTest(lo, hi, collect);
  for (std::size_t i = 0; i < origins.size() && i < hits.size(); ++i) {
    // Then each ray as the broadphase's ray walk would take it: the leaves its box test lets through, in
    // the same order, each through the same narrow phase.
    const btVector3 from = ToBt(origins[i]), to = ToBt(origins[i] + dir * lengths[i]);
    btVector3 rayDir = to - from;
    rayDir.normalize();
    // A ray parallel to an axis gets a huge number instead of an infinite inverse, which would
    // turn into NaN when multiplied by a zero distance in the box test.
    const btVector3 inverse(rayDir[0] == 0 ? BT_LARGE_FLOAT : 1 / rayDir[0], rayDir[1] == 0 ? BT_LARGE_FLOAT : 1 / rayDir[1],
                            rayDir[2] == 0 ? BT_LARGE_FLOAT : 1 / rayDir[2]);
    const unsigned signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btScalar lambdaMax = rayDir.dot(to - from);
    btTransform fromTrans, toTrans;
    fromTrans.setIdentity();
    fromTrans.setOrigin(from);
    toTrans.setIdentity();
    toTrans.setOrigin(to);
    RayCallback callback(w, layerMask, hitTriggers, false);
    for (const btBroadphaseProxy* proxy : candidates) {
      // Nothing can be nearer than a hit at the start of the ray.
      if (callback.m_closestHitFraction == btScalar(0)) break;
      const btDbvtVolume& volume = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
      btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
      btScalar tmin = 1;
      if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      // The callback's needsCollision is not asked on this path; the candidates passed the same
      // Accepts test while they were collected.
      btCollisionWorld::rayTestSingle(fromTrans, toTrans, object, object->getCollisionShape(), object->getWorldTransform(),
                                      callback);
    }
    if (callback.hits.empty()) continue;
    RayHit hit = callback.hits[0].second;
    hit.distance = callback.hits[0].first * lengths[i];
    hit.point = origins[i] + dir * hit.distance;
    hits[i] = hit;
  }
}

// Returns one hit per collider, nearest first. Colliders hit at the same distance come in creation
// order, so the result does not depend on how Bullet visits them.
std::vector<RayHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                             QueryTriggerInteraction triggers) const {
  Impl& w = *m_impl;
  w.Flush();
  const Vec3 dir = math::Normalize(direction);
  if (dir == Vec3(0) || !(maxDistance > 0)) return {};
  const float length = w.RayLength(origin, maxDistance);
  RayCallback callback(w, layerMask, w.HitTriggers(triggers), true);
  w.world->rayTest(ToBt(origin), ToBt(origin + dir * length), callback);
  auto& hits = callback.hits;
  std::sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return w.colliders[a.second.collider.index].sequence < w.colliders[b.second.collider.index].sequence;
  });
  // A mesh reports every triangle it crosses; keep the nearest per collider.
  std::vector<RayHit> out;
  for (const auto& [fraction, h] : hits) {
    // Since the hits are sorted by distance, the first one seen for a collider is its nearest and
    // the rest can be dropped.
    if (std::any_of(out.begin(), out.end(), [&](const RayHit& o) { return o.collider == h.collider; })) continue;
    RayHit hit = h;
    hit.distance = fraction * length;
    hit.point = origin + dir * hit.distance;
    out.push_back(hit);
  }
  return out;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                    QueryTriggerInteraction triggers) const {
  // A zero or negative radius turns into a tiny sphere of 1e-4, which acts much like a point test.
  btSphereShape sphere(std::max(radius, kMinExtent));
  return m_impl->Overlap(sphere, MakeTransform(center, math::Identity()), layerMask, triggers);
}

std::vector<ColliderId> PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                                 std::uint32_t layerMask, QueryTriggerInteraction triggers) const {
  const Vec3 he = glm::max(glm::abs(halfExtents), Vec3(kMinExtent));
  btBoxShape box(ToBt(he));
  // Uses the same margin rule as box colliders, so a thin query box keeps its margin within its
  // half extents.
  box.setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
  return m_impl->Overlap(box, MakeTransform(center, rotation), layerMask, triggers);
}

}  // namespace engine
