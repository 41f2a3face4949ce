#pragma once
// A smooth track through waypoints (positions in this object's space), for dolly carts. The curve
// passes through every waypoint (Catmull-Rom); a looped path closes from the last waypoint back to the
// first. Positions along it are distances in world metres from the first waypoint.

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace reflect {
class Registry;
}

class DollyPath final : public Behaviour {
 public:
  std::vector<Vec3> waypoints;
  bool looped = false;

  /// World metres from the first waypoint to the end (back to the first when looped); 0 with fewer
  /// than two waypoints.
  float PathLength() const;
  /// A distance wrapped onto a looped path, or clamped to 0..PathLength() on an open one.
  float StandardizeDistance(float distance) const;
  /// The world point at `distance` along the path (the object's position without waypoints).
  Vec3 PositionAtDistance(float distance) const;
  /// The world direction of travel at `distance` (unit length; the object's forward when undefined).
  Vec3 TangentAtDistance(float distance) const;

  static void Register(reflect::Registry& r);

 private:
  int SegmentCount() const;
  Vec3 Point(int index) const;  ///< waypoint in world space, wrapped or clamped by the path's ends
  Vec3 Evaluate(int segment, float t) const;  ///< world point on segment `segment`, t in 0..1
  void Refresh() const;
  /// The segment and its parameter at a standardised distance.
  void Locate(float distance, int& segment, float& t) const;

  // Arc-length table: cumulative world length at each of kSamples steps of every segment. Rebuilt when
  // the waypoints or the transform change.
  static constexpr int kSamples = 48;
  mutable std::vector<float> m_lengths;
  mutable std::vector<Vec3> m_cachedWaypoints;
  mutable bool m_cachedLooped = false;
  mutable std::uint64_t m_cachedVersion = ~std::uint64_t{0};
};

}  // namespace engine
