#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy. Every object has exactly
// one, created with it. World values are computed on demand and cached until something above changes.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
 public:
  Vec3 GetLocalPosition() const { return m_localPosition; }
  Quat GetLocalRotation() const { return m_localRotation; }
  Vec3 GetLocalScale() const { return m_localScale; }
  Vec3 GetLocalEulerAngles() const { return math::EulerAngles(m_localRotation); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }

  Vec3 GetPosition() const;
  Quat GetRotation() const;
  Vec3 GetEulerAngles() const { return math::EulerAngles(GetRotation()); }
  /// Scale in world space, ignoring rotation skew (product of the scales above).
  Vec3 GetLossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 Forward() const { return GetRotation() * math::kForward; }
  Vec3 Right() const { return GetRotation() * math::kRight; }
  Vec3 Up() const { return GetRotation() * math::kUp; }
  /// Turns so that forward is `direction` (up kept near world up).
  void SetForward(Vec3 direction);

  const Mat4& LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return GetRotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return math::Inverse(GetRotation()) * world; }
  Vec3 TransformVector(Vec3 local) const;
  Vec3 InverseTransformVector(Vec3 world) const;

  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(Vec3 eulerDegrees, bool worldSpace = false);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 worldPoint, Vec3 worldUp = math::kUp);
  void LookAt(const Transform& target, Vec3 worldUp = math::kUp) { LookAt(target.GetPosition(), worldUp); }

  // Hierarchy.
  Transform* GetParent() const { return m_parent; }
  /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one. A parent in
  /// another scene moves this object to that scene. Refuses (with an error) to make a cycle.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* GetRoot();
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return m_children; }
  /// Child by name, or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;  ///< true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// Detaches every child to the root, keeping their world poses.
  void DetachChildren();

  /// Bumps whenever this transform's world pose may have changed (its own or an ancestor's change).
  std::uint64_t Version() const;

 private:
  friend class GameObject;
  friend class Runtime;
  Transform() = default;

  void MarkDirty();
  void UpdateWorld() const;
  void RemoveFromParentList();
  std::vector<Transform*>& SiblingList();

  Vec3 m_localPosition{0};
  Quat m_localRotation = math::Identity();
  Vec3 m_localScale{1};
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;

  mutable bool m_dirty = true;
  mutable Mat4 m_localToWorld{1};
  mutable Quat m_worldRotation = math::Identity();
  mutable std::uint64_t m_version = 0;
};

}  // namespace engine
