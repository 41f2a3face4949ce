#pragma once
// A keyframe clip (asset kind "anim": "anim:Walk" loads content/anim/clips/Walk.json). Tracks animate
// humanoid bones by name, or other transforms by a path below the animator's object; values between keys
// are linear (rotations normalised linear blends, so keys should be no more than some 45 degrees apart). A root track carries the body's motion over the clip for root motion,
// and events call operations on the animator's object at clip times.
//
//   { "length": 1.0, "loop": true,
//     "tracks": [ { "bone": "LeftUpperLeg", "times": [0, 0.5, 1], "rotation": [[-25,0,0], [25,0,0], [-25,0,0]] },
//                 { "bone": "Hips", "times": [0, 0.25, 0.5], "position": [[0,0,0], [0,-0.02,0], [0,0,0]] },
//                 { "path": "Lamp", "times": [0, 1], "scale": [[1,1,1], [1.2,1.2,1.2]] } ],
//     "root": { "times": [0, 1], "position": [[0,0,0], [0,0,1.4]], "yaw": [0, 0] },
//     "events": [ { "time": 0.5, "function": "ActionEvents", "string": "Pick" } ] }
//
// Rotations are Euler degrees applied on top of the target's rest rotation; positions are offsets from
// its rest position and scales multiply its rest scale. Humanoid positions and the root motion are given
// for a body whose hips stand 1 unit above its feet and are scaled to the rig's own hips height.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Asset.h"

namespace engine {

struct ClipTrack {
  std::string target;        ///< a humanoid bone name, or a transform path
  bool humanoid = false;     ///< `target` names a humanoid bone
  std::vector<float> times;  ///< seconds, increasing, within the clip
  std::vector<Quat> rotations;  ///< one per time, or none
  std::vector<Vec3> positions;
  std::vector<Vec3> scales;
  /// An earlier track of the clip with the very same key times (its key lookup can be shared), or -1.
  int sameTimesAs = -1;
};

/// Where a time falls among a track's keys: the key at or before it and the way to the next one.
struct KeySpan {
  std::size_t index = 0;
  float fraction = 0;
};

struct AnimationEvent {
  float time = 0;  ///< seconds into the clip
  std::string functionName;
  std::string stringParameter;
  int intParameter = 0;
  float floatParameter = 0;
};

class AnimationClip final : public Asset {
 public:
  static constexpr const char* kAssetKind = "anim";

  std::string name;
  float length = 1;  ///< seconds, > 0
  bool loop = false;
  std::vector<ClipTrack> tracks;
  std::vector<float> rootTimes;
  std::vector<Vec3> rootPositions;  ///< body position in the clip's own space (reference hips height)
  std::vector<float> rootYaw;       ///< body heading in degrees, one per root time
  std::vector<AnimationEvent> events;  ///< in time order

  bool HasRootMotion() const { return !rootTimes.empty(); }

  /// Values of a track at `time` seconds (clamped to its keys). Call only for properties it has.
  Quat SampleRotation(const ClipTrack& track, float time) const { return RotationAt(track, Locate(track, time)); }
  Vec3 SamplePosition(const ClipTrack& track, float time) const { return PositionAt(track, Locate(track, time)); }
  Vec3 SampleScale(const ClipTrack& track, float time) const { return ScaleAt(track, Locate(track, time)); }
  /// The same in two steps, for callers that share one lookup between tracks with the same times.
  static KeySpan Locate(const ClipTrack& track, float time);
  static Quat RotationAt(const ClipTrack& track, KeySpan span);
  static Vec3 PositionAt(const ClipTrack& track, KeySpan span);
  static Vec3 ScaleAt(const ClipTrack& track, KeySpan span);

  /// Root motion between two normalised times (`from` <= `to`; played looping, the clip wraps and whole
  /// passes count): the displacement in the body's frame at `from`, and the turn in degrees about up.
  void RootDelta(float from, float to, bool looping, Vec3& displacement, float& yawDegrees) const;

  /// Checks and builds a clip from its description; errors go to `ctx`, nullptr on any.
  static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const reflect::Json& json,
                                                 reflect::LoadContext& ctx);
  /// Registers the "anim" asset kind.
  static void RegisterKind();

 private:
  Vec3 RootPositionAt(float time) const;
  float RootYawAt(float time) const;
  void RootSegment(float t0, float t1, float& heading, Vec3& displacement) const;
};

}  // namespace engine
