#include "game/cutscene/TimelineHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "game/cutscene/TimelineManager.h"
#include "game/frame/TavikMethods.h"

void TimelineHandler::Init() {
  m_Animator = GetGameObject()->GetComponent<engine::Animator>();
  if (engine::Animator* animator = m_Animator.Get()) AnimatorController = animator->controller;
  m_Grounder = GetGameObject()->GetComponent<engine::GrounderFBBIK>();
  m_TimelineManager = Tavik::TimelineManager::Instance();
  isInit = true;
}

void TimelineHandler::IsTimeLine(bool timeline) {
  if (!isInit) Init();
  if (engine::Animator* animator = m_Animator.Get())
    animator->controller = timeline ? engine::AssetRef<engine::AnimatorController>() : AnimatorController;
  if (auto* grounder = GetGameObject()->GetComponentInChildren<engine::GrounderFBBIK>(true)) grounder->SetEnabled(!timeline);
  engine::Animator* body = m_Character.Get();
  if (!body) return;
  engine::Transform* bodyTransform = body->GetTransform();
  if (timeline && bodyTransform->GetParent()) {
    bodyTransform->SetParent(nullptr, true);
    return;
  }
  // Switched off while the body moves back in, so that everything on the character takes it up afresh.
  GetGameObject()->SetActive(false);
  bodyTransform->SetParent(GetTransform(), true);
  bodyTransform->SetAsFirstSibling();
  GetGameObject()->SetActive(true);
}

void TimelineHandler::LateUpdate() {
  engine::Animator* body = isInit ? m_Character.Get() : nullptr;
  if (!body) return;
  engine::Transform* bodyTransform = body->GetTransform();
  const Tavik::TimelineManager* manager = m_TimelineManager.Get();
  const bool playing = manager && manager->IsTimelinePlaying;
  const bool attached = bodyTransform->GetParent() == GetTransform();
  // Only a detached body leads: aligning the root to a body it carries would feed back on itself (a
  // character another cutscene handed back keeps its body during this one).
  if (playing && !attached) Tavik::TavikMethods::Align(*GetTransform(), *bodyTransform);
  if (attached && !playing) {
    bodyTransform->SetLocalPosition(engine::Vec3(0));
    engine::Quat q = bodyTransform->GetLocalRotation();
    q.y = 0;
    bodyTransform->SetLocalRotation(glm::normalize(q));
  }
}

void TimelineHandler::Register(engine::reflect::Registry& r) {
  r.Component<TimelineHandler>("TimelineHandler")
      .Field("m_Character", &TimelineHandler::m_Character)
      .Method("Init", &TimelineHandler::Init)
      .Method("IsTimeLine", &TimelineHandler::IsTimeLine);
}
