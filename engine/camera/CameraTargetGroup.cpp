/*
 * Works out one position for several transforms and writes it to the group's own transform in
 * DoUpdate. Every calculation filters members through Counts, so emptiness, position and sphere
 * agree on who takes part. Enabling the group registers it with the camera system, which drives
 * DoUpdate; disabling takes it out.
 */
#include "engine/camera/CameraTargetGroup.h"

#include <algorithm>
#include <limits>

#include "engine/camera/CameraSystem.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {
// Requiring a weight above 0 also keeps the divisor in Position() above 0 once IsEmpty() is false.
bool Counts(const CameraTargetGroupMember& m) { return m.weight > 0 && m.target.Get() != nullptr; }
}  // namespace

bool CameraTargetGroup::IsEmpty() const { return std::none_of(targets.begin(), targets.end(), Counts); }

Vec3 CameraTargetGroup::Position() const {
  if (IsEmpty()) return GetTransform()->GetPosition();
  if (positionMode == GroupPositionMode::GroupAverage) {
    Vec3 sum(0);
    float weights = 0;
    for (const CameraTargetGroupMember& m : targets)
      if (Counts(m)) {
        // Members at x = 0 and x = 10 with weights 1 and 3 give 30 / 4 = 7.5.
        sum += m.target->GetPosition() * m.weight;
        weights += m.weight;
      }
    return sum / weights;
  }
  // The box starts inside out, so the first counting member sets both corners. Weights do not pull
  // the centre here: x = 0 with radius 1 and x = 10 with radius 3 span -1 to 13, centre 6.
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const CameraTargetGroupMember& m : targets)
    if (Counts(m)) {
      const Vec3 p = m.target->GetPosition();
      const float r = std::max(m.radius, 0.0f);
      lo = glm::min(lo, p - Vec3(r));
      hi = glm::max(hi, p + Vec3(r));
    }
  return (lo + hi) * 0.5f;
}

BoundingSphere CameraTargetGroup::Sphere() const {
  BoundingSphere s;
  s.center = Position();
  // The farthest member edge sets the radius. In the example above, from centre 6, both members
  // reach 7 (6 + 1 and 4 + 3).
  for (const CameraTargetGroupMember& m : targets)
    if (Counts(m))
      s.radius = std::max(s.radius, math::Distance(s.center, m.target->GetPosition()) + std::max(m.radius, 0.0f));
  return s;
}

int CameraTargetGroup::FindMember(const Transform* t) const {
  if (!t) return -1;
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (targets[i].target.Get() == t) return static_cast<int>(i);
  return -1;
}

void CameraTargetGroup::AddMember(Transform* t, float weight, float radius) {
  if (!t) return;
  const int i = FindMember(t);
  CameraTargetGroupMember& m = i >= 0 ? targets[static_cast<std::size_t>(i)] : targets.emplace_back();
  m.target = t;
  m.weight = weight;
  m.radius = radius;
}

void CameraTargetGroup::RemoveMember(const Transform* t) {
  const int i = FindMember(t);
  if (i >= 0) targets.erase(targets.begin() + i);
}

void CameraTargetGroup::DoUpdate() {
  if (!IsEmpty()) GetTransform()->SetPosition(Position());
}

void CameraTargetGroup::OnEnable() { CameraSystem::Current().Add(*this); }

void CameraTargetGroup::OnDisable() {
  // Current() would install a camera system just to remove the group from it.
  if (CameraSystem* system = CameraSystem::CurrentOrNull()) system->Remove(*this);
}

void CameraTargetGroupMember::Register(reflect::Registry& r) {
  r.Record<CameraTargetGroupMember>("engine::CameraTargetGroupMember")
      .Field("target", &CameraTargetGroupMember::target)
      .Field("weight", &CameraTargetGroupMember::weight)
      .Field("radius", &CameraTargetGroupMember::radius);
}

void CameraTargetGroup::Register(reflect::Registry& r) {
  r.Enum<GroupPositionMode>("engine::GroupPositionMode")
      .Value("GroupCenter", GroupPositionMode::GroupCenter)
      .Value("GroupAverage", GroupPositionMode::GroupAverage);
  r.Component<CameraTargetGroup>("engine::CameraTargetGroup")
      .Field("positionMode", &CameraTargetGroup::positionMode)
      .Field("targets", &CameraTargetGroup::targets);
}

}  // namespace engine
