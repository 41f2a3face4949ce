#pragma once
// One input-driven value of a camera (the free-look camera's heading and its height between orbits).
// Each update the input value moves the value by at most `maxSpeed` per second; with an input axis
// name the camera reads that axis of the input itself, otherwise code feeds `inputAxisValue`.

#include <string>

namespace engine {

namespace reflect {
class Registry;
}

struct CameraAxis {
  float value = 0;
  /// Change of `value` per second at full input (input value 1).
  float maxSpeed = 300;
  /// Named axis read (smoothed) every update; empty: `inputAxisValue` is left to code.
  std::string inputAxisName;
  /// -1..1 in use; what the last update read, or what code set.
  float inputAxisValue = 0;
  bool invertInput = false;

  /// Reads the named axis (if any) and moves `value` by `dt` seconds of input.
  void Update(float dt);

  static void Register(reflect::Registry& r);
};

}  // namespace engine
