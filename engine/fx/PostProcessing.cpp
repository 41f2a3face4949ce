/*
 * Keeps the ids of the enabled volumes and blends their profiles, in priority order, into one set
 * of values at the eye. The camera pass evaluates the blend, stores it for Settings(), and then
 * drops the ids of objects that are gone.
 */
#include "engine/fx/PostProcessing.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/fx/PostProcessVolume.h"

namespace engine {

PostProcessing& PostProcessing::Install(Runtime& runtime) {
  if (PostProcessing* p = runtime.GetSubsystem<PostProcessing>()) return *p;
  return *runtime.AddSubsystem(std::make_unique<PostProcessing>());
}

PostProcessing& PostProcessing::Current() { return Install(Runtime::Current()); }

PostProcessing* PostProcessing::CurrentOrNull() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<PostProcessing>() : nullptr;
}

// Stores an id, not a pointer, so a destroyed volume is looked up as null instead of dangling. The
// duplicate check keeps a volume added twice from being blended twice.
void PostProcessing::Add(const PostProcessVolume& volume) {
  if (std::find(m_volumes.begin(), m_volumes.end(), volume.Id()) == m_volumes.end()) m_volumes.push_back(volume.Id());
}

void PostProcessing::Remove(const PostProcessVolume& volume) {
  m_volumes.erase(std::remove(m_volumes.begin(), m_volumes.end(), volume.Id()), m_volumes.end());
}

PostProcessSettings PostProcessing::BlendAt(Vec3 eye) const {
  struct Entry {
    const PostProcessVolume* volume;
    float factor;
  };
  // Scratch that keeps its capacity between calls on a thread, hence the clear; its pointers are
  // meant for this call only.
  thread_local std::vector<Entry> entries;
  entries.clear();
  for (ObjectId id : m_volumes) {
    const auto* v = static_cast<const PostProcessVolume*>(Object::FromId(id));
    if (!v || !v->sharedProfile) continue;
    if (const float f = v->FactorAt(eye); f > 0) entries.push_back({v, f});
  }
  // Equal priorities keep the order the volumes were enabled in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.volume->priority < b.volume->priority; });
  PostProcessSettings out;
  // Order matters: bloom 0 blended at 0.5 towards 1 and then towards 0 ends at 0.25, the other way
  // round at 0.5.
  for (const Entry& e : entries) e.volume->sharedProfile->BlendInto(out, e.factor);
  return out;
}

void PostProcessing::Evaluate() {
  Vec3 eye(0);
  // The source may have written to `eye` before returning false, so it is reset.
  if (m_eye && !m_eye(eye)) eye = Vec3(0);
  m_settings = BlendAt(eye);
}

void PostProcessing::CameraPass(float) {
  Evaluate();
  std::erase_if(m_volumes, [](ObjectId id) { return Object::FromId(id) == nullptr; });
}

}  // namespace engine
