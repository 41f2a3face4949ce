/*
 * Forwards the game-facing queries and settings to the current PhysicsSystem. The static queries
 * and Simulate pass slot 0, the default world, while PhysicsScene passes its own slot after
 * checking that the world still exists. Settings such as gravity and the collision matrix belong
 * to the system and reach all its worlds. PhysicsSystem::Current() creates the system if the
 * runtime has none yet, so whichever call comes first may do that.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return PhysicsSystem::Current().Raycast(0, origin, direction, maxDistance, layerMask, triggers, &hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // Null hit: only the yes or no is wanted.
  return PhysicsSystem::Current().Raycast(0, origin, direction, maxDistance, layerMask, triggers, nullptr);
}

void Physics::RaycastMany(std::span<const Vec3> origins, Vec3 direction, std::span<RaycastHit> hits,
                          float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsSystem::Current().RaycastMany(0, origins, direction, maxDistance, layerMask, triggers, hits);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return PhysicsSystem::Current().RaycastAll(0, origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  return PhysicsSystem::Current().OverlapSphere(0, center, radius, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  return PhysicsSystem::Current().OverlapBox(0, center, halfExtents, orientation, layerMask, triggers);
}

Vec3 Physics::GetGravity() { return PhysicsSystem::Current().Gravity(); }
void Physics::SetGravity(Vec3 gravity) { PhysicsSystem::Current().SetGravity(gravity); }
bool Physics::GetQueriesHitTriggers() { return PhysicsSystem::Current().QueriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsSystem::Current().SetQueriesHitTriggers(hit); }
bool Physics::GetAutoSimulation() { return PhysicsSystem::Current().AutoSimulation(); }
void Physics::SetAutoSimulation(bool on) { PhysicsSystem::Current().SetAutoSimulation(on); }
void Physics::Simulate(float step) { PhysicsSystem::Current().Simulate(0, step); }
void Physics::SyncTransforms() { PhysicsSystem::Current().SyncTransforms(); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Layers outside 0 to 31 are ignored; they would index past the matrix and shift by an invalid
  // amount.
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
  PhysicsSystem& physics = PhysicsSystem::Current();
  // Edits a copy and hands it back through SetCollisionMatrix, because that call is what passes
  // the matrix on to the worlds.
  LayerCollisionMatrix m = physics.CollisionMatrix();
  const std::uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  if (ignore) {
    // Both halves change, so the pair reads the same from either side: ignoring 2 and 5 clears bit
    // 5 in row 2 and bit 2 in row 5.
    m[layerA] &= ~bitB;
    m[layerB] &= ~bitA;
  } else {
    m[layerA] |= bitB;
    m[layerB] |= bitA;
  }
  physics.SetCollisionMatrix(m);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  // One row is enough, as IgnoreLayerCollision and the layer file write both.
  return (PhysicsSystem::Current().CollisionMatrix()[layerA] & (1u << layerB)) == 0;
}

PhysicsScene Physics::GetPhysicsScene(const Scene& scene) { return PhysicsScene{scene.PhysicsWorld()}; }

// The slot is looked up on each call, as the world may have been erased since the handle was made.
bool PhysicsScene::IsValid() const { return slot >= 0 && PhysicsSystem::Current().World(slot) != nullptr; }

// Also false when the world is already being stepped and this comes from one of its callbacks.
bool PhysicsScene::Simulate(float step) const { return IsValid() && PhysicsSystem::Current().Simulate(slot, step); }

bool PhysicsScene::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
  return IsValid() && PhysicsSystem::Current().Raycast(slot, origin, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<Collider*> PhysicsScene::OverlapSphere(Vec3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) const {
  if (!IsValid()) return {};
  return PhysicsSystem::Current().OverlapSphere(slot, center, radius, layerMask, triggers);
}

}  // namespace engine
