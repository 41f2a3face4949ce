/*
 * Plays an animator graph: keeps parameter values and per-layer playing states, moves them forward
 * in time, and turns them into a pose and root motion. Advance moves the clocks and fades, then
 * lets each layer apply its pending request or look for a transition, both of which end in
 * StartFade or Switch. State callbacks are not run here but queued in calls, which Advance,
 * CollectMoves and CollectExitAll each clear first, so the caller must use up the list between
 * them. SamplePose and RootMotion only read the result, so they belong after Advance. Several
 * const methods share m_weights as scratch space.
 */
#include "engine/anim/AnimatorGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/CopyContext.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {

// More overlapping fades than this (a cross-fade asked for every frame) drop the oldest, faintest one.
constexpr std::size_t kMaxPlaying = 4;

// Makes a fresh object through the reflection factory and copies the registered fields into it.
// Gives null when the type is unregistered, has no factory or is no StateMachineBehaviour; the
// constructor then leaves it out, so indices in behaviours need not match those of the controller
// state.
std::unique_ptr<StateMachineBehaviour> CloneBehaviour(const StateMachineBehaviour& prototype) {
  const reflect::Registry& r = reflect::Registry::Global();
  const reflect::TypeInfo* type = r.TypeOf(prototype);
  if (!type || !type->createComponent) return nullptr;
  std::unique_ptr<Component> made = type->createComponent();
  auto* behaviour = dynamic_cast<StateMachineBehaviour*>(made.get());
  if (!behaviour) return nullptr;
  reflect::CopyContext ctx;
  auto* source = const_cast<StateMachineBehaviour*>(&prototype);
  for (const reflect::FieldRef& f : r.AllFields(*type))
    f.field->copy(f.owner->fromObject(behaviour), f.owner->fromObject(source), ctx);
  // Ownership moves from the Component pointer to the derived one. It is released only after the
  // copying, so made still frees the object if a field copy throws.
  made.release();
  return std::unique_ptr<StateMachineBehaviour>(behaviour);
}

// Normalised time to clip seconds. For a 2 s clip, 2.25 gives 0.5 s when looping and 2 s when not.
// Using floor keeps negative looping times in range too: -0.25 becomes 0.75 of the length.
float ClipTime(float normalized, const AnimationClip& clip, bool loop) {
  if (loop) return (normalized - std::floor(normalized)) * clip.length;
  return math::Clamp01(normalized) * clip.length;
}

// q and -q are the same rotation, but summed with weights they would cancel out. Flipping to the
// reference's side makes the sums in SamplePose meaningful.
Quat Aligned(Quat q, Quat reference) { return glm::dot(q, reference) < 0 ? -q : q; }

}  // namespace

// Sizes the per-layer and per-state tables after the controller, so the same indices work in both.
// Parameter values likewise follow the order of the controller's parameters.
AnimatorGraph::AnimatorGraph(std::shared_ptr<AnimatorController> c) : controller(std::move(c)) {
  for (const AnimatorParameterDesc& p : controller->parameters) {
    ParameterValue v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    parameters.push_back(v);
  }
  animatedProperties.assign(controller->targets.size(), 0);
  layers.resize(controller->layers.size());
  behaviours.resize(controller->layers.size());
  for (std::size_t l = 0; l < controller->layers.size(); ++l) {
    const ControllerLayer& desc = controller->layers[l];
    // The bottom layer has full weight whatever the data says; SamplePose makes the same
    // assumption.
    layers[l].weight = l == 0 ? 1.0f : desc.defaultWeight;
    // The first pass enters the default state.
    StateRequest start;
    // Going in through a request means the default state's Enter call is queued by the first
    // Advance, like that of other states, and not during construction.
    start.state = desc.defaultState;
    start.play = true;
    layers[l].request = start;
    behaviours[l].resize(desc.states.size());
    for (std::size_t s = 0; s < desc.states.size(); ++s) {
      const ControllerState& state = desc.states[s];
      for (const auto& prototype : state.behaviours)
        if (auto copy = CloneBehaviour(*prototype)) behaviours[l][s].push_back(std::move(copy));
      for (const StateMotion& m : state.motions)
        for (std::size_t k = 0; k < m.clip->tracks.size(); ++k) {
          const ClipTrack& track = m.clip->tracks[k];
          // Bits per target, gathered over the clips of all layers and states: 1 rotation, 2
          // position, 4 scale.
          unsigned char& bits = animatedProperties[static_cast<std::size_t>(m.trackTargets[k])];
          if (!track.rotations.empty()) bits |= 1;
          if (!track.positions.empty()) bits |= 2;
          if (!track.scales.empty()) bits |= 4;
        }
    }
  }
}

AnimatorGraph::~AnimatorGraph() = default;

// Seconds for one run of the state at speed 1. An empty state counts as 1 s, so its normalised
// time equals seconds. A blend averages its clips by weight: 1 s and 2 s at 0.75 and 0.25 give
// 1.25 s. Blends overwrite m_weights, so weights computed before this call must be computed again
// after it.
float AnimatorGraph::StateLength(int layer, int state) const {
  const ControllerState& s = controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
  if (s.motions.empty()) return 1;
  if (s.motions.size() == 1) return s.motions.front().clip->length;
  MotionWeights(s, m_weights);
  float length = 0;
  for (std::size_t i = 0; i < s.motions.size(); ++i) length += m_weights[i] * s.motions[i].clip->length;
  return std::max(length, 1e-4f);
}

// The parameter may make this zero, which freezes the state, or negative, which runs its time
// backwards.
float AnimatorGraph::StateSpeed(const ControllerState& s) const {
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= parameters[static_cast<std::size_t>(s.speedParameter)].f;
  return speed;
}

// Fills one weight per motion, with at most two of them above zero. Needs the motions in ascending
// threshold order. Values beyond either end hold the end motion, and without a blend parameter the
// first motion gets everything.
void AnimatorGraph::MotionWeights(const ControllerState& s, std::vector<float>& out) const {
  out.assign(s.motions.size(), 0.0f);
  if (s.motions.empty()) return;
  if (s.motions.size() == 1 || s.blendParameter < 0) {
    out[0] = 1;
    return;
  }
  const float v = parameters[static_cast<std::size_t>(s.blendParameter)].f;
  if (v <= s.motions.front().threshold) {
    out.front() = 1;
    return;
  }
  if (v >= s.motions.back().threshold) {
    out.back() = 1;
    return;
  }
  for (std::size_t i = 0; i + 1 < s.motions.size(); ++i) {
    const float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
    // With thresholds 0 and 1 and a value of 0.25, the weights are 0.75 and 0.25. The half-open
    // test cannot match two equal thresholds, so the division below never has a zero divisor.
    if (v >= a && v < b) {
      const float f = (v - a) / (b - a);
      out[i] = 1 - f;
      out[i + 1] = f;
      return;
    }
  }
}

// A snapshot taken when the call is queued, so callbacks see the time as it was then. The speed
// leaves out the parameter's factor, which is given separately as speedMultiplier.
AnimatorStateInfo AnimatorGraph::Info(int layer, const StateInstance& inst) const {
  const ControllerState& s = controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(inst.state)];
  AnimatorStateInfo info;
  info.shortNameHash = s.shortNameHash;
  info.fullPathHash = s.fullPathHash;
  info.tagHash = s.tagHash;
  info.normalizedTime = inst.time;
  info.length = StateLength(layer, inst.state);
  info.speed = s.speed;
  info.speedMultiplier = s.speedParameter >= 0 ? parameters[static_cast<std::size_t>(s.speedParameter)].f : 1.0f;
  info.loop = s.loop;
  return info;
}

void AnimatorGraph::Advance(float step) {
  calls.clear();
  played.clear();
  for (std::size_t l = 0; l < layers.size(); ++l) AdvanceLayer(static_cast<int>(l), step);
  // All exits, then all enters, then the updates: a state that finishes fading out cannot undo what the
  // state that replaced it sets on its update in the same pass.
  const auto isExit = [](const PendingStateCall& c) { return c.call == StateCall::Exit; };
  // Stable partitions keep the layer order within each kind of call. The second one starts after
  // the exits, so it cannot move them.
  const auto afterExits = std::stable_partition(calls.begin(), calls.end(), isExit);
  std::stable_partition(afterExits, calls.end(), [](const PendingStateCall& c) { return c.call == StateCall::Enter; });
}

// The order matters: clocks first, so that exit times see this pass's span; then the fade, so that
// a finished one no longer blocks transitions; then the request or transition; updates last, so
// that states which have just left get none.
void AnimatorGraph::AdvanceLayer(int li, float step) {
  LayerPlayback& layer = layers[static_cast<std::size_t>(li)];
  const ControllerLayer& desc = controller->layers[static_cast<std::size_t>(li)];
  for (StateInstance& inst : layer.playing) {
    inst.entered = false;
    // The span from previous to time is what ExitTimeReached and RootMotion look at.
    inst.previous = inst.time;
    const ControllerState& s = desc.states[static_cast<std::size_t>(inst.state)];
    // Seconds to normalised time: a step of 0.1 s at speed 2 in a 4 s state adds 0.05.
    inst.time += step * StateSpeed(s) / StateLength(li, inst.state);
    // Records the span only when time ran forward. A blend reports just its heaviest motion, the
    // earlier one on a tie.
    if (inst.time > inst.previous && !s.motions.empty()) {
      int motion = 0;
      if (s.motions.size() > 1) {
        MotionWeights(s, m_weights);
        motion = static_cast<int>(std::max_element(m_weights.begin(), m_weights.end()) - m_weights.begin());
      }
      played.push_back({li, inst.state, motion, inst.previous, inst.time});
    }
  }
  // The last entry is the state fading in; the others shrink from the weight they had when the
  // fade began. With 0.6 and 0.4 at the start, p = 0.25 gives 0.45, 0.3 and 0.25 for the newcomer,
  // which still adds up to 1.
  if (layer.fading) {
    layer.fadeElapsed += step;
    const float p = layer.fadeDuration > 0 ? math::Clamp01(layer.fadeElapsed / layer.fadeDuration) : 1.0f;
    for (std::size_t i = 0; i + 1 < layer.playing.size(); ++i) layer.playing[i].weight = layer.playing[i].fadeFrom * (1 - p);
    layer.playing.back().weight = p;
    if (p >= 1) {
      // Exit reads the instance, so the calls are queued before the entries are erased.
      for (std::size_t i = 0; i + 1 < layer.playing.size(); ++i) Exit(li, layer.playing[i]);
      layer.playing.erase(layer.playing.begin(), layer.playing.end() - 1);
      layer.playing.back().weight = 1;
      layer.fading = false;
    }
  }
  if (layer.request) {
    // Cleared before use, so a request acts once. It also takes the place of the transition check
    // for this pass.
    const StateRequest r = *layer.request;
    layer.request.reset();
    ApplyRequest(li, r);
  } else if (!layer.playing.empty()) {
    TryTransitions(li);
  }
  // A state entered in this pass gets its first Update in the next one, when the flag has been
  // cleared.
  for (const StateInstance& inst : layer.playing)
    if (!inst.entered) calls.push_back({StateCall::Update, li, inst.state, Info(li, inst)});
}

void AnimatorGraph::ApplyRequest(int li, const StateRequest& r) {
  LayerPlayback& layer = layers[static_cast<std::size_t>(li)];
  const bool playing = !layer.playing.empty();
  if (r.play) {
    // Lets a repeated play request leave the state running. During a fade it still switches, even
    // when the fade leads to that state.
    if (r.keepIfPlaying && playing && !layer.fading && layer.playing.back().state == r.state) return;
    Switch(li, r.state, r.offset);
    return;
  }
  // A cross-fade asked for repeatedly would otherwise start again from weight zero each time and
  // never finish.
  if (playing && layer.fading && layer.playing.back().state == r.state) return;
  float seconds = r.duration;
  // With fixed set, duration and offset are in seconds, and the offset is divided by the target's
  // length: 0.5 s into a 2 s state is 0.25. Without it, the duration is a share of the current
  // state's length and the offset is already normalised.
  if (!r.fixed && playing) seconds = r.duration * StateLength(li, layer.playing.back().state);
  const float offset = r.fixed ? r.offset / StateLength(li, r.state) : r.offset;
  StartFade(li, r.state, seconds, offset, nullptr);
}

// Starts at most one transition per layer and pass, and returns whether it did. Any-state
// transitions come first and are tried even during a fade; within each list the first match wins,
// so the order in the data is the priority.
bool AnimatorGraph::TryTransitions(int li) {
  LayerPlayback& layer = layers[static_cast<std::size_t>(li)];
  const ControllerLayer& desc = controller->layers[static_cast<std::size_t>(li)];
  const StateInstance current = layer.playing.back();
  for (const StateTransition& t : desc.anyStateTransitions) {
    // During a fade, current is the state fading in, so a condition that stays true does not
    // restart the fade to it.
    if (!t.canTransitionToSelf && t.destination == current.state) continue;
    if (!ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    const float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(li, current.state);
    StartFade(li, t.destination, seconds, t.offset, &t);
    return true;
  }
  // Picks the state whose own transitions may fire. During a fade that is the second to last entry
  // for Source, the last for Destination, and none otherwise, as with fades started by a request.
  const StateInstance* source = nullptr;
  if (!layer.fading)
    source = &layer.playing.back();
  else if (layer.interruption == TransitionInterruption::Source && layer.playing.size() >= 2)
    source = &layer.playing[layer.playing.size() - 2];
  else if (layer.interruption == TransitionInterruption::Destination)
    source = &layer.playing.back();
  if (!source) return false;
  const StateInstance from = *source;
  for (const StateTransition& t : desc.states[static_cast<std::size_t>(from.state)].transitions) {
    // A fade is not cut short by the transition that started it, nor by one to where it goes anyway.
    if (layer.fading && (&t == layer.activeTransition || t.destination == current.state)) continue;
    if (t.hasExitTime && !ExitTimeReached(li, from, t)) continue;
    if (!ConditionsHold(t)) continue;
    ConsumeTriggers(t);
    const float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(li, from.state);
    StartFade(li, t.destination, seconds, t.offset, &t);
    return true;
  }
  return false;
}

// All conditions must hold, so an empty list is true and leaves the decision to the exit time, if
// there is one. Bools and triggers both read v.b.
bool AnimatorGraph::ConditionsHold(const StateTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    const ParameterValue& v = parameters[static_cast<std::size_t>(c.parameter)];
    const bool isInt = controller->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorControllerParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = v.b; break;
      case ConditionMode::IfNot: ok = !v.b; break;
      case ConditionMode::Greater: ok = number > c.threshold; break;
      case ConditionMode::Less: ok = number < c.threshold; break;
      // The threshold is stored as a float, so it is rounded to the nearest integer before the
      // comparison.
      case ConditionMode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
      case ConditionMode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only once a transition is taken, so a trigger stays set until then. Parameters are shared
// by the layers, which advance in order: a trigger used by one layer is already off for those
// after it.
void AnimatorGraph::ConsumeTriggers(const StateTransition& t) {
  for (const TransitionCondition& c : t.conditions)
    if (controller->parameters[static_cast<std::size_t>(c.parameter)].type == AnimatorControllerParameterType::Trigger)
      parameters[static_cast<std::size_t>(c.parameter)].b = false;
}

bool AnimatorGraph::ExitTimeReached(int li, const StateInstance& inst, const StateTransition& t) const {
  const ControllerState& s = controller->layers[static_cast<std::size_t>(li)].states[static_cast<std::size_t>(inst.state)];
  const float e = t.exitTime;
  // A looping state passes an exit time below 1 once per loop; the transition may only start then.
  // Otherwise the exit time, once reached, stays reached.
  if (!s.loop || e >= 1) return inst.time >= e;
  // True when an exit point lies within this pass's span. For exit time 0.8, going from 1.7 to
  // 1.85 compares floor(1.05) = 1 with floor(0.9) = 0 and fires; going on from 1.85 to 1.95 gives
  // 1 and 1 and does not.
  return std::floor(inst.time - e) > std::floor(inst.previous - e);
}

// Adds the state on top of those playing and fades it in; without a duration or anything to fade
// from, it switches at once. The transition may be null. Otherwise its address is kept to
// recognise it later, so the controller's transition lists must not be changed while graphs use
// them.
void AnimatorGraph::StartFade(int li, int state, float seconds, float offset, const StateTransition* transition) {
  LayerPlayback& layer = layers[static_cast<std::size_t>(li)];
  if (seconds <= 0 || layer.playing.empty()) {
    Switch(li, state, offset);
    return;
  }
  // An interrupted fade goes on from the weights it has reached, so the pose does not jump.
  for (StateInstance& inst : layer.playing) inst.fadeFrom = inst.weight;
  StateInstance inst;
  inst.state = state;
  inst.time = inst.previous = std::max(0.0f, offset);
  inst.weight = 0;
  inst.fadeFrom = 0;
  inst.entered = true;
  layer.playing.push_back(inst);
  Enter(li, inst);
  layer.fading = true;
  layer.fadeElapsed = 0;
  layer.fadeDuration = seconds;
  layer.interruption = transition ? transition->interruption : TransitionInterruption::None;
  layer.activeTransition = transition;
  // The newcomer is at the back with weight zero, so the front entry is the one dropped, and it
  // still gets its Exit call.
  while (layer.playing.size() > kMaxPlaying) {
    Exit(li, layer.playing.front());
    layer.playing.erase(layer.playing.begin());
  }
}

// Replaces everything playing without a fade. The interruption mode and active transition may stay
// stale, as they are read only while fading, and StartFade sets both.
void AnimatorGraph::Switch(int li, int state, float offset) {
  LayerPlayback& layer = layers[static_cast<std::size_t>(li)];
  for (const StateInstance& old : layer.playing) Exit(li, old);
  layer.playing.clear();
  StateInstance inst;
  inst.state = state;
  inst.time = inst.previous = std::max(0.0f, offset);
  inst.weight = 1;
  inst.fadeFrom = 1;
  inst.entered = true;
  layer.playing.push_back(inst);
  layer.fading = false;
  Enter(li, inst);
}

void AnimatorGraph::Exit(int li, const StateInstance& inst) { calls.push_back({StateCall::Exit, li, inst.state, Info(li, inst)}); }

void AnimatorGraph::Enter(int li, const StateInstance& inst) { calls.push_back({StateCall::Enter, li, inst.state, Info(li, inst)}); }

void AnimatorGraph::CollectMoves() {
  calls.clear();
  for (std::size_t l = 0; l < layers.size(); ++l)
    for (const StateInstance& inst : layers[l].playing)
      calls.push_back({StateCall::Move, static_cast<int>(l), inst.state, Info(static_cast<int>(l), inst)});
}

// Ends all playing states. Layers are left empty and stay so until a request is applied; one
// already pending is kept for the next Advance.
void AnimatorGraph::CollectExitAll() {
  calls.clear();
  for (std::size_t l = 0; l < layers.size(); ++l) {
    for (const StateInstance& inst : layers[l].playing) Exit(static_cast<int>(l), inst);
    layers[l].playing.clear();
    layers[l].fading = false;
  }
}

// Starts from the rest pose and lays the layers over it from the bottom up. The results are
// indexed like targets; entries whose target is null keep their rest values.
void AnimatorGraph::SamplePose(float humanScale, std::vector<Quat>& rotations, std::vector<Vec3>& positions,
                               std::vector<Vec3>& scales) const {
  const std::size_t n = targets.size();
  rotations.resize(n);
  positions.resize(n);
  scales.resize(n);
  for (std::size_t t = 0; t < n; ++t) {
    rotations[t] = rest[t].rotation;
    positions[t] = rest[t].position;
    scales[t] = rest[t].scale;
  }
  // Per layer: weighted sums of what its playing states sample, then laid over the layers below.
  thread_local std::vector<Vec4> accRot;
  thread_local std::vector<Vec3> accPos, accScale;
  thread_local std::vector<Vec3> weights;  // rotation, position, scale weight sums
  // Targets moved in the current layer, so that blending and clearing visit only those.
  thread_local std::vector<int> touched;
  thread_local std::vector<KeySpan> spans;
  // Entries are put back to zero as they are used, so only a change of size needs a fresh fill.
  if (accRot.size() != n) {
    accRot.assign(n, Vec4(0));
    accPos.assign(n, Vec3(0));
    accScale.assign(n, Vec3(0));
    weights.assign(n, Vec3(0));
  }
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const LayerPlayback& layer = layers[l];
    const ControllerLayer& desc = controller->layers[l];
    touched.clear();
    for (const StateInstance& inst : layer.playing) {
      if (inst.weight <= 0) continue;
      const ControllerState& s = desc.states[static_cast<std::size_t>(inst.state)];
      if (s.motions.empty()) continue;
      MotionWeights(s, m_weights);
      for (std::size_t m = 0; m < s.motions.size(); ++m) {
        const float w = inst.weight * m_weights[m];
        if (w <= 0) continue;
        const StateMotion& motion = s.motions[m];
        const AnimationClip& clip = *motion.clip;
        const float time = ClipTime(inst.time, clip, s.loop);
        spans.resize(clip.tracks.size());
        for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
          const ClipTrack& track = clip.tracks[k];
          // Tracks keyed at the same times share one key lookup.
          spans[k] = track.sameTimesAs >= 0 ? spans[static_cast<std::size_t>(track.sameTimesAs)]
                                            : AnimationClip::Locate(track, time);
          const auto t = static_cast<std::size_t>(motion.trackTargets[k]);
          // Skipped only after the span is stored, because a later track may reuse this track's
          // lookup through sameTimesAs. That index must refer to an earlier track of the clip.
          if (!targets[t]) continue;
          if (weights[t] == Vec3(0)) touched.push_back(static_cast<int>(t));
          if (!track.rotations.empty()) {
            // Clip rotations are relative to the rest rotation. Positions below are added to the
            // rest position and scales multiply the rest scale.
            const Quat q = Aligned(rest[t].rotation * AnimationClip::RotationAt(track, spans[k]), rest[t].rotation);
            accRot[t] += w * Vec4(q.x, q.y, q.z, q.w);
            weights[t].x += w;
          }
          if (!track.positions.empty()) {
            const float scale = track.humanoid ? humanScale : 1.0f;
            accPos[t] += w * (rest[t].position + AnimationClip::PositionAt(track, spans[k]) * scale);
            weights[t].y += w;
          }
          if (!track.scales.empty()) {
            accScale[t] += w * (rest[t].scale * AnimationClip::ScaleAt(track, spans[k]));
            weights[t].z += w;
          }
        }
      }
    }
    const float layerWeight = l == 0 ? 1.0f : layer.weight;
    for (int ti : touched) {
      const auto t = static_cast<std::size_t>(ti);
      const Vec3 w = weights[t];
      if (desc.mask.empty() || desc.mask[t]) {
        if (w.x > 0) {
          const Vec4 a = accRot[t];
          const Quat q = glm::normalize(Quat(a.w, a.x, a.y, a.z));
          // Normalising turns the weighted sum into an average, and the weight sum decides how
          // much of the layers below is covered. If an empty state holds 0.4 of the layer, w.x is
          // 0.6, and a layer weight of 0.5 gives f = 0.3.
          const float f = layerWeight * std::min(w.x, 1.0f);
          rotations[t] = f >= 1 ? q : math::Slerp(rotations[t], q, f);
        }
        if (w.y > 0) positions[t] = math::Lerp(positions[t], accPos[t] / w.y, layerWeight * std::min(w.y, 1.0f));
        if (w.z > 0) scales[t] = math::Lerp(scales[t], accScale[t] / w.z, layerWeight * std::min(w.z, 1.0f));
      }
      // Done for masked targets as well: the buffers outlive this call, and leftovers would leak
      // into the next layer or the next graph sampled on this thread.
      accRot[t] = Vec4(0);
      accPos[t] = accScale[t] = weights[t] = Vec3(0);
    }
  }
}

// Sums the movement of the last Advance, weighted by state and motion. Layer masks are not
// consulted.
void AnimatorGraph::RootMotion(Vec3& displacement, float& yawDegrees) const {
  displacement = Vec3(0);
  yawDegrees = 0;
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const LayerPlayback& layer = layers[l];
    const ControllerLayer& desc = controller->layers[l];
    Vec3 d(0);
    float yaw = 0, coverage = 0;
    for (const StateInstance& inst : layer.playing) {
      // Skips states that did not move forward, including those just entered, whose previous and
      // current times are equal.
      if (inst.weight <= 0 || inst.time <= inst.previous) continue;
      const ControllerState& s = desc.states[static_cast<std::size_t>(inst.state)];
      if (s.motions.empty()) continue;
      MotionWeights(s, m_weights);
      for (std::size_t m = 0; m < s.motions.size(); ++m) {
        const float w = inst.weight * m_weights[m];
        const AnimationClip& clip = *s.motions[m].clip;
        if (w <= 0 || !clip.HasRootMotion()) continue;
        Vec3 md;
        float my;
        clip.RootDelta(inst.previous, inst.time, s.loop, md, my);
        d += w * md;
        yaw += w * my;
        coverage += w;
      }
    }
    if (l == 0) {
      // States without root motion hold the body still in proportion to their weight.
      displacement = d;
      yawDegrees = yaw;
    } else if (coverage > 0) {
      // Upper layers replace the movement below only as far as their root-motion clips have
      // weight. At layer weight 1 and coverage 0.5, a displacement of 1 below and an average of 3
      // here give 2.
      const float f = layer.weight * std::min(coverage, 1.0f);
      displacement = math::Lerp(displacement, d / coverage, f);
      yawDegrees = math::Lerp(yawDegrees, yaw / coverage, f);
    }
  }
}

}  // namespace engine
