#pragma once
// A look for the post-processing pass, shared by the volumes that use it. Asset kind "postfx":
// "postfx:Name" loads content/postfx/Name.json, which sets any of
//   { "exposure": 0.2, "contrast": 0.1, "saturation": 1.1, "tint": "#FFE8D0", "vignette": 0.25,
//     "vignetteColor": "#000000", "bloom": 0.3, "bloomThreshold": 0.8 }
// A setting the file leaves out is not overridden: volumes blended over one another change only what
// their profiles set.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Asset.h"

namespace engine {

/// The values the post-processing pass works with. The defaults leave the picture as it is.
struct PostProcessSettings {
  float exposure = 0;             ///< stops: each +1 doubles the brightness
  float contrast = 0;             ///< -1 flat grey to 1 double contrast; 0 unchanged
  float saturation = 1;           ///< 0 grey, 1 unchanged, above 1 more vivid
  Color tint{1, 1, 1, 1};         ///< multiplies the colour
  float vignette = 0;             ///< 0 none to 1 strong darkening towards the corners
  Color vignetteColor{0, 0, 0, 1};
  float bloom = 0;                ///< strength of the glow around bright parts; 0 none
  float bloomThreshold = 0.8f;    ///< brightness (0..1) above which parts glow

  bool operator==(const PostProcessSettings&) const = default;
};

class PostProcessProfile final : public Asset {
 public:
  static constexpr const char* kAssetKind = "postfx";

  /// Which settings the profile overrides, one bit each in the order of PostProcessSettings.
  enum Override : unsigned {
    kExposure = 1u << 0,
    kContrast = 1u << 1,
    kSaturation = 1u << 2,
    kTint = 1u << 3,
    kVignette = 1u << 4,
    kVignetteColor = 1u << 5,
    kBloom = 1u << 6,
    kBloomThreshold = 1u << 7,
  };

  std::string name;
  PostProcessSettings settings;
  unsigned overrides = 0;

  /// Moves the overridden settings of `out` towards this profile's by `factor` (0..1).
  void BlendInto(PostProcessSettings& out, float factor) const;

  /// Loads by content name; errors go to `ctx`.
  static std::shared_ptr<PostProcessProfile> Load(const std::string& name, reflect::LoadContext& ctx);
  /// Registers the "postfx" asset kind.
  static void RegisterKind();
};

}  // namespace engine
