/*
 * Keeps position, rotation and scale relative to the parent and derives the world matrix and
 * rotation from them on demand. Local setters store a value and mark the transform and its
 * descendants dirty; a world read goes through UpdateWorld, which refreshes the ancestors first
 * and then caches the result. World setters convert into the parent's space and end in the local
 * setters, so dirty marking and version counting happen in one place. Hierarchy edits keep parent
 * pointers, child lists and, through the Runtime, a scene's root list in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

void Transform::MarkDirty() {
  // A dirty transform's descendants are all dirty already (a child only gets clean through its parent).
  if (m_dirty) return;
  m_dirty = true;
  ++m_version;
  for (Transform* c : m_children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!m_dirty) return;
  const Mat4 local = glm::translate(Mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) *
                     glm::scale(Mat4(1), m_localScale);
  if (m_parent) {
    // The parent must be current before its matrix is read. This also keeps the rule MarkDirty
    // relies on: a clean transform has only clean ancestors.
    m_parent->UpdateWorld();
    m_localToWorld = m_parent->m_localToWorld * local;
    // Carried separately from the matrix, whose axes also hold scale; normalizing stops rounding
    // drift from building up down a deep chain.
    m_worldRotation = glm::normalize(m_parent->m_worldRotation * m_localRotation);
  } else {
    m_localToWorld = local;
    m_worldRotation = m_localRotation;
  }
  m_dirty = false;
}

std::uint64_t Transform::Version() const {
  // Cleans the transform first, because MarkDirty stops at a dirty one without counting; a later
  // change above it then bumps the version again.
  UpdateWorld();
  return m_version;
}

void Transform::SetLocalPosition(Vec3 p) {
  m_localPosition = p;
  m_dirty = false;  // force the walk so the version bumps even if already dirty
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  m_localRotation = glm::normalize(q);
  m_dirty = false;
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  m_localScale = s;
  m_dirty = false;
  MarkDirty();
}

Vec3 Transform::GetPosition() const {
  UpdateWorld();
  return Vec3(m_localToWorld[3]);
}

Quat Transform::GetRotation() const {
  UpdateWorld();
  return m_worldRotation;
}

Vec3 Transform::GetLossyScale() const {
  Vec3 s = m_localScale;
  // Multiplies per axis and bypasses the cached matrix: a local scale of 2 under a parent of 3
  // gives 6, whatever the rotations.
  for (const Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
  return s;
}

void Transform::SetPosition(Vec3 p) {
  if (!m_parent) return SetLocalPosition(p);
  SetLocalPosition(m_parent->InverseTransformPoint(p));
}

void Transform::SetRotation(Quat q) {
  if (!m_parent) return SetLocalRotation(q);
  SetLocalRotation(math::Inverse(m_parent->GetRotation()) * q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetRotation(q);
  SetPosition(p);
}

void Transform::SetForward(Vec3 direction) { SetRotation(math::LookRotation(direction, math::kUp)); }

const Mat4& Transform::LocalToWorldMatrix() const {
  UpdateWorld();
  return m_localToWorld;
}

Mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocalMatrix() * Vec4(world, 1)); }
Vec3 Transform::TransformVector(Vec3 local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 0)); }
Vec3 Transform::InverseTransformVector(Vec3 world) const { return Vec3(WorldToLocalMatrix() * Vec4(world, 0)); }

void Transform::Translate(Vec3 delta, bool worldSpace) {
  // A local delta is turned by the rotation but not scaled, so its length in world units stays the
  // same.
  SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
  const Quat q = math::Euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the object's own axes.
  if (worldSpace)
    SetRotation(q * GetRotation());
  else
    SetLocalRotation(m_localRotation * q);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = math::AngleAxis(degrees, axis);
  // Turns the offset from the point, not the position itself: with the point at (1,0,0), a
  // position of (3,0,0) and 180 degrees about Y, the offset (2,0,0) becomes (-2,0,0) and the
  // result is (-1,0,0).
  SetPosition(point + q * (GetPosition() - point));
  SetRotation(q * GetRotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
  const Vec3 d = worldPoint - GetPosition();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
  if (math::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

Transform* Transform::GetRoot() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : m_children) {
    if (c->GetGameObject()->GetName() != head) continue;
    if (slash == std::string_view::npos) return c;
    // A failed descent moves on to the next sibling: for "a/b" with two children named "a", the
    // second is still searched when the first has no "b".
    if (Transform* found = c->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == &ancestor) return true;
  return false;
}

std::vector<Transform*>& Transform::SiblingList() {
  assert(m_parent);
  return m_parent->m_children;
}

int Transform::GetSiblingIndex() const {
  if (m_parent) {
    const auto& list = m_parent->m_children;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
  }
  const Scene* scene = GetGameObject()->GetScene();
  if (!scene) return 0;
  const auto& roots = scene->RootObjects();
  return static_cast<int>(std::find(roots.begin(), roots.end(), GetGameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (m_parent) {
    auto& list = m_parent->m_children;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the index counts places among the other siblings: of 3
    // children 2 remain, and any index from 2 up means last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    return;
  }
  GameObject* go = GetGameObject();
  if (!go->GetScene()) return;
  Runtime& rt = Runtime::Current();
  Scene* scene = go->GetScene();
  rt.RemoveRoot(*go);
  rt.AddRoot(*go, scene, index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Unlinks from the parent's list only; m_parent still points there until the caller replaces it.
void Transform::RemoveFromParentList() {
  if (!m_parent) return;
  auto& list = m_parent->m_children;
  list.erase(std::find(list.begin(), list.end(), this));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("cannot make '" + GetGameObject()->GetName() + "' a child of its own descendant '" +
               parent->GetGameObject()->GetName() + "'");
    return;
  }
  // The world pose has to be read before the links change, since afterwards it would be computed
  // through the new parent.
  const Vec3 worldPos = GetPosition();
  const Quat worldRot = GetRotation();
  const Vec3 worldScale = GetLossyScale();

  GameObject* go = GetGameObject();
  Runtime& rt = Runtime::Current();
  if (m_parent)
    RemoveFromParentList();
  else
    rt.RemoveRoot(*go);

  m_parent = parent;
  if (parent) {
    parent->m_children.push_back(this);
    if (parent->GetGameObject()->GetScene() != go->GetScene())
      rt.SetSceneRecursive(*go, parent->GetGameObject()->GetScene());
  } else {
    rt.AddRoot(*go, go->GetScene());
  }

  // The local values are unchanged but the world pose may not be, so the version is bumped even if
  // the transform was already dirty.
  m_dirty = false;
  MarkDirty();
  if (worldPositionStays) {
    if (parent) {
      const Vec3 ps = parent->GetLossyScale();
      // Divides out the new parent's scale, so a world scale of 2 under a parent of 4 becomes 0.5
      // locally; an axis where the parent is 0 gets 0 instead of a division by zero. The direct
      // write needs no marking of its own because SetRotation follows.
      m_localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      m_localScale = worldScale;
    }
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  go->SetActiveInHierarchy(go->ActiveSelf() && (!parent || parent->GetGameObject()->ActiveInHierarchy()));
}

void Transform::DetachChildren() {
  // In order, so that they follow each other among the roots as they did among the children.
  const std::vector<Transform*> children = m_children;
  // Walks a copy because each SetParent erases from m_children; a child that has meanwhile gone
  // elsewhere is skipped.
  for (Transform* c : children)
    if (c->m_parent == this) c->SetParent(nullptr, true);
}

}  // namespace engine
