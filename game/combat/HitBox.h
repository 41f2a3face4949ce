#pragma once
// The volume a fighter strikes with. While open it tests, every physics step, which colliders lie in its
// box (or sphere) on the layers of `mask`, and hands its hit record to every damage receiver owning one
// of them except the fighter's own. It keeps no list of victims: one hit per swing comes from the
// receiver's recovery time.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "game/combat/ColliderState.h"
#include "game/combat/HitData.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class IDamageAble;

class HitBox final : public engine::Behaviour {
 public:
  /// Offset of the box centre in the component's own axes (x right, y up, z forward), metres.
  engine::Vec3 BoxPosition{0};
  /// Euler angles (degrees) of the box relative to the component.
  engine::Vec3 BoxRotation{0};
  /// Half-extents of the box, metres: the full box is twice this.
  engine::Vec3 BoxSize{0};
  engine::LayerMask mask;
  /// Test a sphere of Sphereradius around the component's own position instead of the box.
  bool useSphere = false;
  float Sphereradius = 0.5f;

  ColliderState _state = ColliderState::Closed;
  /// Delivered to every receiver hit; shared with the attack state that configured it.
  std::shared_ptr<HitData> hitData;
  float DefaulRadius = 0.5f;
  engine::Vec3 position{0};
  engine::Quat rotation{1, 0, 0, 0};
  engine::Vec3 size{0};

  /// Places the box, captures the radius and finds the fighter's own receiver. May be called again.
  void Initialized();
  void startCheckingCollision() { _state = ColliderState::Open; }
  void stopCheckingCollision() { _state = ColliderState::Closed; }
  /// Adds to the sphere radius (cumulative), metres.
  void SetRadius(float hitBoxradiusIncrement) { Sphereradius += hitBoxradiusIncrement; }
  void ResetRadius() { Sphereradius = DefaulRadius; }
  /// The fighter's own receiver found at initialisation, or nullptr (also once it is gone).
  IDamageAble* OwnHurtBox() const;

  void Start() override { Initialized(); }
  void FixedUpdate() override { HitBoxUpdate(); }

  static void Register(engine::reflect::Registry& r);

 private:
  void TrackHitBox();
  void HitBoxUpdate();

  // Held as a component reference so a destroyed receiver reads as none.
  engine::Ref<engine::Component> m_ownHurtBox;
};

}  // namespace Tavik
