#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/frame/MinMax.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

/// A state behaviour that pushes the body of the animator's object, without attacking, while the
/// state's normalised time is inside `Range` (both ends open).
class m_Animator_Force final : public engine::StateMachineBehaviour {
 public:
  MinMax Range{0, 1};
  engine::ForceMode m_ForceMode = engine::ForceMode::Force;
  /// The force, in the body's own axes.
  engine::Vec3 Direction{0};
  engine::Ref<engine::Rigidbody> m_Rigidbody;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

  static void Register(engine::reflect::Registry& r);
};

}  // namespace Tavik
