/*
 * Computes interface rectangles from anchors, pivot and size, and keeps anchoredPosition and the
 * Transform in agreement. Size asks the parent for its size, which can recurse up to a root
 * canvas; AnchorReference turns the anchors into a point in the parent's space, and Sync places
 * the object relative to it. ScreenRect syncs the whole chain before it measures.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

struct ParentFrame {
  Vec2 size{0};
  Vec2 pivot{0.5f};
};

ParentFrame FrameOf(const GameObject* parent) {
  // Without a parent the frame has zero size, so the anchors add nothing and sizeDelta alone gives
  // the size.
  if (!parent) return {};
  if (const auto* rt = parent->GetComponent<RectTransform>()) return {rt->Size(), rt->pivot};
  if (const Canvas* c = Canvas::RootCanvasOn(*parent)) return {c->CanvasSize(), {0.5f, 0.5f}};
  return {};
}

const GameObject* ParentObject(const Component& c) {
  const Transform* p = c.GetTransform()->GetParent();
  return p ? p->GetGameObject() : nullptr;
}

}  // namespace

Vec2 RectTransform::Size() const {
  if (const Canvas* c = Canvas::RootCanvasOn(*GetGameObject())) return c->CanvasSize();
  const ParentFrame parent = FrameOf(ParentObject(*this));
  // In a parent 800 wide, anchors 0.25..0.75 with a sizeDelta of 20 give 400 + 20 = 420.
  return parent.size * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::LocalRect() const {
  const Vec2 size = Size();
  Rect r;
  r.min = -pivot * size;
  r.max = r.min + size;
  return r;
}

Vec2 RectTransform::AnchorReference() const {
  const ParentFrame parent = FrameOf(ParentObject(*this));
  const Vec2 parentMin = -parent.pivot * parent.size;
  const Vec2 lo = parentMin + anchorMin * parent.size;
  const Vec2 hi = parentMin + anchorMax * parent.size;
  // The pivot picks the point between the anchors. In that parent with a centred pivot, lo is -200
  // and hi is 200; a pivot of 0 gives -200, one of 0.5 gives 0.
  return lo + (hi - lo) * pivot;
}

void RectTransform::Sync() {
  if (Canvas* c = Canvas::RootCanvasOn(*GetGameObject())) {
    c->Layout();
    return;
  }
  Transform* t = GetTransform();
  const Vec3 local = t->GetLocalPosition();
  const Vec2 localXY(local.x, local.y);
  const Vec2 ref = AnchorReference();
  // Compares with the last synced values, not the new target, so a parent resize moves the object
  // instead of altering its offset. On the first sync anchoredPosition wins.
  if (m_synced && anchoredPosition == m_syncedAnchored && localXY != m_syncedLocal) anchoredPosition = localXY - ref;
  const Vec2 want = ref + anchoredPosition;
  if (want != localXY) t->SetLocalPosition({want.x, want.y, local.z});
  m_synced = true;
  m_syncedAnchored = anchoredPosition;
  m_syncedLocal = want;
}

void RectTransform::SyncChain() {
  std::vector<GameObject*> chain;
  for (Transform* t = GetTransform(); t; t = t->GetParent()) chain.push_back(t->GetGameObject());
  // Parents go first, because a child's reference point depends on the parent's size.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (auto* rt = (*it)->GetComponent<RectTransform>())
      rt->Sync();
    else if (Canvas* c = Canvas::RootCanvasOn(**it))
      c->Layout();
  }
}

Rect RectTransform::ScreenRect() {
  SyncChain();
  const Rect local = LocalRect();
  const Transform* t = GetTransform();
  const Vec3 corners[4] = {t->TransformPoint({local.min.x, local.min.y, 0}), t->TransformPoint({local.max.x, local.min.y, 0}),
                           t->TransformPoint({local.min.x, local.max.y, 0}), t->TransformPoint({local.max.x, local.max.y, 0})};
  Rect r{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
  for (const Vec3& c : corners) {
    r.min = {std::min(r.min.x, c.x), std::min(r.min.y, c.y)};
    r.max = {std::max(r.max.x, c.x), std::max(r.max.y, c.y)};
  }
  // A rectangle of negative size (a sizeDelta larger than the anchors' span, negated) stays empty.
  const Vec2 size = Size();
  // Taking the bounds of the corners would turn a negative size into a positive one, so the
  // rectangle is emptied explicitly.
  if (size.x < 0 || size.y < 0) r.max = r.min - Vec2(1);
  return r;
}

void RectTransform::Register(reflect::Registry& r) {
  r.Component<RectTransform>("engine::RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
