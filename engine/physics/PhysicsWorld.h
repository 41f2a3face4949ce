#pragma once
// One rigid-body world: bodies and their colliders by our own ids, stepped by hand. Bullet lives behind
// this class; nothing of it shows here. Several worlds are fully independent (a world stepped the same
// way twice gives the same result bit for bit).
//
// A body is static, kinematic or dynamic and has any number of colliders. Solid colliders make up the
// body's shape; trigger colliders ride along with it and only report overlaps. Two colliders interact
// when their layers collide, they belong to different bodies and at least one body is not static.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- World settings ----
  /// m/s²; (0, −9.81, 0) at creation.
  void SetGravity(Vec3 gravity);
  Vec3 GetGravity() const;
  /// Which layers collide with which (all at creation). Existing contacts are re-sorted at the next step.
  void SetCollisionMatrix(const LayerCollisionMatrix& matrix);
  const LayerCollisionMatrix& GetCollisionMatrix() const;
  /// Whether queries with QueryTriggerInteraction::UseGlobal see triggers (true at creation).
  void SetQueriesHitTriggers(bool hit);
  bool QueriesHitTriggers() const;

  // ---- Bodies ----
  BodyId CreateBody(const BodySettings& settings);
  /// Destroys the body and its colliders. Overlaps they had end: see TakeRemovalExits.
  void DestroyBody(BodyId body);
  bool IsValid(BodyId body) const;
  std::uint64_t GetUserData(BodyId body) const;
  int BodyCount() const;

  BodyType GetBodyType(BodyId body) const;
  void SetBodyType(BodyId body, BodyType type);
  void SetMass(BodyId body, float kilograms);
  float GetMass(BodyId body) const;
  void SetDrag(BodyId body, float drag, float angularDrag);
  void SetUseGravity(BodyId body, bool useGravity);
  /// Frozen axes keep their velocity at 0 from now on.
  void SetConstraints(BodyId body, RigidbodyConstraints constraints);
  RigidbodyConstraints GetConstraints(BodyId body) const;

  /// Teleports: the body is simply there, with its velocity kept.
  void SetPose(BodyId body, Vec3 position, Quat rotation);
  /// Kinematic bodies: moves there during the next step, pushing dynamic bodies on the way.
  void MoveKinematic(BodyId body, Vec3 position, Quat rotation);
  Vec3 GetPosition(BodyId body) const;
  Quat GetRotation(BodyId body) const;

  /// m/s. Frozen axes read and stay 0.
  Vec3 GetVelocity(BodyId body) const;
  void SetVelocity(BodyId body, Vec3 velocity);
  /// Degrees per second about each world axis.
  Vec3 GetAngularVelocity(BodyId body) const;
  void SetAngularVelocity(BodyId body, Vec3 degreesPerSecond);
  /// Dynamic bodies only; wakes the body. Force and Acceleration act over the next step only.
  void AddForce(BodyId body, Vec3 force, ForceMode mode);
  bool IsSleeping(BodyId body) const;
  void WakeUp(BodyId body);
  void Sleep(BodyId body);

  // ---- Colliders ----
  ColliderId AddCollider(BodyId body, const ColliderSettings& settings);
  /// Changes shape, pose, layer or trigger flag; overlaps it keeps are not reported again.
  void UpdateCollider(ColliderId collider, const ColliderSettings& settings);
  /// Overlaps it had end: see TakeRemovalExits.
  void RemoveCollider(ColliderId collider);
  bool IsValid(ColliderId collider) const;
  BodyId GetBody(ColliderId collider) const;
  const ColliderSettings& GetSettings(ColliderId collider) const;
  std::uint64_t GetUserData(ColliderId collider) const;

  // ---- Simulation ----
  /// One step of `dt` seconds (no sub-stepping). Afterwards TriggerEvents and ContactEvents describe it.
  void Step(float dt);
  /// Overlap changes of the last step, in a stable order: exits first, then enters.
  const std::vector<TriggerEvent>& TriggerEvents() const;
  /// Pairs of bodies that started touching in the last step, in the order Bullet found them.
  const std::vector<ContactEvent>& ContactEvents() const;
  /// The exits caused by removing colliders or bodies since the last call (trigger pairs that were
  /// overlapping when one side went away). Call it right after a removal to report them at once.
  std::vector<TriggerEvent> TakeRemovalExits();

  // ---- Queries ---- (a layer mask has bit l set for layer l)
  /// The closest hit along `direction` (normalised here) within `maxDistance` metres (infinity allowed).
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers) const;
  /// Rays from each of `origins` along one `direction`, each giving what Raycast gives for it (nullopt
  /// for a miss), found with one broadphase query over the box around them all: for a character's ground
  /// rays, which lie close together, that is one walk of the tree where each ray would make its own.
  void RaycastMany(std::span<const Vec3> origins, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                   QueryTriggerInteraction triggers, std::span<std::optional<RayHit>> hits) const;
  /// One hit per collider, nearest first.
  std::vector<RayHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                 QueryTriggerInteraction triggers) const;
  /// Colliders touching or inside the sphere, in creation order.
  std::vector<ColliderId> OverlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                        QueryTriggerInteraction triggers) const;
  /// Colliders touching or inside the box (`halfExtents` metres, turned by `rotation`), in creation order.
  std::vector<ColliderId> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask,
                                     QueryTriggerInteraction triggers) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
