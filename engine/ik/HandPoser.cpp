/*
 * Pairs the bones below a hand with those below a pose root by name, then turns each towards its
 * partner's local rotation. Matching runs when the pose root changes and stores ids; ModifyPose
 * looks the ids up again on every call.
 */
#include "engine/ik/HandPoser.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

// Strips only a leading side: "LeftIndexProximal" becomes "IndexProximal". The result is a view
// into the caller's string, which must outlive it.
std::string_view WithoutSide(std::string_view name) {
  if (name.rfind("Left", 0) == 0) return name.substr(4);
  if (name.rfind("Right", 0) == 0) return name.substr(5);
  return name;
}

// Depth first, parents before children; `node` itself is not included, so the hand bone is never
// paired.
void Collect(Transform& node, std::vector<Transform*>& out) {
  for (Transform* child : node.Children()) {
    out.push_back(child);
    Collect(*child, out);
  }
}

}  // namespace

void HandPoser::Match(Transform& pose) {
  m_pairs.clear();
  m_cache.Clear();
  m_matchedRoot = pose.Id();
  std::vector<Transform*> fingers, poses;
  Collect(*GetTransform(), fingers);
  Collect(pose, poses);
  for (Transform* finger : fingers) {
    // The same name first (a pose of both hands), then the same finger of the other side.
    const std::string& name = finger->GetGameObject()->GetName();
    Transform* match = nullptr;
    for (Transform* p : poses)
      if (p->GetGameObject()->GetName() == name) {
        match = p;
        break;
      }
    // Runs only when no exact name was found; the first candidate in depth-first order wins, and a
    // finger without one gets no pair.
    for (std::size_t i = 0; i < poses.size() && !match; ++i)
      if (WithoutSide(poses[i]->GetGameObject()->GetName()) == WithoutSide(name)) match = poses[i];
    if (match) m_pairs.emplace_back(finger->Id(), match->Id());
  }
}

void HandPoser::ModifyPose(float /*dt*/) {
  Transform* pose = poseRoot.Get();
  if (!pose) return;
  if (pose->Id() != m_matchedRoot) Match(*pose);
  std::vector<Transform*> bones;
  // A destroyed finger stays in the list as null, which keeps bones[i] lined up with m_pairs[i].
  for (const auto& [finger, source] : m_pairs) bones.push_back(static_cast<Transform*>(Object::FromId(finger)));
  m_cache.Begin(bones);
  const float w = math::Clamp01(weight);
  for (std::size_t i = 0; i < m_pairs.size() && w > 0; ++i) {
    auto* source = static_cast<Transform*>(Object::FromId(m_pairs[i].second));
    // Local rotations carry the finger's bend over wherever the two hands are in the world.
    if (bones[i] && source) bones[i]->SetLocalRotation(math::Slerp(bones[i]->GetLocalRotation(), source->GetLocalRotation(), w));
  }
  m_cache.End(bones);
}

void HandPoser::Register(reflect::Registry& r) {
  r.Component<HandPoser>("engine::HandPoser").Field("poseRoot", &HandPoser::poseRoot).Field("weight", &HandPoser::weight);
}

}  // namespace engine
