#pragma once
// Plays a timeline asset: the cutscene player. Play builds the timeline's graph (every behaviour gets
// OnGraphStart) and the timeline system evaluates it once a frame in the animation pass, before the
// animators, moving `time` on by the frame time of its update mode. At the end the wrap mode decides:
// Hold stays at the end and goes on evaluating there, Loop starts again, None evaluates the end once more
// and stops. Stop takes the graph down (OnGraphStop), puts the time back to `initialTime` and fires
// `stopped`. Setting the time jumps there: the next evaluation is at that time, as a seek. Disabling the
// director (or deactivating its object) stops it.
//
// Each track is an output named by the track's name, its stream name; `bindings` give each output its
// scene object (set in data or at run time with SetGenericBinding). Clips that need scene objects of
// their own (a camera for a shot, the ends of a tween) name them, and `references` resolves the names.
//
// Its object is active while it plays; a director on an inactive object does not play.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EventList.h"
#include "engine/scene/AssetRef.h"
#include "engine/timeline/Playable.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

namespace reflect {
class Registry;
}

enum class DirectorWrapMode { Hold, Loop, None };
enum class DirectorUpdateMode { GameTime, UnscaledGameTime, Manual };
enum class PlayState { Paused, Playing };

/// An output's scene object: `track` is the track's (stream) name.
struct TimelineBinding {
  std::string track;
  Ref<Object> object;
  static void Register(reflect::Registry& r);
};

/// A scene object that clips name.
struct ExposedReference {
  std::string name;
  Ref<Object> object;
  static void Register(reflect::Registry& r);
};

/// One output of the playing asset, in track order.
struct PlayableBinding {
  std::string streamName;
  const TrackAsset* track = nullptr;
};

class PlayableDirector final : public Behaviour {
 public:
  PlayableDirector();
  ~PlayableDirector() override;

  AssetRef<TimelineAsset> playableAsset;
  /// Play when the director is first enabled.
  bool playOnAwake = true;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  /// Seconds where play starts (and where Stop puts the time back).
  double initialTime = 0;
  std::vector<TimelineBinding> bindings;
  std::vector<ExposedReference> references;
  /// Fired when the director stops: by Stop, at the end with wrap mode None, or when disabled while playing.
  reflect::EventList stopped;

  /// Plays from the start (a paused director resumes instead). Needs an asset and an active object.
  void Play();
  /// Plays `asset` from the start, stopping what played before.
  void Play(std::shared_ptr<TimelineAsset> asset);
  /// Holds the time where it is, keeping the graph.
  void Pause();
  void Resume();
  void Stop();
  /// Evaluates the graph at `time` now (the update mode Manual, or to show a jump at once).
  void Evaluate();

  /// Seconds since the start of the timeline (a double, like the duration).
  double GetTime() const { return m_time; }
  /// Jumps to `seconds` (clamped to 0 and above): the next evaluation is there, as a seek.
  void SetTime(double seconds);
  /// Seconds the asset lasts (0 without one).
  double Duration() const;
  PlayState State() const { return m_playing ? PlayState::Playing : PlayState::Paused; }
  /// True from Play until Stop (paused included).
  bool HasGraph() const { return m_graphAsset != nullptr; }

  /// The outputs of the asset: every track, by its name.
  std::vector<PlayableBinding> Outputs() const;
  /// Binds the output `streamName` to `object` (nullptr unbinds it).
  void SetGenericBinding(std::string_view streamName, Object* object);
  Object* GetGenericBinding(std::string_view streamName) const;
  /// The object `references` gives for `name`, or nullptr.
  Object* GetReferenceValue(std::string_view name) const;
  template <class T>
  T* GetReference(std::string_view name) const {
    return dynamic_cast<T*>(GetReferenceValue(name));
  }
  /// The transform of what `references` gives for `name` (an object, or any component on it), or nullptr.
  Transform* GetReferenceTransform(std::string_view name) const;

  /// The timeline system's frame step: moves the time on and evaluates (GameTime and UnscaledGameTime).
  void Tick(float scaledDeltaTime, float unscaledDeltaTime);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(reflect::Registry& r);

 private:
  struct TrackPlayback;
  void BuildGraph();
  void DestroyGraph();
  void EvaluateGraph(double time, float deltaTime, bool seek, bool wrapped);
  void FireMarkers(TrackPlayback& track, Object* binding, double from, double to, bool seek);
  void StopNow();
  void SetTimeFromData(float seconds) { SetTime(seconds); }

  std::shared_ptr<TimelineAsset> m_graphAsset;  ///< the asset the graph was built from, kept while it plays
  std::vector<TrackPlayback> m_tracks;
  double m_time = 0;
  double m_lastEvaluated = 0;
  bool m_playing = false;
  bool m_jumped = false;      ///< the time was set: evaluate there without moving on
  bool m_evaluated = false;   ///< the graph has been evaluated since it was built
  bool m_evaluating = false;
  bool m_stopAsked = false;   ///< Stop during an evaluation, done once it is over
  bool m_enabledBefore = false;
};

/// Registers the enums, records and the component.
void RegisterDirectorTypes(reflect::Registry& r);

}  // namespace engine
