/*
 * Passes one registry to each IK type's Register in turn; IKSolverLookAt goes before LookAtIK,
 * which has a field of that type.
 */
#include "engine/ik/IkTypes.h"

#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/ik/IKEffector.h"
#include "engine/ik/IKSolverFullBodyBiped.h"
#include "engine/ik/IKSolverLookAt.h"
#include "engine/ik/LookAtIK.h"

namespace engine {

void RegisterIkTypes(reflect::Registry& registry) {
  IKEffector::Register(registry);
  IKSolverLookAt::Register(registry);
  IKSolverFullBodyBiped::Register(registry);
  LookAtIK::Register(registry);
  FullBodyBipedIK::Register(registry);
  HandPoser::Register(registry);
  GrounderFBBIK::Register(registry);
}

}  // namespace engine
