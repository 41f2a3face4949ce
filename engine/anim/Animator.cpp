/*
 * Plays an animator controller on a rig and turns the outcome into transform writes, root motion,
 * behaviour calls and animation events. Evaluate is the path through a frame: it gets the graph,
 * advances it, then passes it to Dispatch, WritePose, ApplyRootMotion and FireEvents. Parameter
 * setters and state requests store values in the graph for a pass to use. WriteClipPose is a
 * second way in, posing the rig from clips without a controller; both ways start from the same
 * recorded rest poses. The graph, bones and clip bindings are looked up on first use and then
 * cached.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"

namespace engine {

// A transform's pose as it was when first asked for, kept by id so that the entry can outlive the
// transform.
struct Animator::RestEntry {
  ObjectId id;
  RestPose pose;
};

// A clip's tracks bound to this rig: per track the slot of the transform it moves (-1 when the rig lacks
// it) among the transforms clips written from outside have moved.
struct Animator::ClipBinding {
  // Shared ownership keeps the clip alive while it is bound, so BindingOf can compare pointers
  // without a new clip turning up at an old address.
  std::shared_ptr<const AnimationClip> clip;
  std::vector<int> slots;
};

// Clips that move the same transform share its slot, which is what lets WriteClipPose add up their
// contributions.
struct Animator::PoseSlot {
  ObjectId id;
  RestPose rest;
};

namespace {
using ParamType = AnimatorControllerParameterType;
// Limits how often one event fires from one played range: a 0.01 s loop played for 1 s fires it 8
// times, not 100.
constexpr int kMaxEventRepeats = 8;
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// The bones' rest poses are taken while the rig still has them: a body that only a timeline animates may
// be written for the first time long after another animator has moved it. At Start, not Awake: what shapes
// a body when it is created (a character's look) has done so by then, and no animation pass has run. The
// bones themselves are looked up again when first used, as bones added after the animator are found then.
void Animator::Start() {
  // If something has already asked for a bone, the lookup stays as it is and rest poses are
  // recorded by RestOf when first needed.
  if (!m_bones.empty()) return;
  BindBones();
  for (ObjectId id : m_bones)
    if (auto* bone = static_cast<Transform*>(Object::FromId(id))) RestOf(*bone);
  // Only the lookup is dropped. The rest poses and the measured human scale stay.
  m_bones.clear();
}

void Animator::OnEnable() { AnimSystem::Current().Add(*this); }

void Animator::OnDisable() {
  // Does not create an animation system just to leave it.
  if (AnimSystem* s = AnimSystem::CurrentOrNull()) s->Remove(*this);
}

// Graph and binding ---------------------------------------------------------------------------------------

AnimatorGraph* Animator::Graph() const {
  // The controller field can be assigned at any time, so each access compares it with the one the
  // graph was built for. A different controller retires the old graph and starts a fresh one, with
  // its own parameters and states. Without a controller the result is null, which callers have to
  // check.
  const std::shared_ptr<AnimatorController>& wanted = controller.Shared();
  if (m_graph && m_graph->controller == wanted) return m_graph.get();
  RetireGraph();
  if (wanted) m_graph = std::make_unique<AnimatorGraph>(wanted);
  return m_graph.get();
}

void Animator::RetireGraph() const {
  if (!m_graph) return;
  // Its states get their exit calls in the next pass, from the pass like every other state call.
  m_retired.push_back(std::move(m_graph));
}

void Animator::ExitRetired() {
  std::vector<std::unique_ptr<AnimatorGraph>> retired;
  // Swapped out first, because an exit call may change the controller again and add to m_retired.
  // Such a graph waits for the next pass instead of growing the list being walked.
  retired.swap(m_retired);
  for (auto& graph : retired) {
    graph->CollectExitAll();
    Dispatch(*graph);
  }
}

void Animator::BindBones() const {
  // A full-size list of empty ids marks the bones as looked up even if none is found; an empty
  // list means the lookup has not been done.
  m_bones.assign(kHumanBoneCount, ObjectId{});
  // Depth first; once inside the skeleton, a child with an Animator of its own is another character.
  struct Walker {
    const Animator& self;
    void Visit(const Transform& node, bool inSkeleton) const {
      for (Transform* child : node.Children()) {
        GameObject* go = child->GetGameObject();
        // Skips the whole subtree, so the bones of a rider or a carried figure are not taken for
        // this rig's. Outside the skeleton, children with an Animator are still searched.
        if (inSkeleton && go->GetComponent<Animator>()) continue;
        bool childInSkeleton = inSkeleton;
        if (auto bone = HumanBoneFromName(go->GetName())) {
          ObjectId& slot = self.m_bones[static_cast<std::size_t>(*bone)];
          // The first match in depth-first order wins; later objects with the same bone name are
          // ignored.
          if (!slot) {
            slot = child->Id();
            // Applies to this child's subtree only, so siblings of the hips still count as outside
            // the skeleton.
            if (*bone == HumanBodyBones::Hips) childInSkeleton = true;
          }
        }
        Visit(*child, childInSkeleton);
      }
    }
  };
  Walker{*this}.Visit(*GetTransform(), false);
  if (auto* hips = static_cast<Transform*>(Object::FromId(m_bones[0]))) {
    // Measured once, at the rest pose, so that the clips' motion fits this body for good.
    if (!m_scaleMeasured) {
      // Height of the hips in the animator's own space, where clips assume 1. Hips at 0.9 give a
      // scale of 0.9, and a clip step of 1.4 becomes 1.26. A height of about zero or below leaves
      // the scale as it was.
      const float height = GetTransform()->InverseTransformPoint(hips->GetPosition()).y;
      if (height > 1e-3f) m_humanScale = height;
      m_scaleMeasured = true;
    }
  }
}

void Animator::BindGraph(AnimatorGraph& graph) const {
  if (m_bones.empty()) BindBones();
  const auto& targets = graph.controller->targets;
  // Both lists run parallel to the controller's targets. A target the rig lacks keeps an empty id,
  // and WritePose passes over it.
  graph.targets.assign(targets.size(), ObjectId{});
  graph.rest.assign(targets.size(), RestPose{});
  for (std::size_t t = 0; t < targets.size(); ++t) {
    Transform* tr = nullptr;
    if (targets[t].humanoid)
      tr = static_cast<Transform*>(Object::FromId(m_bones[t]));
    else
      tr = GetTransform()->Find(targets[t].path);
    if (!tr) continue;
    graph.targets[t] = tr->Id();
    graph.rest[t] = RestOf(*tr);
  }
  graph.bound = true;
}

// The first call for a transform records its current pose, and later calls return that record
// however the transform has moved since. The reference points into a vector that the next new
// entry may reallocate, so callers copy the pose at once.
const RestPose& Animator::RestOf(const Transform& tr) const {
  auto it = std::find_if(m_restPoses.begin(), m_restPoses.end(), [&](const RestEntry& e) { return e.id == tr.Id(); });
  if (it != m_restPoses.end()) return it->pose;
  m_restPoses.push_back({tr.Id(), {tr.GetLocalPosition(), tr.GetLocalRotation(), tr.GetLocalScale()}});
  return m_restPoses.back().pose;
}

// Looks up bones and targets again after the hierarchy has changed. Clip bindings hold indices
// into m_poseSlots, so the two must be cleared together. Rest poses are kept on purpose: the rig
// may be in an animated pose now, and recording that as rest would shift every clip. Playback and
// parameters carry on.
void Animator::Rebind() {
  m_bones.clear();
  m_clipBindings.clear();
  m_poseSlots.clear();
  BindBones();
  if (m_graph) BindGraph(*m_graph);
}

// Null for a value outside the bone range, for a bone the rig lacks and for one destroyed since
// the lookup.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  const int i = static_cast<int>(bone);
  if (i < 0 || i >= kHumanBoneCount) return nullptr;
  if (m_bones.empty()) BindBones();
  return static_cast<Transform*>(Object::FromId(m_bones[static_cast<std::size_t>(i)]));
}

float Animator::GetHumanScale() const {
  if (m_bones.empty()) BindBones();
  return m_humanScale;
}

// Flattens the behaviours by layer, then state, then their order on the state. The pointers belong
// to the graph and do not outlive it.
std::vector<StateMachineBehaviour*> Animator::Behaviours() const {
  std::vector<StateMachineBehaviour*> out;
  if (AnimatorGraph* g = Graph())
    for (const auto& layer : g->behaviours)
      for (const auto& state : layer)
        for (const auto& b : state) out.push_back(b.get());
  return out;
}

// The pass ------------------------------------------------------------------------------------------------

void Animator::Evaluate(float dt) {
  // Exit calls of replaced controllers come first, before the new graph can enter its states.
  ExitRetired();
  // Cleared before the early return, so an animator without a controller does not report the
  // motion of an earlier frame.
  m_deltaPosition = Vec3(0);
  m_deltaRotation = math::Identity();
  AnimatorGraph* g = Graph();
  if (!g) return;
  if (!g->bound) BindGraph(*g);
  m_lastEvaluated = Time::FrameCount();
  // A negative speed counts as 0: playback stops but never runs backwards.
  g->Advance(std::max(0.0f, speed) * dt);
  Dispatch(*g);
  WritePose(*g);
  Vec3 displacement;
  float yaw;
  g->RootMotion(displacement, yaw);
  // Root motion is given for hips at height 1, so it is scaled to this rig before it is turned
  // into world space.
  m_deltaPosition = GetTransform()->TransformVector(displacement * m_humanScale);
  m_deltaRotation = math::AngleAxis(yaw, math::kUp);
  ApplyRootMotion(dt);
  // Move calls are collected only now, so OnStateMove sees this frame's deltas and the body
  // already moved by them.
  g->CollectMoves();
  Dispatch(*g);
  FireEvents(*g);
}

void Animator::Dispatch(AnimatorGraph& graph) {
  // The calls are taken out of the graph first, so that code run from a behaviour cannot change
  // the list being walked, and the next collection starts empty. Each call reaches every behaviour
  // of its state before the next call is made.
  const std::vector<PendingStateCall> calls = std::move(graph.calls);
  graph.calls.clear();
  for (const PendingStateCall& c : calls) {
    for (const auto& b : graph.behaviours[static_cast<std::size_t>(c.layer)][static_cast<std::size_t>(c.state)]) {
      switch (c.call) {
        case StateCall::Enter: b->OnStateEnter(*this, c.info, c.layer); break;
        case StateCall::Update: b->OnStateUpdate(*this, c.info, c.layer); break;
        case StateCall::Move: b->OnStateMove(*this, c.info, c.layer); break;
        case StateCall::Exit: b->OnStateExit(*this, c.info, c.layer); break;
      }
    }
  }
}

void Animator::WritePose(const AnimatorGraph& graph) {
  // Buffers are reused from frame to frame and shared by the animators on a thread; SamplePose
  // fills them again each time.
  thread_local std::vector<Quat> rotations;
  thread_local std::vector<Vec3> positions, scales;
  graph.SamplePose(m_humanScale, rotations, positions, scales);
  for (std::size_t t = 0; t < graph.targets.size(); ++t) {
    auto* tr = static_cast<Transform*>(Object::FromId(graph.targets[t]));
    if (!tr) continue;
    // Bit 1 stands for rotation, 2 for position and 4 for scale: a value of 5 writes rotation and
    // scale and leaves the position alone.
    const unsigned char bits = graph.animatedProperties[t];
    // Every bone's rotation is written, animated or not: whatever IK or a hand pose did to it last frame
    // is undone, as the animation owns the rig.
    if (((bits & 1) || t < static_cast<std::size_t>(kHumanBoneCount)) && tr->GetLocalRotation() != rotations[t])
      tr->SetLocalRotation(rotations[t]);
    if (bits & 2) tr->SetLocalPosition(positions[t]);
    if (bits & 4) tr->SetLocalScale(scales[t]);
  }
}

void Animator::ApplyRootMotion(float dt) {
  GameObject* go = GetGameObject();
  // Components on the object get their say first, even when applyRootMotion is off. All of them
  // are called, not just the first that takes the motion over; if any does, the default motion
  // below is skipped.
  bool handled = false;
  thread_local std::vector<Behaviour*> behaviours;  // a copy: OnAnimatorMove may add components
  behaviours.clear();
  go->GetComponents(behaviours);
  for (Behaviour* b : behaviours) {
    if (b == this || !b->IsActiveAndEnabled() || !b->HandlesAnimatorMove()) continue;
    b->OnAnimatorMove();
    // The base version clears the flag: only classes that override it take the motion over.
    handled = handled || b->HandlesAnimatorMove();
  }
  if (handled || !applyRootMotion) return;
  // A frame without motion leaves a body's velocity untouched instead of setting it to zero.
  if (m_deltaPosition == Vec3(0) && m_deltaRotation == math::Identity()) return;
  Rigidbody* body = go->GetComponent<Rigidbody>();
  if (body && body->IsActiveAndEnabled()) {
    // With a body the motion goes through physics rather than the transform. The turn is
    // multiplied from the left, so it is about the world's up axis and not the body's own.
    body->MoveRotation(m_deltaRotation * body->GetRotation());
    if (body->isKinematic) {
      // A kinematic body is given a target position. A dynamic one gets the velocity that covers
      // the distance in this frame: 0.03 units in 0.02 s become 1.5 units per second. Without
      // frame time there is no such velocity, so it stays as it is.
      body->MovePosition(body->GetPosition() + m_deltaPosition);
    } else if (dt > 0) {
      // A pushed body keeps its fall; the motion sets how it travels over the ground.
      const Vec3 v = m_deltaPosition / dt;
      body->SetVelocity(Vec3(v.x, body->useGravity ? body->GetVelocity().y : v.y, v.z));
    }
    return;
  }
  Transform* t = GetTransform();
  t->SetPositionAndRotation(t->GetPosition() + m_deltaPosition, m_deltaRotation * t->GetRotation());
}

// Gathers the events that fall in the ranges played this pass, then sends them in time order.
// Gathering ends before the first send, because a receiver may run any code, including code that
// changes the graph.
void Animator::FireEvents(const AnimatorGraph& graph) {
  struct Due {
    float at;
    const AnimationEvent* event;
    const AnimationClip* clip;
  };
  std::vector<Due> due;
  // A copy, together with the controller held below, keeps the ranges, clips and events valid
  // while receivers run.
  const std::vector<PlayedRange> played = graph.played;
  std::shared_ptr<AnimatorController> keep = graph.controller;  // events may swap the controller
  for (const PlayedRange& r : played) {
    const ControllerState& s = keep->layers[static_cast<std::size_t>(r.layer)].states[static_cast<std::size_t>(r.state)];
    const AnimationClip& clip = *s.motions[static_cast<std::size_t>(r.motion)].clip;
    if (clip.events.empty()) continue;
    // Played ranges are normalised, event times are in seconds.
    const float a = r.from * clip.length, b = r.to * clip.length;
    for (const AnimationEvent& e : clip.events) {
      if (!s.loop) {
        // The range includes its start but not its end, so an event on the border of two frames
        // fires in the later one and not twice.
        if (a <= e.time && e.time < b) due.push_back({e.time, &e, &clip});
        continue;
      }
      // Once per pass of a looping clip: at every e + k * length in [a, b).
      float k = std::max(0.0f, std::ceil((a - e.time) / clip.length));
      for (int n = 0; n < kMaxEventRepeats; ++n, ++k) {
        const float at = e.time + k * clip.length;
        if (at >= b) break;
        if (at >= a) due.push_back({at, &e, &clip});
      }
    }
  }
  // Stable, so events due at the same moment keep the order of ranges and clips.
  std::stable_sort(due.begin(), due.end(), [](const Due& x, const Due& y) { return x.at < y.at; });
  for (const Due& d : due) SendEvent(*d.event, *d.clip);
}

// Lets a behaviour on another object receive this animator's events. Adding it twice has no
// effect.
void Animator::AddEventReceiver(Behaviour& receiver) {
  if (std::find(m_eventReceivers.begin(), m_eventReceivers.end(), receiver.Id()) == m_eventReceivers.end())
    m_eventReceivers.push_back(receiver.Id());
}

void Animator::RemoveEventReceiver(const Behaviour& receiver) { std::erase(m_eventReceivers, receiver.Id()); }

// Calls the operation named by the event on each active behaviour that has one: first the
// components of this object, then the added receivers.
void Animator::SendEvent(const AnimationEvent& e, const AnimationClip& clip) {
  const reflect::Registry& r = reflect::Registry::Global();
  // Ids are collected up front because an operation may add, remove or destroy components. Each id
  // is resolved again just before its turn, and those that are gone are skipped.
  std::vector<ObjectId> receivers;
  for (const auto& c : GetGameObject()->Components()) receivers.push_back(c->Id());
  std::erase_if(m_eventReceivers, [](ObjectId id) { return Object::FromId(id) == nullptr; });
  // A receiver that also sits on this object is already listed and must not be called twice.
  for (ObjectId id : m_eventReceivers)
    if (std::find(receivers.begin(), receivers.end(), id) == receivers.end()) receivers.push_back(id);
  bool received = false;
  for (ObjectId id : receivers) {
    auto* b = dynamic_cast<Behaviour*>(Object::FromId(id));
    if (!b || !b->IsActiveAndEnabled()) continue;
    const reflect::TypeInfo* type = r.TypeOf(*b);
    if (!type) continue;
    const reflect::OperationRef op = r.FindOperation(*type, e.functionName);
    if (!op) continue;
    // The operation's parameter type picks which field of the event is passed on; a bool is true
    // for any int but 0. An operation without a parameter gets an empty value.
    reflect::Value arg;
    switch (op.operation->parameter) {
      case reflect::ValueKind::None: break;
      case reflect::ValueKind::String: arg = e.stringParameter; break;
      case reflect::ValueKind::Int: arg = e.intParameter; break;
      case reflect::ValueKind::Float: arg = e.floatParameter; break;
      case reflect::ValueKind::Bool: arg = e.intParameter != 0; break;
      default:
        WarnOnce("Animation event '" + e.functionName + "' of clip '" + clip.name + "' cannot call " + type->name +
                 "." + e.functionName + ": its parameter is neither a string, a number nor a bool");
        continue;
    }
    received = true;
    op.operation->invoke(b, arg);
  }
  if (!received)
    WarnOnce("Animation event '" + e.functionName + "' of clip '" + clip.name + "' on '" + GetName() + "' has no receiver");
}

// Poses from outside the controller ------------------------------------------------------------------------

const Animator::ClipBinding& Animator::BindingOf(const std::shared_ptr<const AnimationClip>& clip) const {
  // Clips are bound once, so a transform added later is not found until Rebind clears the
  // bindings. The returned reference may become invalid when another clip is bound.
  for (const ClipBinding& b : m_clipBindings)
    if (b.clip == clip) return b;
  if (m_bones.empty()) BindBones();
  ClipBinding b;
  b.clip = clip;
  for (const ClipTrack& track : clip->tracks) {
    Transform* tr = nullptr;
    if (!track.humanoid)
      tr = GetTransform()->Find(track.target);
    else if (auto bone = HumanBoneFromName(track.target))
      tr = static_cast<Transform*>(Object::FromId(m_bones[static_cast<std::size_t>(*bone)]));
    // A track without a transform still gets an entry, as slots are matched to tracks by index.
    int slot = -1;
    if (tr) {
      auto it = std::find_if(m_poseSlots.begin(), m_poseSlots.end(), [&](const PoseSlot& p) { return p.id == tr->Id(); });
      if (it == m_poseSlots.end()) it = m_poseSlots.insert(m_poseSlots.end(), PoseSlot{tr->Id(), RestOf(*tr)});
      slot = static_cast<int>(it - m_poseSlots.begin());
    }
    b.slots.push_back(slot);
  }
  m_clipBindings.push_back(std::move(b));
  return m_clipBindings.back();
}

// Most frames of a timeline play one clip at full weight: its keys are the pose, with nothing to blend.
void Animator::WriteSingleClip(const AnimationClip& clip, const ClipBinding& binding, float at, float humanScale) {
  // Looping time wraps, so 2.3 s in a 1 s clip is 0.3 s; otherwise it is held at the clip's ends.
  const float time = clip.loop ? std::fmod(std::max(0.0f, at), clip.length) : std::clamp(at, 0.0f, clip.length);
  thread_local std::vector<KeySpan> spans;
  spans.resize(clip.tracks.size());
  for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
    const ClipTrack& track = clip.tracks[k];
    // Done before the slot check, because a later track may share this lookup even if the rig
    // lacks this track's transform. sameTimesAs names an earlier track, so its span is already
    // filled in.
    spans[k] = track.sameTimesAs >= 0 ? spans[static_cast<std::size_t>(track.sameTimesAs)] : AnimationClip::Locate(track, time);
    const int slot = binding.slots[k];
    if (slot < 0) continue;
    auto* tr = static_cast<Transform*>(Object::FromId(m_poseSlots[static_cast<std::size_t>(slot)].id));
    if (!tr) continue;
    const RestPose& rest = m_poseSlots[static_cast<std::size_t>(slot)].rest;
    if (!track.rotations.empty()) tr->SetLocalRotation(rest.rotation * AnimationClip::RotationAt(track, spans[k]));
    // Only humanoid offsets are scaled to the body; offsets of path tracks are used as given.
    if (!track.positions.empty())
      tr->SetLocalPosition(rest.position + AnimationClip::PositionAt(track, spans[k]) * (track.humanoid ? humanScale : 1.0f));
    if (!track.scales.empty()) tr->SetLocalScale(rest.scale * AnimationClip::ScaleAt(track, spans[k]));
  }
}

void Animator::WriteClipPose(const std::vector<ClipPoseInput>& inputs) {
  // Weighted sums for one slot. The weights are kept per property, since a clip may animate only
  // the rotation of a transform that another clip also moves.
  struct Sum {
    Vec4 rotation{0};
    Vec3 position{0}, scale{0};
    Vec3 weights{0};  // rotation, position, scale
  };
  // Every entry is zero between calls. The loop over `touched` restores that, and a skipped reset
  // would leak into the next animator posed on this thread.
  thread_local std::vector<Sum> sums;
  thread_local std::vector<int> touched;
  thread_local std::vector<KeySpan> spans;
  touched.clear();
  const float humanScale = GetHumanScale();
  if (inputs.size() == 1 && inputs[0].clip && inputs[0].weight >= 1) {
    WriteSingleClip(*inputs[0].clip, BindingOf(inputs[0].clip), inputs[0].time, humanScale);
    return;
  }
  for (const ClipPoseInput& in : inputs) {
    if (!in.clip || !(in.weight > 0)) continue;
    const AnimationClip& clip = *in.clip;
    const float time = clip.loop ? std::fmod(std::max(0.0f, in.time), clip.length) : std::clamp(in.time, 0.0f, clip.length);
    const ClipBinding& binding = BindingOf(in.clip);
    // Comes after BindingOf, which may have added slots.
    if (sums.size() < m_poseSlots.size()) sums.resize(m_poseSlots.size());
    spans.resize(clip.tracks.size());
    const float w = in.weight;
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
      const ClipTrack& track = clip.tracks[k];
      // Tracks keyed at the same times share one key lookup.
      spans[k] = track.sameTimesAs >= 0 ? spans[static_cast<std::size_t>(track.sameTimesAs)] : AnimationClip::Locate(track, time);
      const int slot = binding.slots[k];
      if (slot < 0) continue;
      Sum& sum = sums[static_cast<std::size_t>(slot)];
      // All weights at zero mean that this is the slot's first contribution, so each slot is
      // listed once.
      if (sum.weights == Vec3(0)) touched.push_back(slot);
      const RestPose& rest = m_poseSlots[static_cast<std::size_t>(slot)].rest;
      if (!track.rotations.empty()) {
        Quat q = rest.rotation * AnimationClip::RotationAt(track, spans[k]);
        // Rotations are summed as plain vectors, where q and -q would cancel out. Turning each
        // towards the rest rotation puts them on one side first.
        if (glm::dot(q, rest.rotation) < 0) q = -q;
        sum.rotation += w * Vec4(q.x, q.y, q.z, q.w);
        sum.weights.x += w;
      }
      if (!track.positions.empty()) {
        sum.position += w * (rest.position + AnimationClip::PositionAt(track, spans[k]) * (track.humanoid ? humanScale : 1.0f));
        sum.weights.y += w;
      }
      if (!track.scales.empty()) {
        sum.scale += w * (rest.scale * AnimationClip::ScaleAt(track, spans[k]));
        sum.weights.z += w;
      }
    }
  }
  for (int slot : touched) {
    Sum& s = sums[static_cast<std::size_t>(slot)];
    auto* tr = static_cast<Transform*>(Object::FromId(m_poseSlots[static_cast<std::size_t>(slot)].id));
    if (tr) {
      // What the clips leave of the weight goes to the pose the transform has now.
      if (s.weights.x > 0) {
        Quat now = tr->GetLocalRotation();
        Vec4 r = s.rotation;
        // The current rotation needs the same sign check, this time against the sum. Quat takes w
        // first, whereas the Vec4 holds it last.
        if (glm::dot(now, Quat(r.w, r.x, r.y, r.z)) < 0) now = -now;
        if (s.weights.x < 1) r += (1 - s.weights.x) * Vec4(now.x, now.y, now.z, now.w);
        tr->SetLocalRotation(glm::normalize(Quat(r.w, r.x, r.y, r.z)));
      }
      // Weights 0.25 and 0.25 leave half to the current position. Weights 0.8 and 0.8 add up to
      // 1.6 and are divided by that, giving a plain average. Rotations need no division, as they
      // are normalised.
      if (s.weights.y > 0)
        tr->SetLocalPosition(s.weights.y < 1 ? s.position + (1 - s.weights.y) * tr->GetLocalPosition() : s.position / s.weights.y);
      if (s.weights.z > 0)
        tr->SetLocalScale(s.weights.z < 1 ? s.scale + (1 - s.weights.z) * tr->GetLocalScale() : s.scale / s.weights.z);
    }
    s = Sum{};
  }
}

// Parameters ----------------------------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& text) const {
  if (std::find(m_warned.begin(), m_warned.end(), text) != m_warned.end()) return;
  m_warned.push_back(text);
  Log::Warning(text);
}

// Returns an index that is valid in both the controller's parameter list and the graph's values,
// or -1. It also brings m_graph up to date through Graph(), which is why callers may use m_graph
// directly once the index is 0 or more. Two types can be accepted, as bools and triggers share
// their accessors. Without a controller it fails without a warning.
int Animator::FindParameter(std::string_view name, ParamType a, ParamType b) const {
  AnimatorGraph* g = Graph();
  if (!g) return -1;
  const std::uint32_t hash = AnimatorHash(name);
  const auto& params = g->controller->parameters;
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i].nameHash == hash && params[i].name == name) {
      if (params[i].type == a || params[i].type == b) return static_cast<int>(i);
      WarnOnce("Animator '" + GetName() + "': parameter '" + std::string(name) + "' of controller '" +
               g->controller->name + "' is not of the type used");
      return -1;
    }
  WarnOnce("Animator '" + GetName() + "': controller '" + g->controller->name + "' has no parameter '" +
           std::string(name) + "'");
  return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = FindParameter(name, ParamType::Float, ParamType::Float);
  if (i >= 0) m_graph->parameters[static_cast<std::size_t>(i)].f = value;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  const int i = FindParameter(name, ParamType::Float, ParamType::Float);
  if (i < 0) return;
  float& current = m_graph->parameters[static_cast<std::size_t>(i)].f;
  if (dampTime <= 0) {
    current = value;
    return;
  }
  // Closes a share of the gap that depends only on the elapsed time: from 0 towards 1 with
  // dampTime 0.1, a step of 0.1 s gives 1 - e^-1 = 0.63, and so do two steps of 0.05 s.
  current = value + (current - value) * std::exp(-std::max(0.0f, deltaTime) / dampTime);
}

float Animator::GetFloat(std::string_view name) const {
  const int i = FindParameter(name, ParamType::Float, ParamType::Float);
  return i >= 0 ? m_graph->parameters[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int i = FindParameter(name, ParamType::Int, ParamType::Int);
  if (i >= 0) m_graph->parameters[static_cast<std::size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int i = FindParameter(name, ParamType::Int, ParamType::Int);
  return i >= 0 ? m_graph->parameters[static_cast<std::size_t>(i)].i : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = FindParameter(name, ParamType::Bool, ParamType::Trigger);
  if (i >= 0) m_graph->parameters[static_cast<std::size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = FindParameter(name, ParamType::Bool, ParamType::Trigger);
  return i >= 0 && m_graph->parameters[static_cast<std::size_t>(i)].b;
}

void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }
void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }

// Unlike the getters, this does not warn about a missing name, so it can be used to probe for one.
bool Animator::HasParameter(std::string_view name) const {
  AnimatorGraph* g = Graph();
  return g && g->controller->FindParameter(name) >= 0;
}

int Animator::ParameterCount() const {
  AnimatorGraph* g = Graph();
  return g ? static_cast<int>(g->parameters.size()) : 0;
}

// States --------------------------------------------------------------------------------------------------

void Animator::Request(std::string_view state, int layer, bool play, bool fixed, float duration, float offset, bool keep) {
  AnimatorGraph* g = Graph();
  if (!g) return;
  const AnimatorController& c = *g->controller;
  int found = -1, layerIndex = layer;
  if (layer < 0) {
    for (std::size_t l = 0; l < c.layers.size() && found < 0; ++l)
      if ((found = c.FindState(static_cast<int>(l), state)) >= 0) layerIndex = static_cast<int>(l);
  } else {
    found = c.FindState(layer, state);
  }
  if (found < 0) {
    WarnOnce("Animator '" + GetName() + "': controller '" + c.name + "' has no state '" + std::string(state) + "'" +
             (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
    return;
  }
  StateRequest r;
  r.state = found;
  r.play = play;
  r.fixed = fixed;
  // Negative, infinite and NaN values become 0, so they cannot spread into the playback times.
  r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  r.offset = std::isfinite(offset) ? std::max(0.0f, offset) : 0.0f;
  r.keepIfPlaying = keep;
  g->layers[static_cast<std::size_t>(layerIndex)].request = r;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  // kKeepTime is a marker and not a time, so it is replaced by offset 0 and passed on as a flag.
  const bool keep = normalizedTime == kKeepTime;
  Request(state, layer, true, false, 0, keep ? 0.0f : normalizedTime, keep);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
  Request(state, layer, false, false, normalizedDuration, normalizedTimeOffset, false);
}

// Same as CrossFade, but the duration and offset are in seconds rather than in parts of a state's
// length.
void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedTimeOffset) {
  Request(state, layer, false, true, seconds, fixedTimeOffset, false);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorGraph* g = Graph();
  // An unknown layer, or no controller, gives a default info instead of an error.
  if (!g || layer < 0 || layer >= static_cast<int>(g->layers.size())) return {};
  const LayerPlayback& l = g->layers[static_cast<std::size_t>(layer)];
  if (l.playing.empty()) {
    // Before the first pass: the default state, at its start.
    StateInstance start;
    start.state = g->controller->layers[static_cast<std::size_t>(layer)].defaultState;
    return g->Info(layer, start);
  }
  return g->Info(layer, l.playing.back());
}

bool Animator::IsInTransition(int layer) const {
  AnimatorGraph* g = Graph();
  return g && layer >= 0 && layer < static_cast<int>(g->layers.size()) && g->layers[static_cast<std::size_t>(layer)].fading;
}

bool Animator::HasState(int layer, std::string_view state) const {
  AnimatorGraph* g = Graph();
  return g && g->controller->FindState(layer, state) >= 0;
}

int Animator::LayerCount() const {
  AnimatorGraph* g = Graph();
  return g ? static_cast<int>(g->layers.size()) : 0;
}

std::string Animator::GetLayerName(int layer) const {
  AnimatorGraph* g = Graph();
  if (!g || layer < 0 || layer >= static_cast<int>(g->layers.size())) return {};
  return g->controller->layers[static_cast<std::size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view name) const {
  AnimatorGraph* g = Graph();
  return g ? g->controller->FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  AnimatorGraph* g = Graph();
  if (!g || layer < 0 || layer >= static_cast<int>(g->layers.size())) return 0;
  return g->layers[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  AnimatorGraph* g = Graph();
  // The base layer always counts fully.
  if (!g || layer <= 0 || layer >= static_cast<int>(g->layers.size())) return;
  g->layers[static_cast<std::size_t>(layer)].weight = math::Clamp01(weight);
}

void Animator::Register(reflect::Registry& r) {
  r.Enum<AnimatorUpdateMode>("engine::AnimatorUpdateMode")
      .Value("Normal", AnimatorUpdateMode::Normal)
      .Value("UnscaledTime", AnimatorUpdateMode::UnscaledTime);
  // The strings are the names the registry knows these members by, and some differ from the C++
  // ones: SetBoolTrue leads to SetBoolTrueFromData.
  r.Component<Animator>("engine::Animator")
      .Field("controller", &Animator::controller)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode)
      .Method("Play", &Animator::PlayFromData)
      .Method("SetTrigger", &Animator::SetTriggerFromData)
      .Method("ResetTrigger", &Animator::ResetTriggerFromData)
      .Method("SetBoolTrue", &Animator::SetBoolTrueFromData)
      .Method("SetBoolFalse", &Animator::SetBoolFalseFromData)
      .Method("Rebind", &Animator::Rebind);
}

}  // namespace engine
