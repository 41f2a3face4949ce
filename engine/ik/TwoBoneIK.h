#pragma once
// The analytic two-bone limb solve (shoulder-elbow-hand, hip-knee-foot) used by the IK components.

#include "engine/core/Math.h"

namespace engine {

class Transform;

/// Turns `upper` and `lower` so that `end` reaches `goal`, or comes as near as the chain's length
/// allows. The joint bends on the side it bends to now; a straight chain bends towards `bendDirection`
/// (a world direction). Only rotations change; `end` keeps its world rotation relative to `lower`.
void SolveTwoBone(Transform& upper, Transform& lower, Transform& end, Vec3 goal, Vec3 bendDirection);

}  // namespace engine
