#pragma once
// Queries and settings of the running game's physics. Queries look at the default world; a scene's
// local world is reached through its PhysicsScene. Layer masks have bit l set for layer l.

#include <limits>
#include <span>
#include <vector>

#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class Scene;

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 1 << 2;
  /// Every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// Closest hit along `direction` within `maxDistance` metres. Colliders created or moved this frame
  /// are seen; transforms moved by code since the last step are seen after SyncTransforms.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Rays from each of `origins` along one `direction`: `hits[i]` is what Raycast gives for ray i, with no
  /// collider for a miss. One query of the world serves them all, which is what a character's ground check
  /// wants.
  static void RaycastMany(std::span<const Vec3> origins, Vec3 direction, std::span<RaycastHit> hits,
                          float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Colliders touching or inside the sphere, in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Colliders touching or inside the box (half extents in metres), in the order they were enabled.
  static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation = math::Identity(),
                                           int layerMask = kAllLayers,
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  /// m/s², for every world; (0, −9.81, 0) at start.
  static Vec3 GetGravity();
  static void SetGravity(Vec3 gravity);
  /// Whether queries that follow the global setting see triggers (from the layer file at start).
  static bool GetQueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  /// Whether the fixed steps of the frame step the worlds. Off for the rest of the run once switched
  /// off, until switched on again; Simulate then steps by hand.
  static bool GetAutoSimulation();
  static void SetAutoSimulation(bool on);
  /// Steps the default world by `step` seconds now, with its callbacks.
  static void Simulate(float step);
  /// Makes bodies and colliders take transforms moved by code since the last step now.
  static void SyncTransforms();

  /// Whether colliders on these two layers pass through each other (every world).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  static PhysicsScene DefaultPhysicsScene() { return PhysicsScene{0}; }
  /// The world a scene's objects live in.
  static PhysicsScene GetPhysicsScene(const Scene& scene);
};

}  // namespace engine
