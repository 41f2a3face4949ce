#pragma once
// The track kinds timelines may use, by name: "kind": "engine::AnimationTrack" in a timeline's data names
// the track class registered as a record under that name, whose clips hold the clip class registered with
// it. Both classes are registered in the type registry first (their fields are what the data sets).
//
//   r.Record<SubtitleTrack>("SubtitleTrack");
//   r.Record<SubtitleClip>("SubtitleClip").Field("template", &SubtitleClip::m_Template);
//   TrackKinds::Register<SubtitleTrack, SubtitleClip>();

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/reflect/Codec.h"
#include "engine/timeline/TrackAsset.h"

namespace engine {

struct TrackKind {
  std::string name;
  std::type_index trackType = typeid(void);
  std::type_index clipType = typeid(void);  ///< void: the kind takes no clips (markers only)
  std::function<std::unique_ptr<TrackAsset>()> makeTrack;
  std::function<std::shared_ptr<ClipAsset>()> makeClip;
};

class TrackKinds {
 public:
  /// Adds a kind (global, for every Runtime); registering a name again replaces it.
  template <class Track, class Clip = void>
  static void Register() {
    TrackKind kind;
    kind.name = reflect::TypeNameOf(typeid(Track));
    kind.trackType = typeid(Track);
    kind.makeTrack = [] { return std::unique_ptr<TrackAsset>(new Track()); };
    if constexpr (!std::is_void_v<Clip>) {
      kind.clipType = typeid(Clip);
      kind.makeClip = [] { return std::shared_ptr<ClipAsset>(new Clip()); };
    }
    Add(std::move(kind));
  }
  static void Add(TrackKind kind);
  static const TrackKind* Find(std::string_view name);
  /// Every kind's name, sorted, for messages.
  static std::string Names();

 private:
  static std::vector<TrackKind>& All();
};

}  // namespace engine
