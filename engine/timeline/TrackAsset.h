#pragma once
// What a timeline's tracks and clips hold. A track kind is a TrackAsset subclass (its own settings are
// fields read from the track's data) that makes the track's mixer; its clips hold a ClipAsset of the kind's
// clip type (the clip's settings: the template of the behaviour each clip instance gets). Kinds are
// registered by name in TrackKinds; the loader reads both through the type registry.

#include <memory>
#include <string>
#include <vector>

#include "engine/timeline/Playable.h"
#include "engine/timeline/TimelineClip.h"

namespace engine {

/// The settings of a clip; makes the behaviour of each instance of it.
class ClipAsset {
 public:
  virtual ~ClipAsset() = default;
  /// A fresh behaviour for one play of `director`, with this clip's settings.
  virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director) const = 0;
  /// Seconds the clip lasts where its data gives no duration (an animation's length); 0: it must give one.
  virtual double DefaultDuration() const { return 0; }
};

/// A named moment on a track. Played over, it is sent to the SignalReceiver of the track's bound object.
struct TimelineMarker {
  double time = 0;
  std::string signal;
  /// Also sent when a jump passes over it (skips do).
  bool retroactive = false;
  /// Sent at most once per play, even when the timeline loops.
  bool emitOnce = false;
};

class TrackAsset {
 public:
  virtual ~TrackAsset() = default;

  /// The output's stream name, by which bindings name the track.
  std::string name;
  /// The registered name of the track's kind.
  std::string kind;
  bool muted = false;
  std::vector<TimelineClip> clips;       ///< in order of their start
  std::vector<TimelineMarker> markers;   ///< in order of their time

  /// The mixer of one play: `inputCount` inputs, one per clip. The default mixes nothing.
  virtual std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director, int inputCount) const;
  /// Where the last clip or marker ends.
  double End() const;
};

}  // namespace engine
