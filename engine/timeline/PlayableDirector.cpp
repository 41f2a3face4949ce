/*
 * Runs a timeline from Play to Stop. Play builds one mixer per unmuted track with its clips as
 * inputs; Tick or Evaluate then picks a time and passes it to EvaluateGraph, which updates the
 * clips, the mixer and the markers track by track. A stop asked for during an evaluation is put
 * off until it has finished, because the loops still hold references into the graph. Three flags
 * steer the time: m_jumped keeps the next tick from moving on, m_evaluated tells a first
 * evaluation from a seek, and m_evaluating bars nested evaluations.
 */
#include "engine/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/timeline/TimelineSystem.h"

namespace engine {

// State of one track while the graph exists. `inside` and `sent` are indexed like the track's
// clips and markers, and the inputs like its clips, so those lists must not change size or order
// during play.
struct PlayableDirector::TrackPlayback {
  const TrackAsset* track = nullptr;
  Playable mixer;
  std::vector<char> inside;  ///< per clip: the last evaluation was inside it
  std::vector<char> sent;    ///< per marker: sent during this play
};

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

double PlayableDirector::Duration() const {
  // The playing asset comes first, so assigning another playableAsset during play does not change
  // the length of what is running.
  const TimelineAsset* asset = m_graphAsset ? m_graphAsset.get() : playableAsset.Get();
  return asset ? asset->duration : 0;
}

void PlayableDirector::OnEnable() {
  // Awake has no active flag yet: play on the first enable, which follows it at once.
  const bool first = !m_enabledBefore;
  m_enabledBefore = true;
  // Only the first enable can start play: a director that was disabled, and so stopped, stays
  // stopped when it is enabled again.
  if (first && playOnAwake && playableAsset) Play();
}

void PlayableDirector::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("PlayableDirector '" + GetGameObject()->GetName() + "' cannot play while it is inactive or disabled");
    return;
  }
  if (HasGraph()) {
    Resume();
    return;
  }
  if (!playableAsset) {
    Log::Warning("PlayableDirector '" + GetGameObject()->GetName() + "' has no timeline to play");
    return;
  }
  // Shared ownership keeps the asset alive while the graph holds raw pointers to its tracks and
  // clips.
  m_graphAsset = playableAsset.Shared();
  m_time = initialTime;
  // Marking the start as a jump makes the first tick evaluate exactly at initialTime instead of
  // one frame later. With m_evaluated false, that tick still does not count as a seek.
  m_jumped = true;
  m_evaluated = false;
  m_stopAsked = false;
  BuildGraph();
  m_playing = true;
  // A Manual director is not added, so its graph is evaluated only through calls to Evaluate.
  if (timeUpdateMode != DirectorUpdateMode::Manual) TimelineSystem::Current().Add(*this);
}

void PlayableDirector::Play(std::shared_ptr<TimelineAsset> asset) {
  if (HasGraph()) Stop();
  playableAsset = AssetRef<TimelineAsset>(std::move(asset));
  Play();
}

void PlayableDirector::Pause() { m_playing = false; }

void PlayableDirector::Resume() {
  if (HasGraph()) m_playing = true;
}

void PlayableDirector::Stop() {
  if (m_evaluating) {
    m_stopAsked = true;
    m_playing = false;
    return;
  }
  StopNow();
}

void PlayableDirector::StopNow() {
  m_stopAsked = false;
  if (!HasGraph()) return;
  m_playing = false;
  // The system may already be gone when a director is torn down, so it is not assumed to exist.
  if (TimelineSystem* system = TimelineSystem::CurrentOrNull()) system->Remove(*this);
  DestroyGraph();
  m_time = initialTime;
  // Fired last, when the graph is gone and the time is reset, so a listener that calls Play starts
  // a new run instead of resuming this one.
  stopped.Invoke();
}

void PlayableDirector::SetTime(double seconds) {
  // NaN and infinities become 0. There is no upper limit here: Evaluate caps the time at the
  // duration, and Tick applies the wrap mode.
  m_time = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
  m_jumped = true;
}

void PlayableDirector::Evaluate() {
  if (!HasGraph() || m_evaluating) return;
  // This works while paused too. It reports a seek with no elapsed time, and leaves m_time itself
  // uncapped.
  EvaluateGraph(std::min(m_time, Duration()), 0, true, false);
  m_jumped = false;
  if (m_stopAsked) StopNow();
}

// The graph ----------------------------------------------------------------------------------------------

void PlayableDirector::BuildGraph() {
  m_tracks.clear();
  for (const auto& track : m_graphAsset->tracks) {
    // A muted track gets no playback at all, so neither its clips nor its markers run. Muting is
    // read only here and takes effect at the next build.
    if (track->muted) continue;
    TrackPlayback t;
    t.track = track.get();
    t.mixer = Playable(track->CreateTrackMixer(*this, static_cast<int>(track->clips.size())));
    t.mixer.SetDuration(m_graphAsset->duration);
    for (const TimelineClip& clip : track->clips) {
      Playable input(clip.asset->CreatePlayable(*this));
      input.SetDuration(clip.duration);
      // Points into the asset's own clip list, which m_graphAsset keeps alive.
      input.SetClip(&clip);
      input.SetTime(clip.clipIn);
      t.mixer.AddInput(std::move(input), 0);
    }
    t.inside.assign(track->clips.size(), 0);
    t.sent.assign(track->markers.size(), 0);
    m_tracks.push_back(std::move(t));
  }
  // A second pass, so that every track's behaviours exist before the first OnGraphStart runs.
  // Within a track the clips start before the mixer.
  for (TrackPlayback& t : m_tracks) {
    for (int i = 0; i < t.mixer.GetInputCount(); ++i)
      if (PlayableBehaviour* b = t.mixer.GetInput(i).GetBehaviour()) b->OnGraphStart(t.mixer.GetInput(i));
    if (PlayableBehaviour* m = t.mixer.GetBehaviour()) m->OnGraphStart(t.mixer);
  }
}

void PlayableDirector::DestroyGraph() {
  // The tracks are moved out first, so m_tracks is already empty while the callbacks run.
  std::vector<TrackPlayback> tracks = std::move(m_tracks);
  m_tracks.clear();
  FrameData info;
  info.director = this;
  for (TrackPlayback& t : tracks) {
    for (int i = 0; i < t.mixer.GetInputCount(); ++i) {
      Playable& input = t.mixer.GetInput(i);
      PlayableBehaviour* b = input.GetBehaviour();
      if (!b) continue;
      // A clip that is still live gets its pause before the graph stop, so each OnBehaviourPlay is
      // matched by an OnBehaviourPause.
      if (t.inside[static_cast<std::size_t>(i)]) b->OnBehaviourPause(input, info);
      b->OnGraphStop(input);
    }
    if (PlayableBehaviour* m = t.mixer.GetBehaviour()) m->OnGraphStop(t.mixer);
  }
  // Released only after the last callback, since GetClip points into the asset.
  m_graphAsset.reset();
}

void PlayableDirector::EvaluateGraph(double time, float deltaTime, bool seek, bool wrapped) {
  m_evaluating = true;
  const bool atEnd = time >= Duration();
  // The first evaluation of a play sends the markers at its start time.
  const double from = m_evaluated ? m_lastEvaluated : std::nextafter(time, -1e300);
  FrameData info;
  info.deltaTime = deltaTime;
  info.seek = seek;
  info.director = this;
  for (TrackPlayback& t : m_tracks) {
    Object* binding = GetGenericBinding(t.track->name);
    const auto& clips = t.track->clips;
    for (std::size_t i = 0; i < clips.size(); ++i) {
      Playable& input = t.mixer.GetInput(static_cast<int>(i));
      const bool inside = clips[i].Contains(time, atEnd);
      const float weight = inside ? clips[i].WeightAt(time, atEnd) : 0.0f;
      t.mixer.SetInputWeight(static_cast<int>(i), weight);
      // Outside the clip the time is held to its nearer edge, so the local time stays that of the
      // clip's start or end.
      input.SetTime(clips[i].LocalTime(std::clamp(time, clips[i].start, clips[i].End())));
      FrameData clipInfo = info;
      clipInfo.weight = weight;
      PlayableBehaviour* b = input.GetBehaviour();
      // Play and pause are sent only when the inside state changes. On entry the behaviour gets
      // OnBehaviourPlay and then ProcessFrame in the same evaluation.
      if (inside != static_cast<bool>(t.inside[i]) && b) {
        if (inside)
          b->OnBehaviourPlay(input, clipInfo);
        else
          b->OnBehaviourPause(input, clipInfo);
      }
      t.inside[i] = inside;
      if (inside && b) b->ProcessFrame(input, clipInfo, binding);
    }
    t.mixer.SetTime(time);
    // Runs after all of the track's clips, so the mixer sees this frame's weights. It also runs
    // when no clip is live, which lets it hand the bound object back to its default state.
    if (PlayableBehaviour* m = t.mixer.GetBehaviour()) m->ProcessFrame(t.mixer, info, binding);
    if (!t.track->markers.empty()) {
      if (wrapped) {
        // A loop crosses the end, so its range is split. With duration 10, going from 9.5 to 0.3
        // covers 9.5 to 10 and then -1 to 0.3; starting at -1 takes in a marker at 0.
        FireMarkers(t, binding, from, Duration(), seek);
        FireMarkers(t, binding, -1.0, time, seek);
      } else {
        FireMarkers(t, binding, from, time, seek);
      }
    }
  }
  m_lastEvaluated = time;
  m_evaluated = true;
  m_evaluating = false;
}

void PlayableDirector::FireMarkers(TrackPlayback& t, Object* binding, double from, double to, bool seek) {
  const auto& markers = t.track->markers;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const TimelineMarker& m = markers[i];
    if (!(m.time > from && m.time <= to)) continue;
    // A jump sends only what asks to be sent when jumped over; the marker it lands on is played.
    if (seek && !m.retroactive && m.time != to) continue;
    // `sent` is cleared only when the graph is built, so an emitOnce marker fires once per play,
    // not once per loop.
    if (m.emitOnce && t.sent[i]) continue;
    t.sent[i] = 1;
    // Markers on a track without a bound object go to the receiver found from the director's own
    // object.
    SignalReceiver* receiver = SignalReceiver::Of(binding ? binding : GetGameObject());
    if (receiver && HasGraph()) receiver->Receive(m.signal);
  }
}

void PlayableDirector::Tick(float scaledDeltaTime, float unscaledDeltaTime) {
  if (!m_playing || !HasGraph() || m_evaluating) return;
  const float dt = timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? unscaledDeltaTime : scaledDeltaTime;
  // A jump counts as a seek only once the graph has been evaluated; the start that Play marks as a
  // jump is played normally.
  const bool seek = m_jumped && m_evaluated;
  if (!m_jumped) m_time += dt;
  m_jumped = false;
  const double duration = Duration();
  bool wrapped = false, ends = false;
  if (m_time >= duration) {
    switch (extrapolationMode) {
      case DirectorWrapMode::Hold: m_time = duration; break;
      case DirectorWrapMode::Loop:
        if (duration > 0) {
          // With duration 10, a time of 10.5 carries on at 0.5, so the overshoot is not lost. A
          // duration of 0 is kept away from fmod, which would return NaN.
          m_time = std::fmod(m_time, duration);
          // A jump past the end also lands at the remainder, but it is not a played loop, so the
          // markers are not split in two ranges.
          wrapped = !seek;
        } else {
          m_time = 0;
        }
        break;
      case DirectorWrapMode::None:
        m_time = duration;
        // The end is still evaluated below before the director stops, so the last frame and
        // markers at the end are not skipped.
        ends = true;
        break;
    }
  }
  EvaluateGraph(m_time, seek ? 0.0f : dt, seek, wrapped);
  if (ends || m_stopAsked) StopNow();
}

void PlayableDirector::OnDisable() { Stop(); }

void PlayableDirector::OnDestroy() { Stop(); }

// Outputs and references ---------------------------------------------------------------------------------

std::vector<PlayableBinding> PlayableDirector::Outputs() const {
  std::vector<PlayableBinding> out;
  const TimelineAsset* asset = m_graphAsset ? m_graphAsset.get() : playableAsset.Get();
  if (!asset) return out;
  // Muted tracks are listed too, although the graph leaves them out.
  for (const auto& track : asset->tracks) out.push_back({track->name, track.get()});
  return out;
}

void PlayableDirector::SetGenericBinding(std::string_view streamName, Object* object) {
  // Changes the first entry with this name, the same one GetGenericBinding finds, or adds one.
  // Tracks that share a name share the binding. EvaluateGraph looks bindings up each time, so a
  // change shows at the next evaluation.
  for (TimelineBinding& b : bindings)
    if (b.track == streamName) {
      b.object = object;
      return;
    }
  bindings.push_back({std::string(streamName), object});
}

Object* PlayableDirector::GetGenericBinding(std::string_view streamName) const {
  for (const TimelineBinding& b : bindings)
    if (b.track == streamName) return b.object.Get();
  return nullptr;
}

Object* PlayableDirector::GetReferenceValue(std::string_view name) const {
  for (const ExposedReference& r : references)
    if (r.name == name) return r.object.Get();
  return nullptr;
}

Transform* PlayableDirector::GetReferenceTransform(std::string_view name) const {
  Object* o = GetReferenceValue(name);
  // The reference may be a GameObject or any component on one. An unresolved name is null, fails
  // both casts and gives nullptr.
  if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetTransform();
  if (auto* c = dynamic_cast<Component*>(o)) return c->GetTransform();
  return nullptr;
}

// Registration -------------------------------------------------------------------------------------------

void TimelineBinding::Register(reflect::Registry& r) {
  r.Record<TimelineBinding>("engine::TimelineBinding")
      .Field("track", &TimelineBinding::track)
      .Field("object", &TimelineBinding::object);
}

void ExposedReference::Register(reflect::Registry& r) {
  r.Record<ExposedReference>("engine::ExposedReference")
      .Field("name", &ExposedReference::name)
      .Field("object", &ExposedReference::object);
}

void PlayableDirector::Register(reflect::Registry& r) {
  // Play is overloaded, so the cast picks the version without arguments. SetTime goes through a
  // wrapper that takes a float.
  r.Component<PlayableDirector>("engine::PlayableDirector")
      .Field("playableAsset", &PlayableDirector::playableAsset)
      .Field("playOnAwake", &PlayableDirector::playOnAwake)
      .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
      .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
      .Field("initialTime", &PlayableDirector::initialTime)
      .Field("bindings", &PlayableDirector::bindings)
      .Field("references", &PlayableDirector::references)
      .Field("stopped", &PlayableDirector::stopped)
      .Method("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play))
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Resume", &PlayableDirector::Resume)
      .Method("Stop", &PlayableDirector::Stop)
      .Method("Evaluate", &PlayableDirector::Evaluate)
      .Method("SetTime", &PlayableDirector::SetTimeFromData);
}

void RegisterDirectorTypes(reflect::Registry& r) {
  r.Enum<DirectorWrapMode>("engine::DirectorWrapMode")
      .Value("Hold", DirectorWrapMode::Hold)
      .Value("Loop", DirectorWrapMode::Loop)
      .Value("None", DirectorWrapMode::None);
  r.Enum<DirectorUpdateMode>("engine::DirectorUpdateMode")
      .Value("GameTime", DirectorUpdateMode::GameTime)
      .Value("UnscaledGameTime", DirectorUpdateMode::UnscaledGameTime)
      .Value("Manual", DirectorUpdateMode::Manual);
  // The signal types are registered here as well, so this one call covers both the director and
  // the receivers its markers reach.
  TimelineBinding::Register(r);
  ExposedReference::Register(r);
  SignalReaction::Register(r);
  SignalReceiver::Register(r);
  PlayableDirector::Register(r);
}

}  // namespace engine
