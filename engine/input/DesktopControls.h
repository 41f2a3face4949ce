#pragma once
// Keyboard and mouse as the touch-controls kit, for playing on a desktop: WASD or the arrow keys write
// "Horizontal" and "Vertical", bound keys press named buttons, and dragging the mouse writes "Mouse X" and
// "Mouse Y" (a right-button drag anywhere, or a left-button drag whose press neither the interface nor a
// world object took). Values are written when they change, so the on-screen controls keep working beside
// it. Silent, with everything let go, while the input rigs are off (InputRig::AllowsDesktop).
//
// Default buttons: Space "Jump", J "Attack", LeftShift "Run", P "Pee".

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"

namespace engine {

class DesktopControls final : public Subsystem {
 public:
  /// Adds the mapping to the current Runtime (after the event system, which it makes if needed); the
  /// window calls it. Call it before the frame loop runs.
  static DesktopControls& Install();
  static DesktopControls* Existing();

  DesktopControls();
  /// Makes `key` press `button` (replacing what the key pressed before); an empty name unbinds it.
  void BindButton(KeyCode key, std::string button);
  /// Axis units per pixel of mouse movement in one frame.
  void SetMouseSensitivity(float unitsPerPixel) { m_mouseSensitivity = unitsPerPixel; }

  void BeginFrame() override;

 private:
  struct Binding {
    KeyCode key;
    std::string button;
    bool held = false;
  };
  void WriteAxis(const char* name, float value, float& last);
  void LetGo();

  std::vector<Binding> m_bindings;
  float m_mouseSensitivity = 0.02f;
  float m_horizontal = 0, m_vertical = 0, m_mouseX = 0, m_mouseY = 0;
  bool m_dragging = false;
  Vec2 m_lastMouse{0};
};

}  // namespace engine
