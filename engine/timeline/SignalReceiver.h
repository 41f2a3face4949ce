#pragma once
// What a timeline's markers do in the scene: each reaction is an event list fired when a marker with its
// signal name is played over on a track bound to this object (or, for an unbound track, on the
// director's own object).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/EventList.h"

namespace engine {

namespace reflect {
class Registry;
}

struct SignalReaction {
  std::string signal;
  reflect::EventList reaction;
  static void Register(reflect::Registry& r);
};

class SignalReceiver final : public Behaviour {
 public:
  std::vector<SignalReaction> events;

  /// Fires every reaction to `signal`, in order; false when there is none. Ignored while disabled.
  bool Receive(std::string_view signal);

  /// The receiver of `object` (itself, a component's object's, or an object's), or nullptr.
  static SignalReceiver* Of(Object* object);

  static void Register(reflect::Registry& r);
};

}  // namespace engine
