#pragma once
// A picture for the interface ("sprite:Name", file content/sprites/Name.json): a generated shape of one
// colour, described in text, which the renderer rasterises.
//
//   { "size": [64, 64], "color": "#FFFFFFFF", "shape": "rounded", "radius": 12 }
//
// shape is rect (default), rounded (corner "radius", default a quarter of the shorter side), circle,
// ring ("thickness", default an eighth of the shorter side) or triangle (pointing up).

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Asset.h"

namespace engine {

enum class SpriteShape { Rect, Rounded, Circle, Ring, Triangle };

class Sprite final : public Asset {
 public:
  static constexpr const char* kAssetKind = "sprite";
  /// Largest side in pixels a description may ask for.
  static constexpr float kMaxSide = 4096;

  Vec2 size{64, 64};  ///< pixels
  Color color;
  SpriteShape shape = SpriteShape::Rect;
  float cornerRadius = 0;  ///< pixels, rounded only
  float thickness = 0;     ///< pixels, ring only

  /// Reads a description; nullptr with the errors (JSON paths) in `ctx` when it is not valid.
  static std::shared_ptr<Sprite> FromJson(const reflect::Json& description, reflect::LoadContext& ctx);
  /// Registers the "sprite" asset kind.
  static void RegisterKind();
};

}  // namespace engine
