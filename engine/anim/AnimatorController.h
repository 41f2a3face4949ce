#pragma once
// An animator graph (asset kind "controller": "controller:Player" loads
// content/anim/controllers/Player.json): parameters, layers of states, transitions between them and the
// state behaviours attached to states. Shared by every Animator that uses it; each Animator keeps its
// own parameter values, playing states and behaviour instances.
//
//   { "parameters": [ { "name": "Walk", "type": "float" }, { "name": "OnGround", "type": "bool", "default": true },
//                     { "name": "Jump", "type": "trigger" } ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "default": "Locomotion",
//       "states": [
//         { "name": "Locomotion",
//           "blend": { "parameter": "Walk", "motions": [ { "clip": "anim:Idle", "threshold": 0 },
//                                                         { "clip": "anim:Run", "threshold": 1 } ] },
//           "transitions": [ { "to": "Fall", "when": [ ["OnGround", false], ["JumpHeight", "<", -2] ],
//                              "duration": 0.2 } ] },
//         { "name": "Land", "clip": "anim:Land", "speed": 1.2, "tag": "Landing",
//           "behaviours": [ { "type": "engine::AnimatorParameterDriver", "parameter": "Jumping", "enterValue": 0 } ],
//           "transitions": [ { "to": "Locomotion", "exitTime": 0.8, "duration": 0.1 } ] } ],
//       "anyState": [ { "to": "Dead", "when": [ ["isdead", true] ] } ] },
//       { "name": "Action", "weight": 1, "mask": ["LeftUpperArm", "LeftLowerArm"], "default": "None",
//         "states": [ { "name": "None" }, { "name": "Wave", "clip": "anim:Wave" } ] } ] }
//
// Conditions: [bool, true|false], [trigger], [float, ">"|"<", number], [int, ">"|"<"|"=="|"!=", number].
// Transitions: "exitTime" (normalised; none when absent), "duration" (seconds, 0.1 by default; a share of
// the source state's length with "fixedDuration": false), "offset" (normalised start time of the target),
// "interruption": "none" | "source" | "destination" (whose other transitions may cut into the fade).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Asset.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameterDesc {
  std::string name;
  std::uint32_t nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

enum class TransitionInterruption { None, Source, Destination };

struct StateTransition {
  int destination = -1;  ///< state index in the layer
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;     ///< normalised time of the source state
  float duration = 0.1f;  ///< seconds, or a share of the source's length without fixedDuration
  bool fixedDuration = true;
  float offset = 0;       ///< normalised start time of the destination
  TransitionInterruption interruption = TransitionInterruption::None;
  bool canTransitionToSelf = false;  ///< any-state transitions only
};

struct StateMotion {
  std::shared_ptr<AnimationClip> clip;
  float threshold = 0;           ///< position on the blend parameter
  std::vector<int> trackTargets;  ///< per clip track: index into the controller's targets
};

struct ControllerState {
  std::string name;
  std::string tag;
  std::uint32_t shortNameHash = 0, fullPathHash = 0, tagHash = 0;
  std::vector<StateMotion> motions;  ///< none: an empty state; several: a 1D blend in threshold order
  int blendParameter = -1;
  float speed = 1;
  int speedParameter = -1;  ///< a float parameter that multiplies the speed, or -1
  bool loop = false;
  std::vector<StateTransition> transitions;
  /// The behaviours as read from data; every Animator plays with its own copies.
  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
};

struct ControllerLayer {
  std::string name;
  float defaultWeight = 1;
  int defaultState = 0;
  std::vector<ControllerState> states;
  std::vector<StateTransition> anyStateTransitions;
  std::vector<bool> mask;  ///< per target; empty: the layer may move every target
};

/// What a clip track moves: a humanoid bone (targets 0 to kHumanBoneCount - 1, by bone number) or a
/// transform below the animator's object found by path.
struct AnimationTarget {
  std::string path;
  bool humanoid = false;
};

class AnimatorController final : public Asset {
 public:
  static constexpr const char* kAssetKind = "controller";

  AnimatorController();
  ~AnimatorController() override;

  std::string name;
  std::vector<AnimatorParameterDesc> parameters;
  std::vector<ControllerLayer> layers;
  /// Every humanoid bone first (by number), then the transform paths the clips animate.
  std::vector<AnimationTarget> targets;

  /// -1 when there is none.
  int FindParameter(std::string_view parameterName) const;
  int FindLayer(std::string_view layerName) const;
  int FindState(int layer, std::string_view stateName) const;
  int FindState(int layer, std::uint32_t hash) const;

  /// Checks and builds a controller; clips are loaded through the asset cache. Errors go to `ctx`.
  static std::shared_ptr<AnimatorController> FromJson(const std::string& name, const reflect::Json& json,
                                                      reflect::LoadContext& ctx);
  /// Registers the "controller" asset kind.
  static void RegisterKind();
};

}  // namespace engine
