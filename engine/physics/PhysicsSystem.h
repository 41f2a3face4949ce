#pragma once
// The physics of a running game: one PhysicsWorld per physics slot (0 is the default world; a scene
// made with a local world owns its own slot), the bodies and colliders of the components, and the
// callbacks. In every fixed step (while automatic simulation is on) each world in turn takes the
// transforms moved by code, steps, writes the bodies' poses back to their transforms and then calls
// OnTriggerExit, OnTriggerEnter and OnCollisionEnter on the behaviours of both objects of each pair
// (those on the collider's object and, if different, on its body's object).
//
// Disabling or destroying a collider or body, or deactivating its object, takes it out of its world at
// once and calls OnTriggerExit for the overlaps it had right then.

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class Runtime;

class PhysicsSystem final : public Subsystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  /// Adds the physics to `runtime` unless it has it. The app installs it with its other subsystems.
  static PhysicsSystem& Install(Runtime& runtime);
  /// The current runtime's physics, added to it the first time it is asked for.
  static PhysicsSystem& Current();

  /// The world of a slot, or nullptr when no world has that slot.
  PhysicsWorld* World(int slot);
  /// Steps one world now (takes moved transforms first, then writes poses back and calls the
  /// callbacks). False if the slot has no world or is being stepped already.
  bool Simulate(int slot, float step);
  /// Takes every transform moved by code into the worlds now.
  void SyncTransforms();

  bool AutoSimulation() const { return m_autoSimulation; }
  void SetAutoSimulation(bool on) { m_autoSimulation = on; }
  Vec3 Gravity() const { return m_gravity; }
  void SetGravity(Vec3 gravity);
  bool QueriesHitTriggers() const { return m_queriesHitTriggers; }
  void SetQueriesHitTriggers(bool hit);
  const LayerCollisionMatrix& CollisionMatrix() const { return m_matrix; }
  void SetCollisionMatrix(const LayerCollisionMatrix& matrix);

  // Queries on one world, with components in the results.
  bool Raycast(int slot, Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers, RaycastHit* hit);
  /// RaycastMany of the world in `slot`; a miss leaves its hit without a collider.
  void RaycastMany(int slot, std::span<const Vec3> origins, Vec3 direction, float maxDistance, int layerMask,
                   QueryTriggerInteraction triggers, std::span<RaycastHit> hits);
  std::vector<RaycastHit> RaycastAll(int slot, Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers);
  std::vector<Collider*> OverlapSphere(int slot, Vec3 center, float radius, int layerMask,
                                       QueryTriggerInteraction triggers);
  std::vector<Collider*> OverlapBox(int slot, Vec3 center, Vec3 halfExtents, Quat rotation, int layerMask,
                                    QueryTriggerInteraction triggers);

  // For the components.
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  /// The world and id of an enabled body, built now if it was waiting, with its fields applied.
  bool Locate(const Rigidbody& body, PhysicsWorld*& world, BodyId& id);
  /// Tells the body that its transform was just set on purpose (SetPosition): teleport now.
  void TakeTransform(const Rigidbody& body);
  Rigidbody* AttachedRigidbody(const Collider& collider) const;
  /// Number of bodies and colliders taking part (for tests and the overlay).
  int BodyCount() const;
  int ColliderCount() const;

  // Subsystem hooks.
  void FixedStep(float dt) override;
  void OnSceneCreated(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;

 private:
  struct BodyRecord;
  struct ColliderRecord;

  PhysicsWorld& EnsureWorld(int slot);
  void FlushPending();
  void SyncAll();
  void SyncBody(int index);
  void SyncCollider(int index);
  void ApplyFields(int index);
  void CreateBody(int index);
  void DestroyBody(int index);
  void Attach(int index);
  void Detach(int index);
  ColliderSettings Settings(int colliderIndex, int bodyIndex) const;
  void WriteBack(int slot);
  void Deliver(int slot);
  void DeliverTrigger(int slot, const TriggerEvent& e);
  void DeliverContact(int slot, const ContactEvent& e);
  void DeliverRemovalExits(PhysicsWorld& world);
  void SendTrigger(Collider& self, Collider& other, bool enter);
  Collider* ColliderOf(PhysicsWorld& world, ColliderId id) const;
  RaycastHit MakeHit(PhysicsWorld& world, const RayHit& hit) const;

  std::map<int, std::unique_ptr<PhysicsWorld>> m_worlds;
  std::vector<BodyRecord> m_bodies;
  std::vector<ColliderRecord> m_colliders;
  std::vector<int> m_freeBodies;
  std::vector<int> m_freeColliders;
  bool m_pending = false;  ///< some record waits to enter a world
  std::vector<int> m_stepping;

  bool m_autoSimulation = true;
  bool m_queriesHitTriggers = true;
  Vec3 m_gravity{0, -9.81f, 0};
  LayerCollisionMatrix m_matrix;
};

}  // namespace engine
