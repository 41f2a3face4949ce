#pragma once
// The pieces a playing timeline is made of. When a director plays a timeline it builds a graph: per track
// one mixer, a Playable whose inputs are the track's clips, each input a Playable with the behaviour its
// clip asset made. Every evaluated frame each clip gets its local time and its weight (0 outside the
// clip, 1 inside, in between while it eases or blends), the behaviours of the clips the time is inside
// are processed, and then the track's mixer, which receives the object bound to the track and applies
// the mix to it.

#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class PlayableDirector;
class Playable;
struct TimelineClip;

/// What an evaluation tells the behaviours.
struct FrameData {
  /// Seconds of timeline time since the previous evaluation; 0 after a jump.
  float deltaTime = 0;
  /// A clip's own weight (for a mixer: 1).
  float weight = 1;
  /// The time was set (a jump, a skip) rather than played to.
  bool seek = false;
  PlayableDirector* director = nullptr;
};

/// What a clip does, or how a track mixes its clips. A fresh one is made for every play of a director.
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  /// The graph has been built (the director plays) / is being taken down (it stops).
  virtual void OnGraphStart(Playable& /*playable*/) {}
  virtual void OnGraphStop(Playable& /*playable*/) {}
  /// Clips only: the time has entered / left the clip (or the graph stops while inside it).
  virtual void OnBehaviourPlay(Playable& /*playable*/, const FrameData& /*info*/) {}
  virtual void OnBehaviourPause(Playable& /*playable*/, const FrameData& /*info*/) {}
  /// Every evaluation: a clip's behaviour while the time is inside its clip, a mixer always.
  /// `playerData` is the object bound to the track, or nullptr.
  virtual void ProcessFrame(Playable& /*playable*/, const FrameData& /*info*/, Object* /*playerData*/) {}
};

/// A node of the graph: a behaviour, its local time and, for a mixer, its weighted inputs.
class Playable {
 public:
  Playable() = default;
  explicit Playable(std::unique_ptr<PlayableBehaviour> behaviour) : m_behaviour(std::move(behaviour)) {}
  Playable(Playable&&) noexcept = default;
  Playable& operator=(Playable&&) noexcept = default;

  PlayableBehaviour* GetBehaviour() const { return m_behaviour.get(); }
  template <class T>
  T* GetBehaviour() const {
    return dynamic_cast<T*>(m_behaviour.get());
  }

  int GetInputCount() const { return static_cast<int>(m_inputs.size()); }
  Playable& GetInput(int index) { return m_inputs[static_cast<std::size_t>(index)]; }
  const Playable& GetInput(int index) const { return m_inputs[static_cast<std::size_t>(index)]; }
  /// The input's behaviour as a T, or nullptr.
  template <class T>
  T* GetInputBehaviour(int index) const {
    return GetInput(index).GetBehaviour<T>();
  }
  float GetInputWeight(int index) const { return m_weights[static_cast<std::size_t>(index)]; }
  void SetInputWeight(int index, float weight) { m_weights[static_cast<std::size_t>(index)] = weight; }
  void AddInput(Playable input, float weight = 0) {
    m_inputs.push_back(std::move(input));
    m_weights.push_back(weight);
  }

  /// Seconds: into the clip's asset for a clip (its clip-in and speed applied), timeline time for a mixer.
  double GetTime() const { return m_time; }
  void SetTime(double seconds) { m_time = seconds; }
  /// Seconds the clip lasts on the timeline (the timeline's duration for a mixer).
  double GetDuration() const { return m_duration; }
  void SetDuration(double seconds) { m_duration = seconds; }
  /// The clip a clip's playable plays; nullptr for a mixer.
  const TimelineClip* GetClip() const { return m_clip; }
  void SetClip(const TimelineClip* clip) { m_clip = clip; }
  /// How far the time is through the clip, 0 to 1 (0 for a mixer).
  double Progress() const;

 private:
  std::unique_ptr<PlayableBehaviour> m_behaviour;
  std::vector<Playable> m_inputs;
  std::vector<float> m_weights;
  double m_time = 0;
  double m_duration = 0;
  const TimelineClip* m_clip = nullptr;
};

}  // namespace engine
