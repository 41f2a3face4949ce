#pragma once
// Frame rate and frame time over the last frames, for the developer overlay.

#include <array>
#include <cstddef>

namespace engine {

class FrameStats {
 public:
  static constexpr std::size_t kFrames = 60;

  /// One frame that took `seconds` of real time (negative values count as 0).
  void Add(double seconds);
  /// Frames a second over the recorded frames; 0 before the first.
  double FramesPerSecond() const;
  double AverageMilliseconds() const;
  double LongestMilliseconds() const;
  std::size_t Count() const { return m_count; }

 private:
  std::array<double, kFrames> m_seconds{};
  std::size_t m_next = 0;
  std::size_t m_count = 0;
};

}  // namespace engine
