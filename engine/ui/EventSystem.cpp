/*
 * Turns the frame's queued pointer events into callbacks on interface components, popup owners or
 * world objects. BeginFrame lays out the canvases, then feeds events to Down, Move and Up in
 * order, then runs HeldPass and settles whether the pointer is over the interface. Down decides
 * who owns a press and records it in m_pointers; later events look that entry up by pointer id
 * instead of choosing a target again. Targets are held as Refs and checked before each call,
 * because callbacks can disable or remove objects.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/PopupHandler.h"

namespace engine {
namespace {

// Searches depth first in reverse: the last child's subtree comes first and the object's own
// graphics last, so the first hit is the topmost one.
Graphic* RaycastNode(const GameObject& go, Vec2 point) {
  if (!go.ActiveInHierarchy()) return nullptr;
  // One enabled group that lets touches through rules out the whole subtree, whatever groups
  // further down say.
  for (const CanvasGroup* g : go.GetComponents<CanvasGroup>())
    if (g->IsEnabled() && !g->blocksRaycasts) return nullptr;
  if (const Canvas* c = go.GetComponent<Canvas>(); c && !c->IsEnabled()) return nullptr;
  const auto& children = go.GetTransform()->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Graphic* hit = RaycastNode(*(*it)->GetGameObject(), point)) return hit;
  const std::vector<Graphic*> graphics = go.GetComponents<Graphic>();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
    if ((*it)->raycastTarget && (*it)->IsActiveAndEnabled() && (*it)->ContainsScreenPoint(point)) return *it;
  return nullptr;
}

// The first enabled component with pointer hooks on the target's object or above it.
Behaviour* FindHandler(const Graphic& target) {
  for (const Transform* t = target.GetTransform(); t; t = t->GetParent())
    for (const auto& c : t->GetGameObject()->Components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(b))
        return b;
  return nullptr;
}

// Resolved again at each use: a handler that is gone or disabled since the press yields null, and
// the event is dropped.
PointerHandler* HandlerOf(const Ref<Behaviour>& ref) {
  Behaviour* b = ref.Get();
  return b && b->IsActiveAndEnabled() ? dynamic_cast<PointerHandler*>(b) : nullptr;
}

void SendMouse(const Ref<GameObject>& ref, void (Behaviour::*callback)()) {
  GameObject* go = ref.Get();
  if (!go || !go->ActiveInHierarchy()) return;
  // The targets are collected as Refs before any callback runs, since a callback may remove or
  // disable a later one. Each is checked again just before its call.
  std::vector<Ref<Behaviour>> targets;
  for (Behaviour* b : go->GetComponents<Behaviour>()) targets.emplace_back(b);
  for (const Ref<Behaviour>& r : targets)
    if (Behaviour* b = r.Get(); b && b->IsActiveAndEnabled()) (b->*callback)();
}

}  // namespace

EventSystem& EventSystem::Current() {
  if (EventSystem* es = Existing()) return *es;
  InputSystem::Current();  // before us in the frame
  Runtime& rt = Runtime::Current();
  EventSystem* es = rt.AddSubsystem(std::make_unique<EventSystem>());
  // Takes in canvases that already exist when the event system is made. AddCanvas ignores
  // duplicates, so one that registers itself as well is listed once.
  for (Canvas* c : rt.FindObjectsOfType<Canvas>()) es->AddCanvas(*c);
  return *es;
}

EventSystem* EventSystem::Existing() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<EventSystem>() : nullptr;
}

void EventSystem::SetWorldPicker(WorldPicker picker) { Current().m_worldPicker = std::move(picker); }

void EventSystem::AddCanvas(Canvas& canvas) {
  for (const Ref<Canvas>& c : m_canvases)
    if (c.Get() == &canvas) return;
  m_canvases.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
  // Also clears out entries whose canvas is gone.
  std::erase_if(m_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> EventSystem::SortedCanvases() const {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& r : m_canvases)
    if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled() && c->IsRoot()) out.push_back(c);
  // Sorted bottom to top, so Raycast walks the result backwards. Creation order breaks ties,
  // because std::sort does not keep equal elements in their order.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->CreationOrder() < b->CreationOrder();
  });
  return out;
}

void EventSystem::LayoutAll() {
  for (Canvas* c : SortedCanvases()) c->LayoutTree();
}

Graphic* EventSystem::Raycast(Vec2 point) const {
  const std::vector<Canvas*> canvases = SortedCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (Graphic* hit = RaycastNode(*(*it)->GetGameObject(), point)) return hit;
  return nullptr;
}

void EventSystem::OpenPopup(Behaviour& owner) {
  assert(dynamic_cast<PopupHandler*>(&owner) && "a popup owner handles popup taps");
  m_popup = &owner;
}

void EventSystem::ClosePopup(Behaviour& owner) {
  // A former owner that closes late must not close the popup that replaced its own.
  if (m_popup.Get() == &owner) m_popup = nullptr;
}

bool EventSystem::HasPopup() const {
  // A disabled owner counts as no popup, even while m_popup still refers to it, so presses go back
  // to normal routing.
  const Behaviour* b = m_popup.Get();
  return b && b->IsActiveAndEnabled();
}

bool EventSystem::PrimaryPressTaken() const {
  for (const Pointer& p : m_pointers)
    if (p.primary) return p.overInterface || p.world;
  return false;
}

EventSystem::Pointer* EventSystem::Find(int id) {
  for (Pointer& p : m_pointers)
    if (p.id == id) return &p;
  return nullptr;
}

void EventSystem::Down(const PointerEvent& e) {
  // Ending the old press first keeps one entry per id, which Find and the erase in Up rely on.
  if (Find(e.pointerId)) Up({PointerPhase::Up, e.pointerId, e.position, e.primary});  // its release was lost
  Pointer p;
  p.id = e.pointerId;
  p.primary = e.primary;
  p.pressPosition = p.position = p.frameStart = e.position;
  p.pressedThisFrame = true;
  // The order sets the priority: open popup, then interface, then world. A popup press gets
  // neither handler nor world object, so nothing is sent until its release.
  if (HasPopup()) {
    p.popup = p.overInterface = true;
  } else if (Graphic* hit = Raycast(e.position)) {
    p.overInterface = true;
    p.handler = FindHandler(*hit);
  } else if (e.primary && m_worldPicker) {
    p.world = m_worldPicker(e.position);
  }
  // Stored before the callbacks, so that PrimaryPressTaken already answers for this press when
  // they ask. The calls below read the local copy.
  m_pointers.push_back(p);
  if (PointerHandler* h = HandlerOf(p.handler)) h->OnPointerDown({p.id, p.primary, p.position, p.pressPosition, {0, 0}});
  SendMouse(p.world, &Behaviour::OnMouseDown);
}

void EventSystem::Move(const PointerEvent& e) {
  Pointer* p = Find(e.pointerId);
  if (!p) return;  // hovering
  const Vec2 delta = e.position - p->position;
  p->position = e.position;
  if (PointerHandler* h = HandlerOf(p->handler)) h->OnPointerDrag({p->id, p->primary, p->position, p->pressPosition, delta});
}

void EventSystem::Up(const PointerEvent& e) {
  Pointer* found = Find(e.pointerId);
  if (!found) return;
  // Copied and erased before any callback: the found pointer is invalid after the erase, and
  // callbacks see the press as already over.
  const Pointer p = *found;
  std::erase_if(m_pointers, [&](const Pointer& q) { return q.id == p.id; });
  const PointerEventData data{p.id, p.primary, e.position, p.pressPosition, e.position - p.position};
  // The flag was set at the press, so the click that opens a popup is not also its first tap. If
  // the popup has closed since, the release is swallowed.
  if (p.popup) {
    if (HasPopup()) dynamic_cast<PopupHandler*>(m_popup.Get())->OnPopupTap(e.position);
    return;
  }
  if (PointerHandler* h = HandlerOf(p.handler)) {
    h->OnPointerUp(data);
    // Handlers are compared, not graphics: pressing a button's label and releasing over its
    // background still clicks. The last check covers a handler that OnPointerUp disabled.
    const Graphic* over = Raycast(e.position);
    if (over && FindHandler(*over) == p.handler.Get() && HandlerOf(p.handler)) h->OnPointerClick(data);
  }
  SendMouse(p.world, &Behaviour::OnMouseUp);
}

void EventSystem::HeldPass() {
  // Handlers are told in press order; copies, because a handler may open or close a popup.
  const std::vector<Pointer> held = m_pointers;
  for (const Pointer& p : held) {
    if (PointerHandler* h = HandlerOf(p.handler))
      h->OnPointerHeld({p.id, p.primary, p.position, p.pressPosition, p.position - p.frameStart});
    // The frame of the press already sent OnMouseDown, so dragging starts one frame later.
    if (!p.pressedThisFrame) SendMouse(p.world, &Behaviour::OnMouseDrag);
  }
  // Reset after the held calls, so the next frame's delta starts here. Moving from x 10 to 14 to
  // 20 in one frame gives drag deltas of 4 and 6, and a held delta of 10.
  for (Pointer& p : m_pointers) {
    p.frameStart = p.position;
    p.pressedThisFrame = false;
  }
}

void EventSystem::BeginFrame() {
  // Comes first so that presses are tested against up-to-date rectangles.
  LayoutAll();
  for (const PointerEvent& e : Input::PointerEvents()) {
    switch (e.phase) {
      case PointerPhase::Down: Down(e); break;
      case PointerPhase::Move: Move(e); break;
      case PointerPhase::Up: Up(e); break;
    }
  }
  HeldPass();

  m_overInterface = false;
  bool primaryHeld = false;
  for (const Pointer& p : m_pointers)
    if (p.primary) {
      primaryHeld = true;
      m_overInterface = p.overInterface;
    }
  // While the primary pointer is held, the answer stays what its press decided, even if it slides
  // off the interface. Otherwise it follows the pointer's present position.
  if (!primaryHeld) m_overInterface = HasPopup() || Raycast(Input::MousePosition()) != nullptr;

  // What the on-screen controls fed while answering these events counts in this frame.
  if (InputSystem* input = Runtime::Current().GetSubsystem<InputSystem>()) input->ApplyPending();
}

void EventSystem::CameraPass(float) { LayoutAll(); }

}  // namespace engine
