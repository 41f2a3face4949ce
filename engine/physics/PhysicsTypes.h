#pragma once
// Plain data shared by the physics world and the components on top of it: ids, enums, settings and the
// records that queries and steps hand back. Metres, seconds, degrees throughout.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

struct TriangleMesh;

/// A body inside one PhysicsWorld: a slot and a generation. Generation 0 names nothing; an id whose body
/// was destroyed stays invalid even when the slot is reused.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const BodyId&) const = default;
};

/// A collider inside one PhysicsWorld; same rules as BodyId.
struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  bool operator==(const ColliderId&) const = default;
};

inline constexpr int kLayerCount = 32;
/// Bit l of entry k: layers k and l collide. Kept symmetric.
using LayerCollisionMatrix = std::array<std::uint32_t, kLayerCount>;

enum class BodyType { Static, Kinematic, Dynamic };

/// How AddForce reads its vector: a force (newtons) or an acceleration (m/s²) acting over the next step,
/// or an impulse (N·s) or a velocity change (m/s) applied at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Whether a query sees trigger colliders: as the world's global setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

enum class ShapeType { Box, Sphere, Capsule, Mesh };

/// Axes a body may not move along or turn about. The values are fixed (scene data stores them as numbers).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
/// True if any of `bits` is set in `c`.
constexpr bool HasAny(RigidbodyConstraints c, RigidbodyConstraints bits) {
  return (static_cast<int>(c) & static_cast<int>(bits)) != 0;
}

struct BodySettings {
  BodyType type = BodyType::Dynamic;
  Vec3 position{0};
  Quat rotation = math::Identity();
  float mass = 1;          ///< kilograms; dynamic bodies only
  float drag = 0;          ///< linear damping per second (velocity loses drag × dt of itself each step)
  float angularDrag = 0.05f;
  bool useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  std::uint64_t userData = 0;
};

/// A shape in final world units (scale already applied), except meshes, which are scaled by `meshScale`.
struct ShapeSettings {
  ShapeType type = ShapeType::Box;
  Vec3 halfExtents{0.5f};  ///< box
  float radius = 0.5f;     ///< sphere, capsule
  float height = 2;        ///< capsule, end to end (caps included)
  int axis = 1;            ///< capsule: 0 x, 1 y, 2 z
  std::shared_ptr<const TriangleMesh> mesh;
  Vec3 meshScale{1};
  /// Use the convex hull of the mesh. Meshes on dynamic bodies always use their hull.
  bool convex = false;
  bool operator==(const ShapeSettings&) const = default;
};

struct ColliderSettings {
  ShapeSettings shape;
  Vec3 localPosition{0};                  ///< shape centre relative to the body
  Quat localRotation = math::Identity();  ///< relative to the body
  int layer = 0;                          ///< 0..31
  bool isTrigger = false;
  std::uint64_t userData = 0;
  bool operator==(const ColliderSettings&) const = default;
};

struct RayHit {
  ColliderId collider;
  BodyId body;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;  ///< metres from the ray's origin
};

/// A trigger collider and another collider started or stopped overlapping.
struct TriggerEvent {
  ColliderId a;  ///< the one with the lower slot
  ColliderId b;
  bool enter = true;
  std::uint64_t userA = 0;  ///< the colliders' user data (still known when one was just removed)
  std::uint64_t userB = 0;
};

struct ContactPointData {
  Vec3 point{0};
  Vec3 normal{0};  ///< from body B towards body A
  float separation = 0;
  ColliderId colliderA;
  ColliderId colliderB;
};

/// Two bodies touched in this step after not touching (or after the start).
struct ContactEvent {
  BodyId bodyA;
  BodyId bodyB;
  ColliderId colliderA;
  ColliderId colliderB;
  Vec3 velocityA{0};  ///< linear velocities just before the step's solver ran
  Vec3 velocityB{0};
  Vec3 impulse{0};    ///< total impulse applied to A during the step
  int pointCount = 0;
  std::array<ContactPointData, 4> points{};
};

}  // namespace engine
