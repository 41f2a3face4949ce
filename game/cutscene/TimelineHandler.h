#pragma once
// On the root of a character that cutscenes animate: hands the character to the cutscene and back. In a
// cutscene its animator loses its controller (so the cutscene's pose stands), its foot grounding is
// off and its animated body (`m_Character`, a child) is detached, the root following the body after
// every frame; afterwards the controller and grounding come back and the body is put back under the root
// at its first place, with no offset and no turn of its own.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/scene/AssetRef.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {
class TimelineManager;
}

class TimelineHandler final : public engine::Behaviour {
 public:
  /// The animated body, normally a child of this object.
  engine::Ref<engine::Animator> m_Character;
  /// The controller saved by Init, given back after a cutscene.
  engine::AssetRef<engine::AnimatorController> AnimatorController;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::GrounderFBBIK> m_Grounder;
  engine::Ref<Tavik::TimelineManager> m_TimelineManager;
  bool isInit = false;

  void Init();
  /// Into (true) or out of a cutscene.
  void IsTimeLine(bool timeline);

  void LateUpdate() override;

  static void Register(engine::reflect::Registry& r);
};
