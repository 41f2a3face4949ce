#pragma once
// Routes the frame's pointer events, right after the input system has applied them. A press goes to the
// topmost tap target of the interface under the pointer (canvases by sorting order, later siblings and
// children over earlier ones) whose canvas groups all block touches; the first component with pointer
// hooks on that target or above it gets the press, the drags, the release and the click. A press the
// interface takes never reaches the world. Otherwise the primary pointer's press goes to the world: the
// object the installed world picker finds under it gets OnMouseDown on its behaviours, then OnMouseDrag
// every later frame it is held, then OnMouseUp.
//
// Make it (Current) before the frame loop runs; it makes the input system first, so that it runs after it.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"

namespace engine {

class Behaviour;
class Canvas;
class GameObject;
class Graphic;

class EventSystem final : public Subsystem {
 public:
  /// Finds the world object under a screen point (pixels), or nullptr. Installed by the physics and camera
  /// layer.
  using WorldPicker = std::function<GameObject*(Vec2 screenPoint)>;

  /// The event system of the current Runtime (made on first use, after the input system).
  static EventSystem& Current();
  /// The current Runtime's event system, or nullptr when none was made.
  static EventSystem* Existing();
  static void SetWorldPicker(WorldPicker picker);

  /// Whether the primary pointer is over the interface as of this frame's routing: its press (while held)
  /// was taken by the interface, or it is over a tap target, or a popup is open.
  bool IsPointerOverInterface() const { return m_overInterface; }
  /// Whether the primary pointer is held by a press that the interface or a world object took.
  bool PrimaryPressTaken() const;
  /// The topmost tap target under `screenPoint` (pixels), or nullptr.
  Graphic* Raycast(Vec2 screenPoint) const;
  /// Lays out every canvas (also done at the start of each frame and after LateUpdate).
  void LayoutAll();

  /// `owner` (a PopupHandler) takes every new press until ClosePopup. One popup at a time: opening another
  /// closes the first (the first is not told).
  void OpenPopup(Behaviour& owner);
  void ClosePopup(Behaviour& owner);
  bool HasPopup() const;

  // Canvases register themselves while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

  void BeginFrame() override;
  void CameraPass(float dt) override;

 private:
  struct Pointer {
    int id = 0;
    bool primary = false;
    Vec2 pressPosition{0};
    Vec2 position{0};
    Vec2 frameStart{0};           ///< position at the start of this frame's events
    bool pressedThisFrame = false;
    bool overInterface = false;   ///< the press was taken by the interface (or a popup)
    bool popup = false;           ///< the press went to the open popup
    Ref<Behaviour> handler;
    Ref<GameObject> world;
  };

  void Down(const PointerEvent& e);
  void Move(const PointerEvent& e);
  void Up(const PointerEvent& e);
  void HeldPass();
  Pointer* Find(int id);
  std::vector<Canvas*> SortedCanvases() const;

  std::vector<Ref<Canvas>> m_canvases;
  std::vector<Pointer> m_pointers;
  Ref<Behaviour> m_popup;
  WorldPicker m_worldPicker;
  bool m_overInterface = false;
};

}  // namespace engine
