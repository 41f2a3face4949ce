#pragma once
// A point a character's look-at solver turns to while the character is near it: Look() aims the solver
// at the point, LookAway() gives back the target it had (the player's: where the camera looks). The
// solver's weight stays with whoever drives it (LookAtIKHandler for the player), so the head turns only
// when that allows. Usually called by the enter and exit lists of a trigger volume around the point.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ik/LookAtIK.h"

namespace engine::reflect {
class Registry;
}

class PointOfInterest final : public engine::Behaviour {
 public:
  /// Empty: the player's look-at solver.
  engine::Ref<engine::LookAtIK> Solver;
  /// Empty: this object.
  engine::Ref<engine::Transform> Point;

  void Look();
  void LookAway();

  static void Register(engine::reflect::Registry& r);

 private:
  engine::LookAtIK* FindSolver();

  engine::Ref<engine::Transform> m_previous;
  bool m_looking = false;
};
