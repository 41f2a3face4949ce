/*
 * Runs a delay as a coroutine, started by Start or by Begin, then logs and fires an event list.
 */
#include "game/sample/SampleTimer.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace game {

void SampleTimer::Start() {
  if (startOnStart) Begin();
}

// Nothing stops an earlier wait: with a delay of 1, calls at 0 and 0.4 seconds elapse separately,
// at 1 and 1.4.
void SampleTimer::Begin() { StartCoroutine(Wait()); }

engine::Routine SampleTimer::Wait() {
  co_await engine::WaitForSeconds(delay);
  engine::Log::Info(message);
  onElapsed.Invoke();
}

void SampleTimer::Register(engine::reflect::Registry& r) {
  r.Component<SampleTimer>("SampleTimer")
      .Field("delay", &SampleTimer::delay)
      .Field("startOnStart", &SampleTimer::startOnStart)
      .Field("message", &SampleTimer::message)
      .Field("onElapsed", &SampleTimer::onElapsed)
      .Method("Begin", &SampleTimer::Begin);
}

}  // namespace game
