/*
 * Keeps one entry per bone slot, holding the pose a solve started from and the pose it ended with.
 * Begin and End must bracket each solve with the same list; null bones are skipped but still use
 * up their index.
 */
#include "engine/ik/IKPoseCache.h"

#include "engine/core/Transform.h"

namespace engine {

IKPoseCache::Entry& IKPoseCache::At(std::size_t index, const Transform& bone) {
  // Solvers pass the same bones in the same order every frame; another bone in a slot starts it afresh.
  if (index >= m_entries.size()) m_entries.resize(index + 1);
  Entry& e = m_entries[index];
  if (e.id != bone.Id()) {
    e = Entry{};
    e.id = bone.Id();
  }
  return e;
}

void IKPoseCache::Begin(const std::vector<Transform*>& bones) {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    Transform* bone = bones[i];
    if (!bone) continue;
    Entry& e = At(i, *bone);
    // Both values must match exactly; a bone moved since End counts as freshly posed, and its
    // present values become the new input.
    if (e.solved && bone->GetLocalRotation() == e.outRotation && bone->GetLocalPosition() == e.outPosition) {
      bone->SetLocalRotation(e.inRotation);
      bone->SetLocalPosition(e.inPosition);
    }
    e.inRotation = bone->GetLocalRotation();
    e.inPosition = bone->GetLocalPosition();
  }
}

void IKPoseCache::End(const std::vector<Transform*>& bones) {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    Transform* bone = bones[i];
    if (!bone) continue;
    Entry& e = At(i, *bone);
    e.outRotation = bone->GetLocalRotation();
    e.outPosition = bone->GetLocalPosition();
    e.solved = true;
  }
}

}  // namespace engine
