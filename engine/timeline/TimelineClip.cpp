/*
 * Gives a clip's weight at a timeline time, taking the lower of its two ramps where they meet.
 */
#include "engine/timeline/TimelineClip.h"

#include <algorithm>

namespace engine {
namespace {

float Smooth(double s) {
  const double x = std::clamp(s, 0.0, 1.0);
  // The curve is symmetric, so blending neighbours add up to 1: at a quarter of the overlap they
  // weigh 0.15625 and 0.84375.
  return static_cast<float>(x * x * (3 - 2 * x));
}

}  // namespace

bool TimelineClip::Contains(double time, bool endIncluded) const {
  return time >= start && (time < End() || (endIncluded && time <= End()));
}

float TimelineClip::WeightAt(double time, bool endIncluded) const {
  if (!Contains(time, endIncluded)) return 0;
  const double in = blendIn > 0 ? blendIn : easeIn;
  const double out = blendOut > 0 ? blendOut : easeOut;
  float w = 1;
  if (in > 0 && time < start + in) w = std::min(w, Smooth((time - start) / in));
  if (out > 0 && time > End() - out) w = std::min(w, Smooth((End() - time) / out));
  return w;
}

}  // namespace engine
