#pragma once
// Base of the on-screen controls of the touch-controls kit: interface components that turn the presses
// they take into named axes and buttons. A control reports only while it is active and enabled and the
// input rig above it (if any) is too; when it stops, it lets go of what it reported.

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"

namespace engine::reflect {
class Registry;
}

namespace engine {

class OnScreenControl : public Behaviour, public PointerHandler {
 public:
  /// Whether the control may report now.
  bool Reporting() const;
  /// Lets go: axes back to 0, buttons up. Does nothing when it reports nothing.
  virtual void ReleaseControl() = 0;

  void OnDisable() override { ReleaseControl(); }

  static void Register(reflect::Registry& r);

 protected:
  OnScreenControl() = default;
  static constexpr int kNoPointer = -1000;
  /// Pixels on the screen per canvas unit at this control.
  float ScreenScale() const;
};

}  // namespace engine
