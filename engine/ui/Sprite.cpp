/*
 * Builds a sprite from a JSON description, collecting errors in the load context instead of
 * stopping at the first bad key. FromJson fills a new Sprite, whose defaults stand wherever a key
 * is absent or rejected, and hands it out only if no error was added. Size and shape must be read
 * before radius and thickness, because the defaults and limits of those two depend on them.
 * RegisterKind makes this reader the loader for the asset kind.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/reflect/Codec.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

constexpr std::pair<const char*, SpriteShape> kShapes[] = {
    {"rect", SpriteShape::Rect},   {"rounded", SpriteShape::Rounded},   {"circle", SpriteShape::Circle},
    {"ring", SpriteShape::Ring},   {"triangle", SpriteShape::Triangle},
};

// Looks the name up in kShapes. A value that is not a string, or a name not in the table, adds an
// error and leaves `out` as it was.
bool ReadShape(const reflect::Json& j, SpriteShape& out, reflect::LoadContext& ctx) {
  if (j.is_string())
    for (const auto& [name, shape] : kShapes)
      if (j.get_ref<const std::string&>() == name) {
        out = shape;
        return true;
      }
  reflect::ExpectedError(ctx, "/shape", "rect, rounded, circle, ring or triangle", j);
  return false;
}

std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// A length in pixels in (0, limit] (or [0, limit] when zero is allowed).
bool ReadLength(const reflect::Json& j, const char* path, const char* what, float limit, bool allowZero, float& out,
                reflect::LoadContext& ctx) {
  if (!j.is_number()) {
    reflect::ExpectedError(ctx, path, "a number of pixels", j);
    return false;
  }
  // Checked as a double before narrowing, so a number too large for a float is refused rather than
  // converted.
  const double v = j.get<double>();
  if (!std::isfinite(v) || v > limit || v < 0 || (v == 0 && !allowZero)) {
    ctx.Error(path, std::string(what) + " must be " + (allowZero ? "from 0 to " : "above 0 and at most ") + Number(limit) +
                        " pixels, got " + j.dump());
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::FromJson(const reflect::Json& j, reflect::LoadContext& ctx) {
  // The context may already hold errors from elsewhere, so success is judged by whether the count
  // has grown.
  const std::size_t errorsBefore = ctx.Errors().size();
  if (!j.is_object()) {
    reflect::ExpectedError(ctx, "", "a sprite description {\"size\", \"color\", \"shape\"}", j);
    return nullptr;
  }
  // Unknown keys are errors, so a misspelt key is reported instead of quietly falling back to a
  // default.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "size" && it.key() != "color" && it.key() != "shape" && it.key() != "radius" && it.key() != "thickness")
      ctx.Error("/" + it.key(), "unknown key '" + it.key() + "' (expected size, color, shape, radius or thickness)");

  auto sprite = std::make_shared<Sprite>();
  if (!j.contains("size")) {
    ctx.Error("/size", "a sprite needs a \"size\": [width, height] in pixels");
  } else if (const auto& size = j["size"]; !size.is_array() || size.size() != 2) {
    reflect::ExpectedError(ctx, "/size", "[width, height] in pixels", size);
  } else {
    ReadLength(size[0], "/size/0", "the width", kMaxSide, false, sprite->size.x, ctx);
    ReadLength(size[1], "/size/1", "the height", kMaxSide, false, sprite->size.y, ctx);
  }
  if (j.contains("color")) reflect::Codec<Color>::Read(sprite->color, j["color"], ctx, "/color");
  if (j.contains("shape")) ReadShape(j["shape"], sprite->shape, ctx);

  // A rejected side keeps its default of 64, so the checks below still have a length to work with.
  // For a 64 x 32 rounded sprite this is 32: the default radius is 8 and the largest allowed is
  // 16.
  const float shorter = std::min(sprite->size.x, sprite->size.y);
  if (sprite->shape == SpriteShape::Rounded) {
    sprite->cornerRadius = shorter / 4;
    if (j.contains("radius")) ReadLength(j["radius"], "/radius", "the radius", shorter / 2, true, sprite->cornerRadius, ctx);
  } else if (j.contains("radius")) {
    ctx.Error("/radius", "\"radius\" belongs to rounded sprites only");
  }
  if (sprite->shape == SpriteShape::Ring) {
    // Held at 1 pixel or more: a shorter side of 4 would otherwise give a ring only 0.5 pixels
    // thick.
    sprite->thickness = std::max(1.0f, shorter / 8);
    if (j.contains("thickness")) ReadLength(j["thickness"], "/thickness", "the thickness", shorter / 2, false, sprite->thickness, ctx);
  } else if (j.contains("thickness")) {
    ctx.Error("/thickness", "\"thickness\" belongs to ring sprites only");
  }
  // A single error, even one for an unknown key, discards the whole sprite.
  return ctx.Errors().size() == errorsBefore ? sprite : nullptr;
}

void Sprite::RegisterKind() {
  Assets::RegisterKind(kAssetKind, [](const std::string& name, reflect::LoadContext& outer) -> std::shared_ptr<Asset> {
    return Content::LoadJsonFile<Sprite>("sprites", name, outer, &FromJson);
  });
}

}  // namespace engine
