#pragma once
// Runs the animation pass of the frame: every enabled Animator in the order it was enabled (states,
// behaviours, pose, root motion, events), then the pose modifiers (IK) by their order.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Animator;
class PoseModifier;

class AnimSystem final : public Subsystem {
 public:
  /// The animation of the current Runtime, made on first use.
  static AnimSystem& Current();
  static AnimSystem* CurrentOrNull();

  void Add(const Animator& animator);
  void Remove(const Animator& animator);
  void Add(const PoseModifier& modifier);
  void Remove(const PoseModifier& modifier);

  void AnimationPass(float dt) override;

 private:
  struct ModifierEntry {
    ObjectId id;
    int order;
  };
  std::vector<ObjectId> m_animators;
  std::vector<ModifierEntry> m_modifiers;  ///< sorted by order, stable
  std::vector<ObjectId> m_walk;            ///< reused snapshot
};

}  // namespace engine
