#pragma once
// Lets a solver work on the pose the animation gave this frame rather than on its own result of the
// last frame. Animators rewrite the bones every frame; when nothing did (no animator, no controller, a
// cutscene), the bones still hold the solver's last output, and Begin puts back what they held before.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

class IKPoseCache {
 public:
  /// Before solving: restores the bones left as this cache's last End saw them, and notes the input.
  /// Pass the same bones in the same order every time.
  void Begin(const std::vector<Transform*>& bones);
  /// After solving: notes the output.
  void End(const std::vector<Transform*>& bones);
  void Clear() { m_entries.clear(); }

 private:
  struct Entry {
    ObjectId id;
    Quat inRotation, outRotation;
    Vec3 inPosition, outPosition;
    bool solved = false;
  };
  Entry& At(std::size_t index, const Transform& bone);
  std::vector<Entry> m_entries;
};

}  // namespace engine
