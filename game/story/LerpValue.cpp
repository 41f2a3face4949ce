#include "game/story/LerpValue.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

template <class Solver>
engine::Routine LerpValue::Learping(engine::Ref<Solver> ik, float from, float to) {
  float timer = 0;
  // The last step sets `to` exactly (f is clamped to 1); the routine ends on the frame after it.
  while (timer < Duration) {
    timer += engine::Time::DeltaTime();
    const float f = engine::math::Clamp01(timer / Duration);
    if (Solver* solver = ik.Get()) solver->solver.SetIKPositionWeight(from + (to - from) * f);
    co_await engine::NextFrame();
  }
}

void LerpValue::Lerp(int start, int end) {
  StartCoroutine(Learping(IK, static_cast<float>(start), static_cast<float>(end)));
}

void LerpValue::Lerp(engine::LookAtIK* ik) { StartCoroutine(Learping(engine::Ref<engine::LookAtIK>(ik), 0, 1)); }

void LerpValue::Lerp(engine::FullBodyBipedIK* ik) {
  StartCoroutine(Learping(engine::Ref<engine::FullBodyBipedIK>(ik), 0, 1));
}

void LerpValue::Unlerp(engine::LookAtIK* ik) { StartCoroutine(Learping(engine::Ref<engine::LookAtIK>(ik), 1, 0)); }

void LerpValue::Unlerp(engine::FullBodyBipedIK* ik) {
  StartCoroutine(Learping(engine::Ref<engine::FullBodyBipedIK>(ik), 1, 0));
}

void LerpValue::Register(engine::reflect::Registry& r) {
  // Lerp(start, end) takes two arguments, more than an event list passes; code calls it. The others
  // share their names: the solver given in the call picks the one.
  using LookAt = engine::LookAtIK*;
  using FullBody = engine::FullBodyBipedIK*;
  r.Component<LerpValue>("LerpValue")
      .Field("IK", &LerpValue::IK)
      .Field("Duration", &LerpValue::Duration)
      .Method("Lerp", static_cast<void (LerpValue::*)(LookAt)>(&LerpValue::Lerp))
      .Method("Lerp", static_cast<void (LerpValue::*)(FullBody)>(&LerpValue::Lerp))
      .Method("Unlerp", static_cast<void (LerpValue::*)(LookAt)>(&LerpValue::Unlerp))
      .Method("Unlerp", static_cast<void (LerpValue::*)(FullBody)>(&LerpValue::Unlerp));
}
