/*
 * Being enabled and being disabled bracket the cutscene: each switches the camera object first and
 * then fires its list, so the reactions find the cameras already switched.
 */
#include "game/story/IntroEvents.h"

#include "engine/reflect/Registry.h"

namespace Tavik {

void IntroEvents::OnEnable() {
  // An empty handle skips only the switching; the list still fires.
  if (engine::GameObject* cameras = Cameras.Get()) cameras->SetActive(true);
  OnTimelineStart.Invoke();
}

void IntroEvents::OnDisable() {
  if (engine::GameObject* cameras = Cameras.Get()) cameras->SetActive(false);
  OnTimelineEnd.Invoke();
}

void IntroEvents::Register(engine::reflect::Registry& r) {
  r.Component<IntroEvents>("Tavik::IntroEvents")
      .Field("Cameras", &IntroEvents::Cameras)
      .Field("OnTimelineStart", &IntroEvents::OnTimelineStart)
      .Field("OnTimelineEnd", &IntroEvents::OnTimelineEnd);
}

}  // namespace Tavik
