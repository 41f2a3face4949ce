/*
 * Turns distances into points on the curve through a table of cumulative lengths: Refresh builds
 * it, Locate searches it for a segment and parameter, and Evaluate computes the point. The
 * position and tangent queries call StandardizeDistance before Locate, which also brings the table
 * up to date through PathLength.
 */
#include "engine/camera/DollyPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

namespace engine {

int DollyPath::SegmentCount() const {
  const int n = static_cast<int>(waypoints.size());
  if (n < 2) return 0;
  // Four waypoints make three segments on an open path and four on a looped one.
  return looped ? n : n - 1;
}

Vec3 DollyPath::Point(int index) const {
  const int n = static_cast<int>(waypoints.size());
  // The second modulo handles negative indices, since % keeps the sign: with 4 waypoints, -1
  // becomes 3. An open path repeats its end waypoint instead. Needs at least one waypoint.
  index = looped ? ((index % n) + n) % n : std::clamp(index, 0, n - 1);
  return GetTransform()->TransformPoint(waypoints[static_cast<std::size_t>(index)]);
}

Vec3 DollyPath::Evaluate(int segment, float t) const {
  // The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape its direction there.
  const Vec3 p0 = Point(segment - 1), p1 = Point(segment), p2 = Point(segment + 1), p3 = Point(segment + 2);
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void DollyPath::Refresh() const {
  const std::uint64_t version = GetTransform()->Version();
  // Waypoints are public and can change without notice, so they are compared by value.
  if (version == m_cachedVersion && looped == m_cachedLooped && waypoints == m_cachedWaypoints) return;
  m_cachedVersion = version;
  m_cachedLooped = looped;
  m_cachedWaypoints = waypoints;
  // The leading 0 keeps back() valid and the length 0 when there are no segments.
  m_lengths.assign(1, 0.0f);
  const int segments = SegmentCount();
  for (int s = 0; s < segments; ++s) {
    Vec3 previous = Evaluate(s, 0);
    for (int i = 1; i <= kSamples; ++i) {
      const Vec3 p = Evaluate(s, static_cast<float>(i) / kSamples);
      m_lengths.push_back(m_lengths.back() + math::Distance(previous, p));
      previous = p;
    }
  }
}

float DollyPath::PathLength() const {
  Refresh();
  return m_lengths.back();
}

float DollyPath::StandardizeDistance(float distance) const {
  const float length = PathLength();
  // The negated test also catches a NaN length.
  if (!(length > 0) || !std::isfinite(distance)) return 0;
  return looped ? math::Repeat(distance, length) : math::Clamp(distance, 0.0f, length);
}

void DollyPath::Locate(float distance, int& segment, float& t) const {
  // First sample at or past the distance; the parameter is interpolated within its step.
  const auto it = std::lower_bound(m_lengths.begin() + 1, m_lengths.end(), distance);
  // The search starts at the second entry, so sample is at least 1 and sample - 1 is a valid
  // index.
  const int sample = it == m_lengths.end() ? static_cast<int>(m_lengths.size()) - 1 : static_cast<int>(it - m_lengths.begin());
  const float before = m_lengths[static_cast<std::size_t>(sample - 1)];
  const float step = m_lengths[static_cast<std::size_t>(sample)] - before;
  // Coinciding waypoints can give a step of zero length, which must not be divided by.
  const float within = step > 0 ? math::Clamp01((distance - before) / step) : 0.0f;
  // Sample 50 with within = 0.5 gives segment 49 / 48 = 1 and t = (1 + 0.5) / 48 = 0.03125.
  segment = (sample - 1) / kSamples;
  t = (static_cast<float>((sample - 1) % kSamples) + within) / kSamples;
}

Vec3 DollyPath::PositionAtDistance(float distance) const {
  if (SegmentCount() == 0) return waypoints.empty() ? GetTransform()->GetPosition() : Point(0);
  const float d = StandardizeDistance(distance);
  int segment;
  float t;
  Locate(d, segment, t);
  return Evaluate(segment, t);
}

Vec3 DollyPath::TangentAtDistance(float distance) const {
  if (SegmentCount() == 0) return GetTransform()->Forward();
  const float d = StandardizeDistance(distance);
  int segment;
  float t;
  Locate(d, segment, t);
  constexpr float kStep = 1e-3f;
  // Takes the direction from two nearby points; at a segment's ends the clamp makes the difference
  // one-sided.
  const Vec3 a = Evaluate(segment, std::max(0.0f, t - kStep)), b = Evaluate(segment, std::min(1.0f, t + kStep));
  const Vec3 direction = math::Normalize(b - a);
  return direction == Vec3(0) ? GetTransform()->Forward() : direction;
}

void DollyPath::Register(reflect::Registry& r) {
  r.Component<DollyPath>("engine::DollyPath")
      .Field("waypoints", &DollyPath::waypoints)
      .Field("looped", &DollyPath::looped);
}

}  // namespace engine
