#pragma once
// The lens a virtual camera asks the rendering camera for while it is live.

namespace engine {

namespace reflect {
class Registry;
}

struct LensSettings {
  float fieldOfView = 60;  ///< vertical, degrees; the rendering camera keeps it within 1..179

  static void Register(reflect::Registry& r);
};

}  // namespace engine
