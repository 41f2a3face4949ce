/*
 * Fits a root canvas to the screen and lays out the rectangles below it. ScaleFactor turns the
 * screen and reference sizes into pixels per unit, Layout applies it to the canvas's own
 * transform, and LayoutTree then walks down the active children. A canvas nested under another
 * skips this and is treated as a child. Enabling and disabling add the canvas to and remove it
 * from the event system, if there is one.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

// Grows with each canvas constructed, so no two share a number and later ones compare higher.
std::uint64_t g_nextCanvas = 1;

// NaN fails the comparisons; infinity passes them and needs the finite test.
bool ValidResolution(Vec2 r) { return r.x > 0 && r.y > 0 && std::isfinite(r.x) && std::isfinite(r.y); }

// Syncs a parent before its children, going top down. An inactive object is skipped with its whole
// subtree, while an active one without a RectTransform is still walked through.
void LayoutChildren(Transform& t) {
  for (Transform* child : t.Children()) {
    GameObject* go = child->GetGameObject();
    if (!go->ActiveInHierarchy()) continue;
    if (auto* rt = go->GetComponent<RectTransform>()) rt->Sync();
    LayoutChildren(*child);
  }
}

}  // namespace

Canvas::Canvas() : m_creationOrder(g_nextCanvas++) {}

// A NaN matchWidthOrHeight fails the test against 0 and so scales by width.
float Canvas::ScaleFactor() const {
  if (!ValidResolution(referenceResolution)) return 1.0f;
  const Vec2 screen = Screen::Size();
  const float byWidth = screen.x / referenceResolution.x;
  const float byHeight = screen.y / referenceResolution.y;
  // The plain ratios where they are the answer, so that layouts at such sizes land on exact pixels.
  if (!(matchWidthOrHeight > 0) || byWidth == byHeight) return byWidth;
  if (matchWidthOrHeight >= 1) return byHeight;
  // Blending logarithms treats doubling and halving as equal and opposite: a 2560x360 screen
  // against 1280x720 has ratios 2 and 0.5, logs 1 and -1, and at 0.5 a scale of 1, where a plain
  // average would give 1.25.
  const float logWidth = std::log2(byWidth), logHeight = std::log2(byHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

Vec2 Canvas::CanvasSize() const { return Screen::Size() / ScaleFactor(); }

bool Canvas::IsRoot() const {
  for (Transform* t = GetTransform()->GetParent(); t; t = t->GetParent())
    if (t->GetGameObject()->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::RootCanvasOn(const GameObject& object) {
  Canvas* c = object.GetComponent<Canvas>();
  return c && c->IsRoot() ? c : nullptr;
}

void Canvas::Layout() {
  if (!IsRoot()) return;
  const Vec2 screen = Screen::Size();
  const float scale = ScaleFactor();
  RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
  Transform* t = GetTransform();

  Vec3 parentScale(1);
  if (Transform* p = t->GetParent()) parentScale = p->GetLossyScale();
  // A parent axis scaled to 0 cannot be undone, so the value is used undivided there.
  const auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
  const Vec3 localScale(divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z));
  // Each setter runs only on a real change, so repeating the layout at the same size leaves the
  // transform alone.
  if (t->GetLocalScale() != localScale) t->SetLocalScale(localScale);
  if (t->GetRotation() != math::Identity()) t->SetRotation(math::Identity());
  // The object sits at its pivot, in pixels: with pivot 0.5 on a 1920x1080 screen that is (960,
  // 540).
  const Vec3 position(pivot.x * screen.x, pivot.y * screen.y, 0);
  if (t->GetPosition() != position) t->SetPosition(position);
  if (rt) {
    // The canvas drives its own rectangle: the whole screen.
    rt->anchorMin = rt->anchorMax = Vec2(0);
    // At 1920x1080 and scale 1.5 the size is 1280x720 units, and a centred pivot lies at (640,
    // 360).
    rt->sizeDelta = screen / scale;
    rt->anchoredPosition = pivot * rt->sizeDelta;
  }
}

void Canvas::LayoutTree() {
  if (!IsRoot()) return;
  // The canvas goes first because the rectangles below it depend on its size.
  Layout();
  LayoutChildren(*GetTransform());
}

void Canvas::Awake() {
  if (!ValidResolution(referenceResolution) && !m_reportedBadResolution) {
    m_reportedBadResolution = true;
    Log::Error("Canvas on '" + GetName() + "': referenceResolution must be two positive numbers; using a scale of 1");
  }
}

void Canvas::OnEnable() {
  if (EventSystem* es = EventSystem::Existing()) es->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (EventSystem* es = EventSystem::Existing()) es->RemoveCanvas(*this);
}

void Canvas::Register(reflect::Registry& r) {
  r.Component<Canvas>("engine::Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
