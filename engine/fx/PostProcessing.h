#pragma once
// The post-processing look of the frame: blends the enabled volumes at the eye (the main camera, from
// the eye source the app sets) once a frame in the camera pass, after the brains have moved the camera,
// headless runs too. The renderer draws with Settings().

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/fx/PostProcessProfile.h"

namespace engine {

class PostProcessVolume;
class Runtime;

class PostProcessing final : public Subsystem {
 public:
  /// Where the eye is this frame; false when there is none (the look is then the volumes' at the origin).
  using EyeSource = std::function<bool(Vec3& eye)>;

  /// Adds it to `runtime` unless it has one; the app installs it after the cameras.
  static PostProcessing& Install(Runtime& runtime);
  static PostProcessing& Current();
  static PostProcessing* CurrentOrNull();

  void SetEyeSource(EyeSource source) { m_eye = std::move(source); }

  void Add(const PostProcessVolume& volume);
  void Remove(const PostProcessVolume& volume);

  /// The blend of the enabled volumes at `eye`. Cost: one pass over the volumes.
  PostProcessSettings BlendAt(Vec3 eye) const;
  /// The look of the last camera pass (neutral before the first).
  const PostProcessSettings& Settings() const { return m_settings; }
  /// Blends again now (tests, and callers that moved the eye).
  void Evaluate();

  void CameraPass(float dt) override;

 private:
  std::vector<ObjectId> m_volumes;  ///< enable order
  EyeSource m_eye;
  PostProcessSettings m_settings;
};

}  // namespace engine
