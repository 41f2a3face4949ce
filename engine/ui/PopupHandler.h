#pragma once
// A component that, while it has a popup open (EventSystem::OpenPopup), takes every tap on the screen.

#include "engine/core/Math.h"

namespace engine {

class PopupHandler {
 public:
  virtual ~PopupHandler() = default;
  /// A pointer went down and up while the popup was open; `screenPoint` is where it went up.
  virtual void OnPopupTap(Vec2 screenPoint) = 0;
};

}  // namespace engine
