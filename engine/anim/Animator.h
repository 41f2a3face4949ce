#pragma once
// Plays an animator controller on a humanoid rig (or any objects below this one). Parameters, state
// changes by script and the current state can be used at any time; the states themselves move on in
// the frame's animation pass, which also calls the state behaviours, writes the pose, hands over the
// root motion and fires animation events. A Play or cross-fade asked for during a frame starts in that
// frame's pass, so the state information shows it from then on.
//
// Bones: objects below this one named like the humanoid bones ("Hips", "LeftUpperArm", ...), the first
// of each name depth first; below the hips, objects with their own Animator (a carried character) are not
// searched. The pose they have when first found is their rest pose.
//
// Root motion: each pass the playing clips' root motion gives `GetDeltaPosition()` (world units) and
// `GetDeltaRotation()`. If a behaviour on this object overrides OnAnimatorMove it is called and moves the
// object itself; otherwise, with `applyRootMotion`, the animator moves the object: a kinematic Rigidbody
// travels there in the next step, a dynamic one gets the horizontal velocity of the motion, an object
// without a body is moved at once.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorHash.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/scene/AssetRef.h"

namespace engine {

enum class AnimatorUpdateMode {
  Normal,        ///< scaled frame time
  UnscaledTime,  ///< unscaled frame time (menus that animate while the game is paused)
};

struct AnimatorGraph;
struct RestPose;

/// One clip's share of a pose written from outside the controller (a timeline's animation track).
struct ClipPoseInput {
  std::shared_ptr<const AnimationClip> clip;
  float time = 0;    ///< seconds into the clip: wrapped for a looping clip, held at its ends otherwise
  float weight = 0;  ///< > 0; the shares of one call add up to 1 at most
};

class Animator final : public Behaviour {
 public:
  /// Used as the normalised time of Play: keep the state's time when it is already playing.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Animator();
  ~Animator() override;

  /// The graph played. Setting another (or none, and back) starts afresh from the default states with
  /// default parameter values; the states that were playing get their exit call in the next pass.
  AssetRef<AnimatorController> controller;
  bool applyRootMotion = false;
  /// Playback speed of every layer (and of cross-fades); 0 holds the pose. Negative values count as 0.
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  std::shared_ptr<AnimatorController> GetController() const { return controller.Shared(); }
  void SetController(std::shared_ptr<AnimatorController> c) { controller = AssetRef<AnimatorController>(std::move(c)); }
  bool HasController() const { return static_cast<bool>(controller); }

  static std::uint32_t StringToHash(std::string_view name) { return AnimatorHash(name); }

  // Parameters. Without a controller they read as 0 / false and writes are ignored; a name the controller
  // does not have is logged once per name and otherwise ignored.
  void SetFloat(std::string_view name, float value);
  /// Moves towards `value` exponentially: after `dampTime` seconds about 63 % of the way.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  /// Bools and triggers.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// A trigger stays set until a transition that tests it fires (or ResetTrigger).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;
  int ParameterCount() const;

  // States. `layer` -1 means the first layer that has the state. A name that is no state is logged and
  // changes nothing.
  /// Switches at once (no fade); with kKeepTime a state that already plays is left alone.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  /// Fades to `state` over `normalizedDuration` of the current state's length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
  /// Fades to `state` over `seconds` (of animator time). Fading to the state a fade already goes to does
  /// not restart it.
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float fixedTimeOffset = 0);
  /// The state playing (the one being faded to during a cross-fade); empty information without one.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, std::string_view state) const;

  int LayerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  /// Root motion of the last pass: world displacement (units) and turn.
  Vec3 GetDeltaPosition() const { return m_deltaPosition; }
  Quat GetDeltaRotation() const { return m_deltaRotation; }
  /// Scale of the rig's humanoid motion: hips height over the reference height 1 (1 without hips).
  float GetHumanScale() const;

  /// The bone's transform, or nullptr when the rig has none. Valid while the bone object lives.
  Transform* GetBoneTransform(HumanBodyBones bone) const;
  bool IsHuman() const { return GetBoneTransform(HumanBodyBones::Hips) != nullptr; }
  /// Searches the bones and animated transforms again (after the hierarchy changed).
  void Rebind();

  /// Writes the blend of `inputs` to the rig at once, for players other than the controller (a
  /// timeline). Where the weights add up to less than 1 the pose the rig already has makes up the rest,
  /// so a clip eases in from whatever the body was doing. A controller playing on this animator
  /// overwrites it in its next pass: take the controller away first. Cost: one key lookup per track.
  void WriteClipPose(const std::vector<ClipPoseInput>& inputs);

  /// A behaviour on another object that also receives this animator's events, after those on its own
  /// object (a mini-game that drives a character it does not live on). It receives them while it lives
  /// and is active and enabled; adding it again changes nothing.
  void AddEventReceiver(Behaviour& receiver);
  void RemoveEventReceiver(const Behaviour& receiver);

  /// This animator's instance of a state behaviour of type T (the first one), or nullptr.
  template <class T>
  T* GetBehaviour() const {
    for (StateMachineBehaviour* b : Behaviours())
      if (auto* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
  }
  std::vector<StateMachineBehaviour*> Behaviours() const;

  /// One step of the animation pass by `dt` seconds of frame time (the pass calls it; tests may too).
  void Evaluate(float dt);
  /// Frame count of the last pass that evaluated a controller (0 before any).
  std::uint64_t LastEvaluatedFrame() const { return m_lastEvaluated; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Register(reflect::Registry& r);

 private:
  struct RestEntry;
  struct ClipBinding;
  struct PoseSlot;
  const RestPose& RestOf(const Transform& transform) const;
  const ClipBinding& BindingOf(const std::shared_ptr<const AnimationClip>& clip) const;
  void WriteSingleClip(const AnimationClip& clip, const ClipBinding& binding, float time, float humanScale);
  AnimatorGraph* Graph() const;
  void BindBones() const;
  void BindGraph(AnimatorGraph& graph) const;
  void RetireGraph() const;
  void ExitRetired();
  void Dispatch(AnimatorGraph& graph);
  void WritePose(const AnimatorGraph& graph);
  void ApplyRootMotion(float dt);
  void FireEvents(const AnimatorGraph& graph);
  void SendEvent(const AnimationEvent& event, const AnimationClip& clip);
  int FindParameter(std::string_view name, AnimatorControllerParameterType a, AnimatorControllerParameterType b) const;
  void WarnOnce(const std::string& text) const;
  void Request(std::string_view state, int layer, bool play, bool fixed, float duration, float offset, bool keep);
  void PlayFromData(const std::string& state) { Play(state); }
  void SetTriggerFromData(const std::string& name) { SetTrigger(name); }
  void ResetTriggerFromData(const std::string& name) { ResetTrigger(name); }
  void SetBoolTrueFromData(const std::string& name) { SetBool(name, true); }
  void SetBoolFalseFromData(const std::string& name) { SetBool(name, false); }

  mutable std::unique_ptr<AnimatorGraph> m_graph;
  mutable std::vector<std::unique_ptr<AnimatorGraph>> m_retired;  ///< replaced graphs, exited next pass
  mutable std::vector<ObjectId> m_bones;  ///< by bone number; empty until bound
  mutable std::vector<RestEntry> m_restPoses;
  mutable std::vector<ClipBinding> m_clipBindings;  ///< clips written by WriteClipPose, bound to the rig
  mutable std::vector<PoseSlot> m_poseSlots;        ///< the transforms they move, with their rest poses
  mutable float m_humanScale = 1;
  mutable bool m_scaleMeasured = false;
  mutable std::vector<std::string> m_warned;
  std::vector<ObjectId> m_eventReceivers;
  Vec3 m_deltaPosition{0};
  Quat m_deltaRotation = math::Identity();
  std::uint64_t m_lastEvaluated = 0;
};

}  // namespace engine
