/*
 * Passes velocity, force, pose and sleep calls on a component to its body in a PhysicsWorld. World
 * and id are not cached here: such a call asks PhysicsSystem to Locate the body, and when that
 * fails getters fall back to zero, false or the transform's pose. Enabling adds the component to
 * the system and disabling removes it. The codec turns JSON into constraint flags, and Register
 * exposes fields and some methods by name.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Registry.h"

namespace engine {

void Rigidbody::OnEnable() { PhysicsSystem::Current().Add(*this); }
void Rigidbody::OnDisable() { PhysicsSystem::Current().Remove(*this); }

// `w` and `id` start uninitialised and may be read only once Locate has returned true, hence the
// conditional around every use.
Vec3 Rigidbody::GetVelocity() const {
  PhysicsWorld* w;
  BodyId id;
  return PhysicsSystem::Current().Locate(*this, w, id) ? w->GetVelocity(id) : Vec3(0);
}

// The value is not kept on the component, so a velocity set while no body is found is dropped.
void Rigidbody::SetVelocity(Vec3 velocity) {
  PhysicsWorld* w;
  BodyId id;
  if (PhysicsSystem::Current().Locate(*this, w, id)) w->SetVelocity(id, velocity);
}

Vec3 Rigidbody::GetAngularVelocity() const {
  PhysicsWorld* w;
  BodyId id;
  return PhysicsSystem::Current().Locate(*this, w, id) ? w->GetAngularVelocity(id) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
  PhysicsWorld* w;
  BodyId id;
  if (PhysicsSystem::Current().Locate(*this, w, id)) w->SetAngularVelocity(id, degreesPerSecond);
}

Vec3 Rigidbody::GetPosition() const {
  PhysicsWorld* w;
  BodyId id;
  return PhysicsSystem::Current().Locate(*this, w, id) ? w->GetPosition(id) : GetTransform()->GetPosition();
}

Quat Rigidbody::GetRotation() const {
  PhysicsWorld* w;
  BodyId id;
  return PhysicsSystem::Current().Locate(*this, w, id) ? w->GetRotation(id) : GetTransform()->GetRotation();
}

// The transform is written first because TakeTransform receives only the component, not the new
// position. With a negative m_record just the transform changes, so this works without a body,
// unlike SetVelocity.
void Rigidbody::SetPosition(Vec3 position) {
  GetTransform()->SetPosition(position);
  if (m_record >= 0) PhysicsSystem::Current().TakeTransform(*this);
}

void Rigidbody::SetRotation(Quat rotation) {
  GetTransform()->SetRotation(rotation);
  if (m_record >= 0) PhysicsSystem::Current().TakeTransform(*this);
}

// Does nothing without a body, not even to the transform. A kinematic body travels during the next
// step; any other is teleported at once.
void Rigidbody::MovePosition(Vec3 position) {
  PhysicsWorld* w;
  BodyId id;
  if (!PhysicsSystem::Current().Locate(*this, w, id)) return;
  // MoveKinematic takes a whole pose, so the body's current rotation is passed along to leave it
  // unturned.
  if (isKinematic)
    w->MoveKinematic(id, position, w->GetRotation(id));
  else
    SetPosition(position);
}

void Rigidbody::MoveRotation(Quat rotation) {
  PhysicsWorld* w;
  BodyId id;
  if (!PhysicsSystem::Current().Locate(*this, w, id)) return;
  if (isKinematic)
    w->MoveKinematic(id, w->GetPosition(id), rotation);
  else
    SetRotation(rotation);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  PhysicsWorld* w;
  BodyId id;
  if (PhysicsSystem::Current().Locate(*this, w, id)) w->AddForce(id, force, mode);
}

// Turns the force from the body's axes to world axes using its rotation at the time of the call:
// with a 90° turn about y, (0, 0, 10) is applied as (10, 0, 0).
void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
  PhysicsWorld* w;
  BodyId id;
  if (PhysicsSystem::Current().Locate(*this, w, id)) w->AddForce(id, w->GetRotation(id) * force, mode);
}

bool Rigidbody::IsSleeping() const {
  PhysicsWorld* w;
  BodyId id;
  return PhysicsSystem::Current().Locate(*this, w, id) && w->IsSleeping(id);
}

void Rigidbody::WakeUp() {
  PhysicsWorld* w;
  BodyId id;
  if (PhysicsSystem::Current().Locate(*this, w, id)) w->WakeUp(id);
}

void Rigidbody::Sleep() {
  PhysicsWorld* w;
  BodyId id;
  if (PhysicsSystem::Current().Locate(*this, w, id)) w->Sleep(id);
}

namespace reflect {

namespace {

struct ConstraintName {
  const char* name;
  RigidbodyConstraints value;
};

constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Matches the whole name, case included, and leaves `out` untouched on failure. The type test must
// come first, as get_ref throws on a non-string.
bool ConstraintByName(const Json& j, RigidbodyConstraints& out) {
  if (!j.is_string()) return false;
  for (const ConstraintName& n : kConstraintNames)
    if (j.get_ref<const std::string&>() == n.name) {
      out = n.value;
      return true;
    }
  return false;
}

}  // namespace

// Accepts an integer, one name or an array of names. On any error `out` keeps its earlier value.
void Codec<RigidbodyConstraints>::Read(RigidbodyConstraints& out, const Json& j, LoadContext& ctx,
                                       const DataPath& path) {
  if (j.is_number_integer()) {
    const long long v = j.get<long long>();
    // Rejects bits outside FreezeAll: 10 (2 + 8) passes, 1 and 128 do not, and 0 means no
    // constraints.
    if (v >= 0 && (v & ~static_cast<long long>(RigidbodyConstraints::FreezeAll)) == 0) {
      out = static_cast<RigidbodyConstraints>(v);
      return;
    }
    ctx.Error(path, "constraint bits must be a sum of 2, 4, 8 (position x, y, z) and 16, 32, 64 (rotation), got " +
                        j.dump());
    return;
  }
  RigidbodyConstraints single;
  if (ConstraintByName(j, single)) {
    out = single;
    return;
  }
  // Names are OR-ed, so duplicates are harmless and an empty array gives None. ["FreezePositionX",
  // "FreezeRotationY"] gives 2 | 32 = 34. Numbers inside the array are refused.
  if (j.is_array()) {
    RigidbodyConstraints sum = RigidbodyConstraints::None;
    // A bad entry doesn't end the loop, so each one is reported at its own index, and no partial
    // sum is stored.
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      RigidbodyConstraints one;
      if (ConstraintByName(j[i], one)) {
        sum = sum | one;
      } else {
        ctx.Error(path.Index(i), "unknown constraint " + j[i].dump());
        ok = false;
      }
    }
    if (ok) out = sum;
    return;
  }
  // Unknown single names end up here too, as do fractional numbers, objects and null.
  ExpectedError(ctx, path, Expected(), j);
}

}  // namespace reflect

void Rigidbody::Register(reflect::Registry& r) {
  r.Component<Rigidbody>("engine::Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Method("SetVelocity", &Rigidbody::SetVelocity)
      .Method("SetAngularVelocity", &Rigidbody::SetAngularVelocity)
      .Method("SetPosition", &Rigidbody::SetPosition)
      .Method("MovePosition", &Rigidbody::MovePosition)
      .Method("WakeUp", &Rigidbody::WakeUp)
      .Method("Sleep", &Rigidbody::Sleep);
}

}  // namespace engine
