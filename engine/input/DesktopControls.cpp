/*
 * Polls keys and mouse once a frame and turns them into the named axes and buttons that on-screen
 * controls write too. BeginFrame compares each value with the one it last sent, queues the
 * differences in Input, and then has InputSystem apply them. When desktop control is not allowed,
 * LetGo sends zeros and releases instead.
 */
#include "engine/input/DesktopControls.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputRig.h"
#include "engine/ui/EventSystem.h"

namespace engine {

DesktopControls& DesktopControls::Install() {
  if (DesktopControls* d = Existing()) return *d;
  EventSystem::Current();
  return *Runtime::Current().AddSubsystem(std::make_unique<DesktopControls>());
}

DesktopControls* DesktopControls::Existing() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<DesktopControls>() : nullptr;
}

DesktopControls::DesktopControls() {
  BindButton(KeyCode::Space, "Jump");
  BindButton(KeyCode::J, "Attack");
  BindButton(KeyCode::LeftShift, "Run");
  BindButton(KeyCode::P, "Pee");
}

void DesktopControls::BindButton(KeyCode key, std::string button) {
  for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it)
    if (it->key == key) {
      // Without this the old button would stay held, as no binding would be left to release it.
      if (it->held) Input::ReleaseButton(it->button);
      m_bindings.erase(it);
      break;
    }
  if (!button.empty()) m_bindings.push_back({key, std::move(button)});
}

void DesktopControls::WriteAxis(const char* name, float value, float& last) {
  if (value == last) return;
  last = value;
  Input::SetAxis(name, value);
}

void DesktopControls::LetGo() {
  WriteAxis("Horizontal", 0, m_horizontal);
  WriteAxis("Vertical", 0, m_vertical);
  WriteAxis("Mouse X", 0, m_mouseX);
  WriteAxis("Mouse Y", 0, m_mouseY);
  for (Binding& b : m_bindings)
    if (b.held) {
      b.held = false;
      Input::ReleaseButton(b.button);
    }
  m_dragging = false;
}

void DesktopControls::BeginFrame() {
  if (!InputRig::AllowsDesktop()) {
    LetGo();
  } else {
    const auto key = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    // Opposite keys cancel out: D and A together give 1 - 1 = 0.
    WriteAxis("Horizontal", key(KeyCode::D, KeyCode::Right) - key(KeyCode::A, KeyCode::Left), m_horizontal);
    WriteAxis("Vertical", key(KeyCode::W, KeyCode::Up) - key(KeyCode::S, KeyCode::Down), m_vertical);
    for (Binding& b : m_bindings) {
      const bool held = Input::GetKey(b.key);
      if (held == b.held) continue;
      b.held = held;
      if (held)
        Input::PressButton(b.button);
      else
        Input::ReleaseButton(b.button);
    }

    const EventSystem* es = EventSystem::Existing();
    const bool dragging =
        Input::GetMouseButton(1) || (Input::GetMouseButton(0) && !(es && es->PrimaryPressTaken()));
    const Vec2 mouse = Input::MousePosition();
    // The first frame of a drag gives zero, so movement before the press does not count. After
    // that, 10 pixels at 0.02 give 0.2.
    const Vec2 delta = dragging && m_dragging ? (mouse - m_lastMouse) * m_mouseSensitivity : Vec2(0);
    WriteAxis("Mouse X", delta.x, m_mouseX);
    WriteAxis("Mouse Y", delta.y, m_mouseY);
    m_dragging = dragging;
    m_lastMouse = mouse;
  }
  // Takes in what was queued above, releases from LetGo included, within this frame rather than at
  // the next InputSystem::BeginFrame.
  if (InputSystem* input = Runtime::Current().GetSubsystem<InputSystem>()) input->ApplyPending();
}

}  // namespace engine
