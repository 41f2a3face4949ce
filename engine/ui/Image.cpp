/*
 * Works out which part of an image's rectangle a linear fill shows, and registers the image's
 * fields and enums.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/Registry.h"

namespace engine {

Rect Image::FilledScreenRect() const {
  Rect r = ScreenRect();
  // Radial fills return the whole rectangle, since a pie shape cannot be given as one.
  if (type != ImageType::Filled || fillMethod == FillMethod::Radial360) return r;
  const float f = fillAmount;
  if (fillMethod == FillMethod::Horizontal) {
    // One edge stays fixed and the other moves. For x 100..300 and a fill of 0.25, w is 50: origin
    // 1 gives 250..300, any other value 100..150.
    const float w = r.Width() * f;
    if (fillOrigin == 1)
      r.min.x = r.max.x - w;
    else
      r.max.x = r.min.x + w;
  } else {
    const float h = r.Height() * f;
    if (fillOrigin == 1)
      r.min.y = r.max.y - h;
    else
      r.max.y = r.min.y + h;
  }
  return r;
}

void Image::Register(reflect::Registry& r) {
  r.Enum<ImageType>("engine::ImageType").Value("Simple", ImageType::Simple).Value("Filled", ImageType::Filled);
  r.Enum<FillMethod>("engine::FillMethod")
      .Value("Horizontal", FillMethod::Horizontal)
      .Value("Vertical", FillMethod::Vertical)
      .Value("Radial360", FillMethod::Radial360);
  r.Component<Image>("engine::Image")
      .Base<Graphic>()
      .Field("sprite", &Image::sprite)
      // "type" in data names the component itself.
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::fillAmount)
      .Method("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace engine
