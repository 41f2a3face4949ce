#pragma once

namespace Tavik {

/// State of a hit box; stored in scene data as its number.
enum class ColliderState : int {
  Closed = 0,     ///< no test is made
  Open = 1,       ///< tested every physics step; the last test found nothing
  Colliding = 2,  ///< tested every physics step; the last test found at least one collider
};

}  // namespace Tavik
