/*
 * Keeps recent frame durations in a ring buffer and derives the mean, the rate and the longest
 * frame from the slots filled so far.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>

namespace engine {

void FrameStats::Add(double seconds) {
  m_seconds[m_next] = seconds > 0 ? seconds : 0;
  // Slot 59 is followed by slot 0, so the 61st frame overwrites the first.
  m_next = (m_next + 1) % kFrames;
  m_count = std::min(m_count + 1, kFrames);
}

double FrameStats::AverageMilliseconds() const {
  if (m_count == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < m_count; ++i) sum += m_seconds[i];
  return sum / static_cast<double>(m_count) * 1000;
}

double FrameStats::FramesPerSecond() const {
  const double ms = AverageMilliseconds();
  return ms > 0 ? 1000 / ms : 0;
}

double FrameStats::LongestMilliseconds() const {
  double longest = 0;
  for (std::size_t i = 0; i < m_count; ++i) longest = std::max(longest, m_seconds[i]);
  return longest * 1000;
}

}  // namespace engine
