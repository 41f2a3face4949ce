#include "engine/ik/IKPoseCache.h"

#include "engine/core/Transform.h"

namespace engine {

IKPoseCache::Entry& IKPoseCache::Find(const Transform& bone) {
  for (Entry& e : m_entries)
    if (e.id == bone.Id()) return e;
  m_entries.push_back({});
  m_entries.back().id = bone.Id();
  return m_entries.back();
}

void IKPoseCache::Begin(const std::vector<Transform*>& bones) {
  for (Transform* bone : bones) {
    if (!bone) continue;
    Entry& e = Find(*bone);
    if (e.solved && bone->GetLocalRotation() == e.outRotation && bone->GetLocalPosition() == e.outPosition) {
      bone->SetLocalRotation(e.inRotation);
      bone->SetLocalPosition(e.inPosition);
    }
    e.inRotation = bone->GetLocalRotation();
    e.inPosition = bone->GetLocalPosition();
  }
}

void IKPoseCache::End(const std::vector<Transform*>& bones) {
  for (Transform* bone : bones) {
    if (!bone) continue;
    Entry& e = Find(*bone);
    e.outRotation = bone->GetLocalRotation();
    e.outPosition = bone->GetLocalPosition();
    e.solved = true;
  }
}

}  // namespace engine
