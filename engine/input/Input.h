#pragma once
// What the player presses, as the game reads it: named axes and buttons of the touch-controls kit, the
// primary pointer, and keys. Devices (the window, on-screen controls) and the autoplay driver feed events
// between frames; the input system applies them at the start of the next frame, so a press is "down"
// exactly in the frame it arrives and "up" in the frame it is let go. Axes, buttons and keys fed during
// the start-of-frame input pass itself (on-screen controls answering this frame's touches) take effect in
// that same frame; pointer events always wait for the start of the next frame.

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

/// Pointer id of the mouse; touches use their finger number (0 and up).
inline constexpr int kMousePointerId = -1;

enum class PointerPhase { Down, Move, Up };

/// One pointer event as applied at the start of a frame, for the interface's event system.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Move;
  int pointerId = kMousePointerId;
  Vec2 position{0};  ///< pixels, origin bottom left
  /// The pointer behind GetMouseButton(0): mouse button 0, or the finger that went down while no other
  /// pointer was held.
  bool primary = false;
};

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
  /// Touches by finger number (>= 0). The first finger down while nothing else is held also drives the
  /// primary pointer, as mouse button 0 would.
  static void TouchDown(int finger, Vec2 position);
  static void TouchMove(int finger, Vec2 position);
  static void TouchUp(int finger, Vec2 position);

  /// The pointer events applied at the start of the current frame, in the order they were fed. Mouse
  /// buttons other than 0 are not in it.
  static const std::vector<PointerEvent>& PointerEvents();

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
  /// The input system of the current Runtime (made on first use). Make it before the frame loop runs:
  /// subsystems are not to be added from inside a frame's subsystem hooks.
  static InputSystem& Current();
  /// Forgets the input state with the Runtime that read it.
  ~InputSystem() override;
  void BeginFrame() override;
  /// Applies the axis, button and key events fed since BeginFrame as part of this frame (the axis
  /// smoothing of the frame is redone from its start value). Pointer events stay queued.
  void ApplyPending();
};

}  // namespace engine
