#pragma once
// The analytic two-bone limb solve (shoulder-elbow-hand, hip-knee-foot) used by the IK components.

#include "engine/core/Math.h"

namespace engine {

class Transform;

/// World rotations of a limb's bones after a solve.
struct LimbRotations {
  Quat upper, lower, end;
};

/// Turns `upper` and `lower` so that `end` reaches `goal`, or comes as near as the chain's length
/// allows. The joint bends on the side it bends to now; a straight chain bends towards `bendDirection`
/// (a world direction). Only rotations change; `end` keeps its rotation relative to `lower`. Returns the
/// bones' new world rotations.
LimbRotations SolveTwoBone(Transform& upper, Transform& lower, Transform& end, Vec3 goal, Vec3 bendDirection);

/// Sets `bone`'s world rotation, given the world rotation its parent has now (saves working it out).
void SetWorldRotation(Transform& bone, Quat rotation, const Transform* parent, Quat parentRotation);

}  // namespace engine
