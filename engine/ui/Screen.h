#pragma once
// The size of the screen the interface is laid out for, in pixels. The window sets it when it opens and
// when it is resized; headless runs keep the default 1280 x 720.

#include "engine/core/Math.h"

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int Width();
  static int Height();
  /// Width and height as a vector of pixels.
  static Vec2 Size();
  /// Sizes below 1 pixel are raised to 1 (a minimised window must not divide the layout by zero).
  static void SetSize(int width, int height);
};

}  // namespace engine
