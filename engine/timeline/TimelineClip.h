#pragma once
// One clip on a track: where it sits on the timeline, how it eases in and out, and the asset it plays.
// Its weight is 0 outside it and 1 inside, and ramps over its ease-in and ease-out, or over the overlap
// with the clip before or after it (a blend: the two weights then add up to 1). Ramps follow a smooth
// ease in-out curve.

#include <memory>
#include <string>

namespace engine {

class ClipAsset;

struct TimelineClip {
  double start = 0;     ///< seconds on the timeline
  double duration = 0;  ///< seconds on the timeline, > 0
  double clipIn = 0;    ///< seconds into the asset at the clip's start
  double timeScale = 1; ///< asset seconds per timeline second
  double easeIn = 0;    ///< seconds; unused where the clip blends in from the one before
  double easeOut = 0;
  double blendIn = 0;   ///< overlap with the clip before (set by the loader)
  double blendOut = 0;  ///< overlap with the clip after
  std::string displayName;
  std::shared_ptr<const ClipAsset> asset;

  double End() const { return start + duration; }
  /// Whether `time` (timeline seconds) falls inside: [start, end), the end included when `endIncluded`
  /// (the time is held at the timeline's end).
  bool Contains(double time, bool endIncluded = false) const;
  /// The weight at `time`: 0 outside, 1 inside, ramped over the eases and blends.
  float WeightAt(double time, bool endIncluded = false) const;
  /// Seconds into the asset at timeline time `time`.
  double LocalTime(double time) const { return clipIn + (time - start) * timeScale; }
};

}  // namespace engine
