/*
 * Blends the track's clips into an Animator's pose and moves its body by their root motion. On the
 * first frame with an Animator, Begin fixes the origin and chains a start pose for each clip.
 * Every frame then writes the weighted pose, and MoveRoot works out each clip's place anew from
 * its start pose instead of adding up frame steps, so dropped frames cause no drift. Start poses,
 * track clips and playable inputs share one index, and that order must hold.
 */
#include "engine/timeline/AnimationTrack.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

struct RootPose {
  Vec3 position{0};
  float yaw = 0;  ///< degrees about up
};

/// Appends a move given in the body's frame to a pose.
void Append(RootPose& pose, const Vec3& displacement, float yaw) {
  // The move is turned by the yaw held before it, so the yaw is added last. At yaw 90, a
  // displacement of (0, 0, 2) adds (2, 0, 0).
  pose.position += math::AngleAxis(pose.yaw, math::kUp) * displacement;
  pose.yaw += yaw;
}

/// The body's root motion from `from` to `to` seconds into `clip` (from <= to), in the clip's units and
/// the body's frame at `from`. Loops count every whole pass.
RootPose RootMotion(const AnimationClip& clip, double from, double to) {
  RootPose pose;
  if (!clip.HasRootMotion() || !(to > from)) return pose;
  const double length = clip.length;
  Vec3 d;
  float y;
  if (!clip.loop) {
    clip.RootDelta(static_cast<float>(from / length), static_cast<float>(to / length), false, d, y);
    Append(pose, d, y);
    return pose;
  }
  // A looping span is cut at the pass boundaries, since each pass goes on from the heading the
  // last one left. With length 2, from 1.5 and to 5, the passes are 0 and 2: the parts are 1.5 to
  // 2, one whole pass, then 0 to 1, together 3.5 seconds.
  const double firstPass = std::floor(from / length), lastPass = std::floor(to / length);
  const auto segment = [&](double a, double b) {
    clip.RootDelta(static_cast<float>(a / length), static_cast<float>(b / length), false, d, y);
    Append(pose, d, y);
  };
  if (firstPass == lastPass) {
    segment(from - firstPass * length, to - lastPass * length);
    return pose;
  }
  segment(from - firstPass * length, length);
  // The segment helper writes to the same d and y, so the whole pass is fetched after the first
  // part and used up before the last.
  clip.RootDelta(0, 1, false, d, y);
  for (double pass = firstPass + 1; pass < lastPass; ++pass) Append(pose, d, y);
  segment(0, to - lastPass * length);
  return pose;
}

class AnimationClipBehaviour final : public PlayableBehaviour {
 public:
  explicit AnimationClipBehaviour(std::shared_ptr<const AnimationClip> clip) : clip(std::move(clip)) {}
  std::shared_ptr<const AnimationClip> clip;
};

class AnimationMixer final : public PlayableBehaviour {
 public:
  explicit AnimationMixer(const AnimationTrack& track) : m_track(track) {}

  void ProcessFrame(Playable& playable, const FrameData&, Object* playerData) override {
    auto* animator = dynamic_cast<Animator*>(playerData);
    if (!animator) return;
    if (!m_started) Begin(*animator);
    m_inputs.clear();
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const float w = playable.GetInputWeight(i);
      const auto* b = playable.GetInputBehaviour<AnimationClipBehaviour>(i);
      if (w > 0 && b && b->clip) m_inputs.push_back({b->clip, static_cast<float>(playable.GetInput(i).GetTime()), w});
    }
    // With nothing to blend, neither the pose nor the body is touched this frame.
    if (m_inputs.empty()) return;
    animator->WriteClipPose(m_inputs);
    if (m_track.applyRootMotion && m_anyRootMotion) MoveRoot(playable, *animator);
  }

 private:
  // The start pose of every clip, each where the one before leaves the body at its end.
  void Begin(const Animator& animator) {
    m_started = true;
    const Transform* t = animator.GetTransform();
    // With scene offsets the origin is where the body stands on this first frame; otherwise it is
    // the track's own position and rotation.
    m_origin = m_track.trackOffset == AnimationTrackOffset::ApplySceneOffsets ? t->GetPosition() : m_track.position;
    m_originRotation = m_track.trackOffset == AnimationTrackOffset::ApplySceneOffsets ? t->GetRotation() : m_track.rotation;
    m_scale = animator.GetHumanScale();
    RootPose pose;
    for (const TimelineClip& c : m_track.clips) {
      // Stored before the check for a missing clip, so that an empty entry still keeps its index
      // and hands the pose on unchanged.
      m_starts.push_back(pose);
      const auto* asset = dynamic_cast<const AnimationPlayableAsset*>(c.asset.get());
      if (!asset || !asset->clip) continue;
      m_anyRootMotion = m_anyRootMotion || asset->clip->HasRootMotion();
      const RootPose motion = RootMotion(*asset->clip.Get(), c.clipIn, c.LocalTime(c.End()));
      Append(pose, motion.position, motion.yaw);
    }
  }

  void MoveRoot(const Playable& playable, Animator& animator) {
    Vec3 position(0);
    float total = 0;
    Vec4 rotation(0);
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const float w = playable.GetInputWeight(i);
      if (!(w > 0)) continue;
      const TimelineClip& c = m_track.clips[static_cast<std::size_t>(i)];
      // A copy of the stored start; the motion from clipIn up to the input's current time is added
      // to it.
      RootPose pose = m_starts[static_cast<std::size_t>(i)];
      if (const auto* b = playable.GetInputBehaviour<AnimationClipBehaviour>(i); b && b->clip) {
        const RootPose motion = RootMotion(*b->clip, c.clipIn, playable.GetInput(i).GetTime());
        Append(pose, motion.position, motion.yaw);
      }
      // Human scale applies to the travelled part only, not to the origin: at scale 0.9, a pose 2
      // units ahead lands 1.8 from the origin.
      position += w * (m_origin + m_originRotation * (pose.position * m_scale));
      Quat q = m_originRotation * math::AngleAxis(pose.yaw, math::kUp);
      // q and -q are the same rotation, but summed with opposite signs they would cancel out, so
      // each one is flipped to the side of the sum so far.
      if (total > 0 && glm::dot(q, Quat(rotation.w, rotation.x, rotation.y, rotation.z)) < 0) q = -q;
      rotation += w * Vec4(q.x, q.y, q.z, q.w);
      total += w;
    }
    Transform* t = animator.GetTransform();
    // At a total weight of 0.25 the clips count for a quarter and the body's present place for
    // three quarters.
    if (total < 1) {
      // Between clips, and while the first eases in, the body stays where it is for the rest.
      position += (1 - total) * t->GetPosition();
      Quat now = t->GetRotation();
      if (glm::dot(now, Quat(rotation.w, rotation.x, rotation.y, rotation.z)) < 0) now = -now;
      rotation += (1 - total) * Vec4(now.x, now.y, now.z, now.w);
      total = 1;
    }
    // Weights may add up to more than 1: with 1 and 0.5 the position is divided by 1.5, and
    // normalizing does the same for the rotation.
    t->SetPositionAndRotation(position / total, glm::normalize(Quat(rotation.w, rotation.x, rotation.y, rotation.z)));
  }

  // Held by reference, so the track must outlive the mixer, and its clips must keep their number
  // and order once Begin has run.
  const AnimationTrack& m_track;
  bool m_started = false;
  bool m_anyRootMotion = false;
  Vec3 m_origin{0};
  Quat m_originRotation = math::Identity();
  float m_scale = 1;
  std::vector<RootPose> m_starts;
  std::vector<ClipPoseInput> m_inputs;
};

}  // namespace

std::unique_ptr<PlayableBehaviour> AnimationTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<AnimationMixer>(*this);
}

std::unique_ptr<PlayableBehaviour> AnimationPlayableAsset::CreatePlayable(PlayableDirector&) const {
  // The behaviour shares ownership of the clip; with no clip set, the mixer passes over this input
  // when blending.
  return std::make_unique<AnimationClipBehaviour>(clip.Shared());
}

void AnimationTrack::Register(reflect::Registry& r) {
  r.Enum<AnimationTrackOffset>("engine::AnimationTrackOffset")
      .Value("ApplySceneOffsets", AnimationTrackOffset::ApplySceneOffsets)
      .Value("ApplyTransformOffsets", AnimationTrackOffset::ApplyTransformOffsets);
  r.Record<AnimationTrack>("engine::AnimationTrack")
      .Field("trackOffset", &AnimationTrack::trackOffset)
      .Field("position", &AnimationTrack::position)
      .Field("rotation", &AnimationTrack::rotation)
      .Field("applyRootMotion", &AnimationTrack::applyRootMotion);
  r.Record<AnimationPlayableAsset>("engine::AnimationPlayableAsset").Field("clip", &AnimationPlayableAsset::clip);
  TrackKinds::Register<AnimationTrack, AnimationPlayableAsset>();
}

}  // namespace engine
