#pragma once
// A picture in a rectangle, tinted by its colour. Filled images show only a part of it: fillAmount (0..1,
// always clamped) of the width, the height, or a full turn.

#include "engine/scene/AssetRef.h"
#include "engine/ui/Clamped01.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  /// Empty: a plain rectangle of the colour.
  AssetRef<Sprite> sprite;
  /// "imageType" in scene data, where "type" names the component.
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// Radial360 only.
  bool fillClockwise = true;
  /// Always within 0..1: a meter stepped past 1 lands on exactly 1.
  Clamped01 fillAmount = 1.0f;

  void SetFillAmount(float amount) { fillAmount = amount; }
  float FillAmount() const { return fillAmount; }

  /// The part of the screen rectangle a Horizontal or Vertical fill shows (the whole rectangle for
  /// Simple images and radial fills, which the renderer cuts as a pie).
  Rect FilledScreenRect() const;

  static void Register(reflect::Registry& r);
};

}  // namespace engine
