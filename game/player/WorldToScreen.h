#pragma once
// An interface element on a screen-space canvas that sits over a world object: each frame its position
// becomes the screen pixel of the object seen through the main camera (z 0). The projection's depth is
// dropped, so an object behind the camera still places the label (mirrored) rather than hiding it.
// Without a main camera or an object the element stays where it is.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine::reflect {
class Registry;
}

class WorldToScreen final : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> ObjectToFollow;

  void Update() override;

  static void Register(engine::reflect::Registry& r);
};
