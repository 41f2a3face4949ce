/*
 * Collects input from controls and devices in a queue and applies it at set points of the frame,
 * so readers see a steady state in between. The setters of Input push an Event into the shared
 * State; InputSystem::BeginFrame applies the whole queue, and ApplyPending takes in later axis,
 * button and key events of the same frame. Presses and releases are stamped with the frame number,
 * from which the Down and Up queries answer. Axes hold a raw value and a smoothed one, and touches
 * also drive the mouse state through one primary finger.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

// A held flag with the frames of the last press and release. Zero means it has not happened yet,
// so an edge stamped in frame 0 is not reported.
struct EdgeState {
  bool held = false;
  std::uint64_t downFrame = 0;
  std::uint64_t upFrame = 0;
};

struct AxisState {
  float raw = 0;
  float smoothed = 0;
  float frameStart = 0;  ///< smoothed value at the start of the frame, so re-applying redoes one step
  // Units per second the smoothed value may move; 0 makes it follow raw at once.
  float sensitivity = 0;
};

// The order matters: IsPointerEvent takes PointerDown and everything after it for pointer events,
// so a new kind that is not one belongs before PointerDown.
enum class EventKind { Axis, ButtonDown, ButtonUp, KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp };

struct Event {
  EventKind kind;
  std::string name;
  KeyCode key = KeyCode::None;
  float value = 0;
  Vec2 position{0};
  int button = 0;  ///< mouse button, or finger number for touches
};

// ApplyTouch drops negative fingers, so this value never equals a real one.
constexpr int kNoFinger = -2;

struct State {
  // The transparent std::less<> lets a string_view be looked up without building a string.
  std::map<std::string, AxisState, std::less<>> axes;
  std::map<std::string, EdgeState, std::less<>> buttons;
  std::map<KeyCode, EdgeState> keys;
  std::array<EdgeState, 3> mouse;
  Vec2 pointer{0};
  std::vector<Event> pending;
  std::vector<PointerEvent> pointerEvents;  ///< applied this frame
  std::set<int> fingersDown;
  int primaryFinger = kNoFinger;  ///< the finger that drives the primary pointer
  std::set<std::string, std::less<>> declaredAxes{"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
  std::set<std::string, std::less<>> declaredButtons{"Jump", "Attack", "Run", "Pee"};
};

State& S() {
  // Built on first use and shared by the whole process, not owned by a Runtime; ~InputSystem
  // clears it.
  static State state;
  return state;
}

std::uint64_t Frame() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Clock().frameCount : 0;
}

bool Down(const EdgeState& e) { return e.downFrame != 0 && e.downFrame == Frame(); }
bool Up(const EdgeState& e) { return e.upFrame != 0 && e.upFrame == Frame(); }

void Press(EdgeState& e, std::uint64_t frame) {
  // A repeated press while held keeps the first downFrame, so it gives no second Down edge. A
  // press and release applied in the same frame leave held false with both Down and Up true.
  if (e.held) return;
  e.held = true;
  e.downFrame = frame;
}

void Release(EdgeState& e, std::uint64_t frame) {
  if (!e.held) return;
  e.held = false;
  e.upFrame = frame;
}

template <class Map>
const EdgeState* Find(const Map& m, std::string_view name) {
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

// Indexed by the KeyCode value, so the names must stand in the order of the enum.
const char* const kKeyNames[] = {
    "None", "Space", "Return", "Escape", "Tab", "Backspace", "LeftShift", "LeftControl", "Up", "Down", "Left",
    "Right", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5",
    "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

}  // namespace

KeyCode KeyFromName(std::string_view name) {
  // Starts past "None"; that name and unknown ones both end at KeyCode::None.
  for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

const char* KeyName(KeyCode key) {
  const auto i = static_cast<std::size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

float Input::GetAxis(std::string_view name) {
  auto it = S().axes.find(name);
  return it == S().axes.end() ? 0.0f : it->second.smoothed;
}

float Input::GetAxisRaw(std::string_view name) {
  auto it = S().axes.find(name);
  return it == S().axes.end() ? 0.0f : it->second.raw;
}

bool Input::GetButton(std::string_view name) {
  const EdgeState* e = Find(S().buttons, name);
  return e && e->held;
}
bool Input::GetButtonDown(std::string_view name) {
  const EdgeState* e = Find(S().buttons, name);
  return e && Down(*e);
}
bool Input::GetButtonUp(std::string_view name) {
  const EdgeState* e = Find(S().buttons, name);
  return e && Up(*e);
}

bool Input::GetKey(KeyCode key) {
  auto it = S().keys.find(key);
  return it != S().keys.end() && it->second.held;
}
bool Input::GetKeyDown(KeyCode key) {
  auto it = S().keys.find(key);
  return it != S().keys.end() && Down(it->second);
}
bool Input::GetKeyUp(KeyCode key) {
  auto it = S().keys.find(key);
  return it != S().keys.end() && Up(it->second);
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouse[static_cast<std::size_t>(b)].held; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && Down(S().mouse[static_cast<std::size_t>(b)]); }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && Up(S().mouse[static_cast<std::size_t>(b)]); }
Vec2 Input::MousePosition() { return S().pointer; }

void Input::SetAxis(std::string_view name, float value) {
  // A NaN from a broken control would stick in the smoothing; it reads as centred instead.
  const float v = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
  S().pending.push_back({EventKind::Axis, std::string(name), KeyCode::None, v});
}
void Input::PressButton(std::string_view name) { S().pending.push_back({EventKind::ButtonDown, std::string(name)}); }
void Input::ReleaseButton(std::string_view name) { S().pending.push_back({EventKind::ButtonUp, std::string(name)}); }
void Input::PressKey(KeyCode key) { S().pending.push_back({EventKind::KeyDown, {}, key}); }
void Input::ReleaseKey(KeyCode key) { S().pending.push_back({EventKind::KeyUp, {}, key}); }
void Input::PointerDown(Vec2 p, int button) { S().pending.push_back({EventKind::PointerDown, {}, KeyCode::None, 0, p, button}); }
void Input::PointerMove(Vec2 p) { S().pending.push_back({EventKind::PointerMove, {}, KeyCode::None, 0, p}); }
void Input::PointerUp(Vec2 p, int button) { S().pending.push_back({EventKind::PointerUp, {}, KeyCode::None, 0, p, button}); }
void Input::TouchDown(int finger, Vec2 p) { S().pending.push_back({EventKind::TouchDown, {}, KeyCode::None, 0, p, finger}); }
void Input::TouchMove(int finger, Vec2 p) { S().pending.push_back({EventKind::TouchMove, {}, KeyCode::None, 0, p, finger}); }
void Input::TouchUp(int finger, Vec2 p) { S().pending.push_back({EventKind::TouchUp, {}, KeyCode::None, 0, p, finger}); }
// The list is refilled by each BeginFrame, so a caller that needs the events for longer must copy
// them.
const std::vector<PointerEvent>& Input::PointerEvents() { return S().pointerEvents; }

void Input::DeclareAxis(std::string name) { S().declaredAxes.insert(std::move(name)); }
void Input::DeclareButton(std::string name) { S().declaredButtons.insert(std::move(name)); }
bool Input::IsDeclaredAxis(std::string_view name) { return S().declaredAxes.count(name) > 0; }
bool Input::IsDeclaredButton(std::string_view name) { return S().declaredButtons.count(name) > 0; }

void Input::SetAxisSensitivity(std::string_view name, float unitsPerSecond) {
  auto it = S().axes.find(name);
  // Creates the axis if nothing has written it yet, so the sensitivity can be set up front. A
  // negative one becomes 0, which turns smoothing off.
  if (it == S().axes.end()) it = S().axes.emplace(std::string(name), AxisState{}).first;
  it->second.sensitivity = std::max(0.0f, unitsPerSecond);
}

void Input::Reset() {
  State& s = S();
  // Declared names outlive the reset; held states, queued events, axis values and sensitivities do
  // not.
  auto axes = std::move(s.declaredAxes);
  auto buttons = std::move(s.declaredButtons);
  s = State();
  s.declaredAxes = std::move(axes);
  s.declaredButtons = std::move(buttons);
}

InputSystem& InputSystem::Current() {
  Runtime& rt = Runtime::Current();
  if (InputSystem* s = rt.GetSubsystem<InputSystem>()) return *s;
  return *rt.AddSubsystem(std::make_unique<InputSystem>());
}

InputSystem::~InputSystem() { Input::Reset(); }

namespace {

bool IsPointerEvent(EventKind k) { return k >= EventKind::PointerDown; }

void ApplyMouse(State& s, const Event& e, std::uint64_t frame) {
  // The position is taken even from a button outside 0..2, which otherwise has no effect.
  s.pointer = e.position;
  const bool inRange = e.button >= 0 && e.button < 3;
  if (e.kind == EventKind::PointerDown && inRange) Press(s.mouse[static_cast<std::size_t>(e.button)], frame);
  if (e.kind == EventKind::PointerUp && inRange) Release(s.mouse[static_cast<std::size_t>(e.button)], frame);
  if (e.kind != EventKind::PointerMove && e.button != 0) return;  // only button 0 is a pointer of the interface
  const PointerPhase phase = e.kind == EventKind::PointerDown ? PointerPhase::Down
                             : e.kind == EventKind::PointerUp ? PointerPhase::Up
                                                              : PointerPhase::Move;
  s.pointerEvents.push_back({phase, kMousePointerId, e.position, true});
}

void ApplyTouch(State& s, const Event& e, std::uint64_t frame) {
  const int finger = e.button;
  if (finger < 0) return;
  PointerEvent out{PointerPhase::Move, finger, e.position, false};
  if (e.kind == EventKind::TouchDown) {
    if (s.fingersDown.count(finger)) return;  // a second down without an up: keep the first press
    // Only a finger that lands with no other finger down and the left button up becomes primary.
    // If fingers 0 and 1 are down and 0 lifts, 1 does not take over, and a finger 2 landing then
    // is not primary either; all must lift first.
    const bool first = s.fingersDown.empty() && !s.mouse[0].held;
    s.fingersDown.insert(finger);
    out.phase = PointerPhase::Down;
    if (first) {
      s.primaryFinger = finger;
      Press(s.mouse[0], frame);
    }
  } else {
    if (!s.fingersDown.count(finger)) return;  // moves and ups of a finger that is not down mean nothing
    if (e.kind == EventKind::TouchUp) {
      s.fingersDown.erase(finger);
      out.phase = PointerPhase::Up;
    }
  }
  // Worked out before primaryFinger is cleared, so the Up event of the primary finger is still
  // marked primary.
  out.primary = finger == s.primaryFinger;
  if (out.primary) {
    s.pointer = e.position;
    if (out.phase == PointerPhase::Up) {
      Release(s.mouse[0], frame);
      s.primaryFinger = kNoFinger;
    }
  }
  s.pointerEvents.push_back(out);
}

void Apply(State& s, const Event& e, std::uint64_t frame) {
  switch (e.kind) {
    // Several writes to an axis in one batch leave the last one standing, whereas button and key
    // edges each take effect in queue order.
    case EventKind::Axis: s.axes[e.name].raw = e.value; break;
    case EventKind::ButtonDown: Press(s.buttons[e.name], frame); break;
    case EventKind::ButtonUp: Release(s.buttons[e.name], frame); break;
    case EventKind::KeyDown: Press(s.keys[e.key], frame); break;
    case EventKind::KeyUp: Release(s.keys[e.key], frame); break;
    case EventKind::PointerDown:
    case EventKind::PointerMove:
    case EventKind::PointerUp: ApplyMouse(s, e, frame); break;
    case EventKind::TouchDown:
    case EventKind::TouchMove:
    case EventKind::TouchUp: ApplyTouch(s, e, frame); break;
  }
}

void Smooth(State& s) {
  // Unscaled time keeps the smoothing at its real pace while game time is slowed or paused.
  const float dt = Runtime::Current().Clock().unscaledDeltaTime;
  // From a frame start of 0 towards raw 1, sensitivity 3 and dt 0.02 give 0.06. A second call in
  // the same frame starts from 0 again and gives 0.06, not 0.12.
  for (auto& [name, axis] : s.axes)
    axis.smoothed = axis.sensitivity > 0 ? math::MoveTowards(axis.frameStart, axis.raw, axis.sensitivity * dt) : axis.raw;
}

}  // namespace

void InputSystem::BeginFrame() {
  State& s = S();
  const std::uint64_t frame = Frame();
  s.pointerEvents.clear();
  // Must come before Smooth, and ApplyPending must not repeat it, or an axis would take two steps
  // in one frame.
  for (auto& [name, axis] : s.axes) axis.frameStart = axis.smoothed;
  std::vector<Event> events;
  events.swap(s.pending);
  for (const Event& e : events) Apply(s, e, frame);
  Smooth(s);
}

void InputSystem::ApplyPending() {
  State& s = S();
  const std::uint64_t frame = Frame();
  std::vector<Event> events;
  // The swap empties the queue before the loop, which pushes pointer events back into it while
  // walking the old contents.
  events.swap(s.pending);
  for (const Event& e : events) {
    // Pointer events wait, in their order, for the next BeginFrame, so the list of this frame does
    // not grow after it was built.
    if (IsPointerEvent(e.kind))
      s.pending.push_back(e);
    else
      Apply(s, e, frame);
  }
  // Redoes this frame's step towards the raw values just applied.
  Smooth(s);
}

}  // namespace engine
