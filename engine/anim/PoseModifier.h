#pragma once
// A behaviour that changes a character's pose after the animators have written it: the IK solvers.
// While enabled and active it is called once per frame in the animation pass, after every Animator,
// in the order of its `order` (lower first) and then in the order modifiers were enabled.

#include "engine/core/Behaviour.h"

namespace engine {

namespace reflect {
class Registry;
}

class PoseModifier : public Behaviour {
 public:
  /// `dt`: the frame's scaled time in seconds.
  virtual void ModifyPose(float dt) = 0;
  int Order() const { return m_order; }

  /// Subclasses that override these call them too: they put the modifier on and off the pass.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit PoseModifier(int order) : m_order(order) {}

 private:
  int m_order;
};

}  // namespace engine
