#pragma once
// A cutscene's tracks and clips (asset kind "timeline": "timeline:Name" loads content/timelines/Name.json).
// A director plays it, binding each track (by its name, the output's stream name) to a scene object.
//
//   { "duration": 12,
//     "tracks": [
//       { "kind": "engine::AnimationTrack", "name": "Player", "trackOffset": "ApplySceneOffsets",
//         "clips": [ { "start": 0, "duration": 4, "easeOut": 0.3, "clip": "anim:Walk" },
//                    { "start": 3.7, "clip": "anim:Idle", "duration": 8.3 } ] },
//       { "kind": "engine::SignalTrack", "name": "Events",
//         "markers": [ { "time": 6, "signal": "BulliesMove" } ] } ] }
//
// A clip gives "start" and "duration" (seconds; the duration may be left out where the clip's asset has a
// length of its own), optionally "clipIn", "speed", "easeIn", "easeOut" and "name"; its other keys are
// fields of the track kind's clip class. A track gives "kind" and "name" (unique in the timeline),
// optionally "muted", "clips" and "markers"; its other keys are fields of the kind's track class. Clips
// of a track are listed in order of their start; two neighbours may overlap (they blend), a clip may not
// lie inside another and no three may overlap. "duration" defaults to the end of the last clip or marker.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Asset.h"
#include "engine/timeline/TrackAsset.h"

namespace engine {

class TimelineAsset final : public Asset {
 public:
  static constexpr const char* kAssetKind = "timeline";

  std::string name;
  double duration = 0;  ///< seconds
  std::vector<std::unique_ptr<TrackAsset>> tracks;

  /// The track whose stream name is `streamName`, or nullptr.
  const TrackAsset* FindTrack(std::string_view streamName) const;

  /// Checks and builds a timeline from its description; errors go to `ctx`, nullptr on any.
  static std::shared_ptr<TimelineAsset> FromJson(const std::string& name, const reflect::Json& json,
                                                 reflect::LoadContext& ctx);
  /// Registers the "timeline" asset kind.
  static void RegisterKind();
};

}  // namespace engine
