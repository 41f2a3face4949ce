#pragma once

#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle; in screen pixels (origin bottom left) unless said otherwise.
struct Rect {
  Vec2 min{0};
  Vec2 max{0};

  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  /// Edges included; a rectangle of negative size contains nothing.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
