/*
 * Translates SDL's keys, mouse pixels and finger events into the input kit's terms. The key and
 * position functions are pure; FingerNumbers alone keeps state, a list of the fingers now down
 * that Down adds to and Up removes from.
 */
#include "engine/render/SdlInput.h"

#include <algorithm>

namespace engine {

KeyCode KeyFromScancode(SDL_Scancode s) {
  // The ranges map by offset, so both enums must keep these keys consecutive and in the same
  // order. The digit 0 is left to the switch because SDL places it after 9.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // Android's back button
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_UP: return KeyCode::Up;
    case SDL_SCANCODE_DOWN: return KeyCode::Down;
    case SDL_SCANCODE_LEFT: return KeyCode::Left;
    case SDL_SCANCODE_RIGHT: return KeyCode::Right;
    default: return KeyCode::None;
  }
}

Vec2 WindowToScreen(int x, int y, Vec2 windowSize, Vec2 drawableSize) {
  // A window side of 0 gives scale 1 instead of a division by zero.
  const Vec2 scale(windowSize.x > 0 ? drawableSize.x / windowSize.x : 1, windowSize.y > 0 ? drawableSize.y / windowSize.y : 1);
  // The half moves to the pixel's centre before scaling and flipping: in a 100 x 100 window with a
  // 200 x 200 drawable, (0, 0) becomes (1, 199).
  return {(static_cast<float>(x) + 0.5f) * scale.x, drawableSize.y - (static_cast<float>(y) + 0.5f) * scale.y};
}

Vec2 FingerToScreen(float x, float y, Vec2 drawableSize) {
  return {math::Clamp01(x) * drawableSize.x, (1 - math::Clamp01(y)) * drawableSize.y};
}

int FingerNumbers::Down(SDL_FingerID id) {
  if (int n = Find(id); n >= 0) return n;
  // Counts up from 0 past the numbers in use: with 0 and 2 held, the new finger gets 1.
  int number = 0;
  while (std::any_of(m_fingers.begin(), m_fingers.end(), [&](const auto& f) { return f.second == number; })) ++number;
  m_fingers.emplace_back(id, number);
  return number;
}

int FingerNumbers::Find(SDL_FingerID id) const {
  for (const auto& f : m_fingers)
    if (f.first == id) return f.second;
  return -1;
}

int FingerNumbers::Up(SDL_FingerID id) {
  for (auto it = m_fingers.begin(); it != m_fingers.end(); ++it)
    if (it->first == id) {
      const int n = it->second;
      m_fingers.erase(it);
      return n;
    }
  return -1;
}

}  // namespace engine
