/*
 * Enters the fight types in the reflection registry under the names that data uses. One function
 * makes sure the force mode enum exists and then runs through the types' own static Register
 * functions. A new type of this subsystem needs its own line in that list, since nothing here
 * finds types by itself.
 */
#include "game/combat/CombatTypes.h"

#include <typeindex>

#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Registry.h"

#include "game/combat/m_AnimatorExitBool.h"
#include "game/combat/m_AnimatorSetBool.h"
#include "game/combat/m_Animator_Force.h"
#include "game/combat/testingAnimator.h"
#include "game/combat/Attack.h"
#include "game/combat/CharacterHealth.h"
#include "game/combat/CombatMechanics.h"
#include "game/combat/HitBox.h"
#include "game/combat/HitData.h"
#include "game/combat/AIController.h"
#include "game/combat/AnimatorRotateToTarget.h"
#include "game/combat/Eyesight.h"

namespace game {

// The enum is added only if its C++ type is not yet known, but the calls below it are
// unconditional, so a second run would register those types again.
void RegisterCombatTypes(engine::reflect::Registry& r) {
  // The physics module does not name its force modes for data; the force behaviours need them.
  if (!r.Find(std::type_index(typeid(engine::ForceMode))))
    r.Enum<engine::ForceMode>("ForceMode")
        .Value("Force", engine::ForceMode::Force)
        .Value("Acceleration", engine::ForceMode::Acceleration)
        .Value("Impulse", engine::ForceMode::Impulse)
        .Value("VelocityChange", engine::ForceMode::VelocityChange);
  // HitBox::Register also enters the ColliderState enum, which is why that has no line here.
  Tavik::HitData::Register(r);
  Tavik::HitBox::Register(r);
  Tavik::CharacterHealth::Register(r);
  Tavik::CombatMechanics::Register(r);
  Tavik::Attack::Register(r);
  Tavik::m_Animator_Force::Register(r);
  Tavik::m_AnimatorSetBool::Register(r);
  Tavik::m_AnimatorExitBool::Register(r);
  Tavik::testingAnimator::Register(r);
  Tavik::AIController::Register(r);
  Tavik::AnimatorRotateToTarget::Register(r);
  Eyesight::Register(r);
}

}  // namespace game
