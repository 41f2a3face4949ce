#pragma once
// A body the physics world moves. Its object's transform follows the body after every step, and
// moving the transform from code teleports the body. Fields are read at the next step (or at the next
// call below), so they can be set like plain values.

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Codec.h"

namespace engine {

class Rigidbody final : public Behaviour {
 public:
  float mass = 1;             ///< kilograms
  float drag = 0;             ///< linear damping per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Moved only by code (transform, MovePosition); pushes dynamic bodies, is not pushed.
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  /// m/s. Zero while the body is not in a world (disabled, inactive).
  Vec3 GetVelocity() const;
  void SetVelocity(Vec3 velocity);
  /// Degrees per second about the world axes.
  Vec3 GetAngularVelocity() const;
  void SetAngularVelocity(Vec3 degreesPerSecond);
  /// The body's pose (the transform's until the first step).
  Vec3 GetPosition() const;
  Quat GetRotation() const;
  /// Teleports body and transform.
  void SetPosition(Vec3 position);
  void SetRotation(Quat rotation);
  /// Kinematic bodies travel there during the next step (pushing what is in the way); dynamic ones teleport.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);
  /// See ForceMode. Ignored on kinematic bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// As AddForce with `force` given in the body's own axes.
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 private:
  friend class PhysicsSystem;
  int m_record = -1;
};

namespace reflect {

/// A number made of the constraint bits (116, say), one name, or a list of names.
template <>
struct Codec<RigidbodyConstraints> : PlainCopy<RigidbodyConstraints> {
  static std::string Expected() { return "rigid-body constraints (a number of constraint bits or a list of names)"; }
  static void Read(RigidbodyConstraints& out, const Json& j, LoadContext& ctx, const DataPath& path);
};

}  // namespace reflect
}  // namespace engine
