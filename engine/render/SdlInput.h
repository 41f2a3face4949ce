#pragma once
// Turns SDL's events into the input kit's: keys by their place on the keyboard (so WASD stays WASD on
// any layout), mouse and finger positions in screen pixels with the origin at the bottom left, and SDL's
// finger ids as small finger numbers. Private to engine/render; pure translation, no SDL state.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

/// The key at `scancode`, or KeyCode::None for keys the game has no name for.
KeyCode KeyFromScancode(SDL_Scancode scancode);

/// Window coordinates (pixels from the top left, as SDL reports the mouse) to screen pixels (origin
/// bottom left) of a drawable that may be larger than the window (high-density displays). Pixel centres.
Vec2 WindowToScreen(int x, int y, Vec2 windowSize, Vec2 drawableSize);
/// SDL's normalised finger position (0..1 from the top left) to screen pixels.
Vec2 FingerToScreen(float x, float y, Vec2 drawableSize);

/// Gives each finger on the screen the lowest number not held by another finger.
class FingerNumbers {
 public:
  /// The number of a finger going down (a finger already down keeps its number).
  int Down(SDL_FingerID id);
  /// The number of a finger that is down, or -1.
  int Find(SDL_FingerID id) const;
  /// Frees the finger's number; returns it, or -1 for a finger that was not down.
  int Up(SDL_FingerID id);
  /// Every finger down, with their numbers (for letting go of them all).
  const std::vector<std::pair<SDL_FingerID, int>>& Held() const { return m_fingers; }
  void Clear() { m_fingers.clear(); }

 private:
  std::vector<std::pair<SDL_FingerID, int>> m_fingers;
};

}  // namespace engine
