#pragma once
// Private to engine/anim: one Animator's playback of a controller. Parameter values, the playing state
// instances of each layer with their fades, the behaviour instances, and the sampling of the pose and
// the root motion. The Animator drives it once per pass and makes the calls it collects.

#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

struct ParameterValue {
  float f = 0;
  int i = 0;
  bool b = false;  ///< bools and triggers
};

struct StateInstance {
  int state = 0;
  float time = 0;      ///< normalised
  float previous = 0;  ///< normalised time before this pass's step
  float weight = 1;
  float fadeFrom = 1;  ///< weight when the running fade began
  bool entered = false;  ///< started in this pass
};

struct StateRequest {
  int state = 0;
  bool play = false;   ///< switch at once rather than fade
  bool fixed = true;   ///< duration in seconds rather than a share of the current state's length
  float duration = 0;
  float offset = 0;    ///< normalised (Play, CrossFade) or seconds (fixed)
  bool keepIfPlaying = false;
};

struct LayerPlayback {
  float weight = 1;
  std::vector<StateInstance> playing;  ///< oldest first; the last one is the current state
  bool fading = false;
  float fadeDuration = 0;  ///< seconds of animator time
  float fadeElapsed = 0;
  TransitionInterruption interruption = TransitionInterruption::None;
  const StateTransition* activeTransition = nullptr;  ///< the transition the fade came from, if any
  std::optional<StateRequest> request;
};

enum class StateCall { Enter, Update, Move, Exit };

struct PendingStateCall {
  StateCall call;
  int layer;
  int state;
  AnimatorStateInfo info;
};

/// A clip range played in this pass, for its events.
struct PlayedRange {
  int layer;
  int state;
  int motion;  ///< the motion of the state that carries the events (the heaviest of a blend)
  float from;  ///< normalised
  float to;
};

struct RestPose {
  Vec3 position{0};
  Quat rotation = math::Identity();
  Vec3 scale{1};
};

struct AnimatorGraph {
  explicit AnimatorGraph(std::shared_ptr<AnimatorController> controller);
  ~AnimatorGraph();

  std::shared_ptr<AnimatorController> controller;
  std::vector<ParameterValue> parameters;
  std::vector<LayerPlayback> layers;
  /// [layer][state]: this animator's own behaviour instances.
  std::vector<std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>>> behaviours;

  /// Per controller target: the transform (empty id when the rig lacks it) and its rest pose.
  std::vector<ObjectId> targets;
  std::vector<RestPose> rest;
  bool bound = false;

  // Filled by Advance, emptied by the Animator.
  std::vector<PendingStateCall> calls;
  std::vector<PlayedRange> played;

  float StateLength(int layer, int state) const;
  float StateSpeed(const ControllerState& s) const;
  AnimatorStateInfo Info(int layer, const StateInstance& instance) const;
  /// Weights of a state's motions by its blend parameter (sum 1), into `out` (size of the motions).
  void MotionWeights(const ControllerState& s, std::vector<float>& out) const;

  /// Moves every layer on by `step` seconds of animator time: fades, requests, transitions. Collects the
  /// exit, enter and update calls (in that order) and the played clip ranges.
  void Advance(float step);
  /// Adds move calls for every playing state.
  void CollectMoves();
  /// Exit calls for every playing state (the graph is being dropped).
  void CollectExitAll();

  /// Blended local pose per target (its rest pose where nothing plays).
  void SamplePose(float humanScale, std::vector<Quat>& rotations, std::vector<Vec3>& positions,
                  std::vector<Vec3>& scales) const;
  /// Root motion of this pass in the body's frame (reference scale) and the turn in degrees.
  void RootMotion(Vec3& displacement, float& yawDegrees) const;

  /// Per target: bit 1 rotation, 2 position, 4 scale, if any clip of the controller animates it.
  std::vector<unsigned char> animatedProperties;

 private:
  void AdvanceLayer(int layerIndex, float step);
  bool TryTransitions(int layerIndex);
  bool ConditionsHold(const StateTransition& t) const;
  void ConsumeTriggers(const StateTransition& t);
  bool ExitTimeReached(int layerIndex, const StateInstance& inst, const StateTransition& t) const;
  void StartFade(int layerIndex, int state, float seconds, float offset, const StateTransition* transition);
  void Switch(int layerIndex, int state, float offset);
  void ApplyRequest(int layerIndex, const StateRequest& r);
  void Exit(int layerIndex, const StateInstance& inst);
  void Enter(int layerIndex, const StateInstance& inst);

  mutable std::vector<float> m_weights;  // scratch
};

}  // namespace engine
