/*
 * Finds the receiver that belongs to a bound object and fires those of its reactions whose signal
 * name matches exactly.
 */
#include "engine/timeline/SignalReceiver.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

namespace engine {

bool SignalReceiver::Receive(std::string_view signal) {
  if (!IsActiveAndEnabled()) return false;
  bool received = false;
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].signal == signal) {
      events[i].reaction.Invoke();
      received = true;
    }
  // True once a single entry has matched; several entries may share a signal, and each of them
  // fires.
  return received;
}

SignalReceiver* SignalReceiver::Of(Object* object) {
  // Tested before the Component case, so that a receiver passed in is returned itself rather than
  // looked up again through its object.
  if (auto* receiver = dynamic_cast<SignalReceiver*>(object)) return receiver;
  if (auto* component = dynamic_cast<Component*>(object)) return component->GetGameObject()->GetComponent<SignalReceiver>();
  if (auto* go = dynamic_cast<GameObject*>(object)) return go->GetComponent<SignalReceiver>();
  return nullptr;
}

void SignalReaction::Register(reflect::Registry& r) {
  r.Record<SignalReaction>("engine::SignalReaction")
      .Field("signal", &SignalReaction::signal)
      .Field("reaction", &SignalReaction::reaction);
}

void SignalReceiver::Register(reflect::Registry& r) {
  r.Component<SignalReceiver>("engine::SignalReceiver").Field("events", &SignalReceiver::events);
}

}  // namespace engine
