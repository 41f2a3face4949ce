#pragma once
// What the player presses, as the game reads it: named axes and buttons of the touch-controls kit, the
// primary pointer, and keys. Devices (the window, on-screen controls) and the autoplay driver feed events
// between frames; the input system applies them at the start of the next frame, so a press is "down"
// exactly in the frame it arrives and "up" in the frame it is let go.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"

namespace engine {

class GameObject;

enum class KeyCode {
  None, Space, Return, Escape, Tab, Backspace, LeftShift, LeftControl,
  Up, Down, Left, Right,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

/// "Space", "A", "F11", "Up" ... to a key; KeyCode::None when unknown.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

class Input {
 public:
  // Reading (game code).
  /// Smoothed value of a named axis in [-1, 1]; 0 for an axis never fed.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Primary pointer (mouse button 0 or the first finger).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Pixels, origin bottom left.
  static Vec2 MousePosition();

  // Feeding (devices, on-screen controls, autoplay). Applied at the start of the next frame.
  static void SetAxis(std::string_view name, float value);
  static void PressButton(std::string_view name);
  static void ReleaseButton(std::string_view name);
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  static void PointerDown(Vec2 position, int button = 0);
  static void PointerMove(Vec2 position);
  static void PointerUp(Vec2 position, int button = 0);

  /// Names of the axes and buttons the game knows (for checking autoplay scripts). Modules add theirs.
  static void DeclareAxis(std::string name);
  static void DeclareButton(std::string name);
  static bool IsDeclaredAxis(std::string_view name);
  static bool IsDeclaredButton(std::string_view name);

  /// Smoothing of GetAxis towards the raw value, in units per second (0: GetAxis equals the raw value).
  static void SetAxisSensitivity(std::string_view name, float unitsPerSecond);

  /// Forgets every value and pending event (new Runtime, tests).
  static void Reset();
};

/// Applies the fed events at the start of each frame and advances axis smoothing.
class InputSystem final : public Subsystem {
 public:
  /// The input system of the current Runtime (made on first use).
  static InputSystem& Current();
  void BeginFrame() override;
};

}  // namespace engine
