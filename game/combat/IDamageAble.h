#pragma once
// A damage receiver: a component that takes hits. Hit boxes find it on the struck collider's object or
// on one of its ancestors.

namespace Tavik {

struct HitData;

class IDamageAble {
 public:
  virtual ~IDamageAble() = default;
  /// Applies one hit. `Data` stays owned by the attacker; read it during the call.
  virtual void Damage(const HitData& Data) = 0;
};

}  // namespace Tavik
