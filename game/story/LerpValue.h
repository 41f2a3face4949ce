#pragma once
// Fades the overall weight of an inverse-kinematics solver (look-at or full-body) from one value to
// another over `Duration` seconds, a step every frame, the first step at once. Scene event lists call the
// starters with the solver to fade; Lerp(start, end) fades the component's own look-at solver.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/LookAtIK.h"

namespace engine::reflect {
class Registry;
}

class LerpValue final : public engine::Behaviour {
 public:
  engine::Ref<engine::LookAtIK> IK;
  float Duration = 0.5f;  ///< seconds of every fade

  void Lerp(int start, int end);
  void Lerp(engine::LookAtIK* IK);
  void Lerp(engine::FullBodyBipedIK* IK);
  void Unlerp(engine::LookAtIK* IK);
  void Unlerp(engine::FullBodyBipedIK* IK);

  static void Register(engine::reflect::Registry& r);

 private:
  template <class Solver>
  engine::Routine Learping(engine::Ref<Solver> ik, float from, float to);
};
