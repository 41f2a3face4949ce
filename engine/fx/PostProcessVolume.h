#pragma once
// Where a post-processing look applies: everywhere (global) or inside a box around this object, fading
// in over `blendDistance` metres outside it. Each frame the volumes are blended at the eye (see
// PostProcessing): lowest priority first, each moving the settings its profile overrides towards the
// profile's by its weight (times the box's fade).

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/fx/PostProcessProfile.h"
#include "engine/scene/AssetRef.h"

namespace engine {

namespace reflect {
class Registry;
}

class PostProcessVolume final : public Behaviour {
 public:
  bool isGlobal = true;
  /// The box, centred on the object, in its own axes and scale (not global volumes).
  Vec3 size{1, 1, 1};
  /// Metres outside the box over which it fades out; 0: a hard edge.
  float blendDistance = 0;
  /// Higher priorities are laid over lower ones.
  float priority = 0;
  /// 0 (no effect) to 1.
  float weight = 1;
  /// The look; none leaves the volume without effect.
  AssetRef<PostProcessProfile> sharedProfile;

  void SetWeight(float value) { weight = value; }

  /// How much of this volume applies at `eye`: weight times the box's fade (0 when disabled).
  float FactorAt(Vec3 eye) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);
};

}  // namespace engine
