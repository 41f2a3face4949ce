/*
 * Blends the poses of a track's weighted tween clips and writes the result to the bound Transform.
 * Each clip's behaviour remembers the transform's pose when its play begins and works out a pose
 * for a given progress, but does not move anything itself. The mixer asks the behaviours for their
 * poses, sums them by weight and is the one place that writes. A clip without a start therefore
 * needs its own ProcessFrame to run before the mixer's, or it would blend from the origin.
 */
#include "engine/timeline/TransformTweenTrack.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

float Curve(TweenCurve curve, float t) {
  switch (curve) {
    case TweenCurve::Linear: return t;
    // At t = 0.5 this gives 1 - 0.25 = 0.75, so three quarters of the way is covered in half the
    // time.
    case TweenCurve::Deceleration: return 1 - (1 - t) * (1 - t);
    case TweenCurve::Harmonic: return 0.5f - 0.5f * std::cos(t * 3.14159265f);
  }
  return t;
}

class TransformTweenBehaviour final : public PlayableBehaviour {
 public:
  Ref<Transform> start, end;
  bool tweenPosition = true, tweenRotation = true;
  TweenCurve curve = TweenCurve::Linear;
  // Where the clip starts from when it names no start: the transform's pose as it begins.
  Vec3 fromPosition{0};
  Quat fromRotation = math::Identity();
  bool fromTaken = false;

  // Clearing the flag makes a replayed or looped clip capture its start pose again.
  void OnBehaviourPlay(Playable&, const FrameData&) override { fromTaken = false; }

  void ProcessFrame(Playable&, const FrameData&, Object* playerData) override {
    auto* t = dynamic_cast<Transform*>(playerData);
    // The pose is taken once per play; taking it again would pick up the mixer's own writes and
    // the start would creep towards the end.
    if (!t || fromTaken) return;
    fromPosition = t->GetPosition();
    fromRotation = t->GetRotation();
    fromTaken = true;
  }

  /// The pose at the clip's progress `p` (0..1).
  void PoseAt(float p, Vec3& position, Quat& rotation) const {
    // Both references are read on each call, so the path follows places that move. With no end,
    // the pose stays at the start.
    const Transform* s = start.Get();
    const Vec3 a = s ? s->GetPosition() : fromPosition;
    const Quat ar = s ? s->GetRotation() : fromRotation;
    const Transform* e = end.Get();
    const float k = Curve(curve, p);
    position = e ? math::LerpUnclamped(a, e->GetPosition(), k) : a;
    rotation = e ? math::Slerp(ar, e->GetRotation(), k) : ar;
  }
};

class TransformTweenMixer final : public PlayableBehaviour {
 public:
  void ProcessFrame(Playable& playable, const FrameData&, Object* playerData) override {
    auto* t = dynamic_cast<Transform*>(playerData);
    if (!t) return;
    Vec3 position(0);
    Vec4 rotation(0);
    float positionWeight = 0, rotationWeight = 0;
    for (int i = 0; i < playable.GetInputCount(); ++i) {
      const float w = playable.GetInputWeight(i);
      const auto* b = playable.GetInputBehaviour<TransformTweenBehaviour>(i);
      // Written as a negation so that a NaN weight is skipped too.
      if (!(w > 0) || !b) continue;
      const float p = static_cast<float>(playable.GetInput(i).Progress());
      Vec3 pos;
      Quat rot;
      b->PoseAt(p, pos, rot);
      if (b->tweenPosition) {
        position += w * pos;
        positionWeight += w;
      }
      if (b->tweenRotation) {
        // q and -q are the same rotation, but summing opposite signs would cancel out. Each
        // quaternion is flipped to the side of the sum so far. Quat takes w first, while the Vec4
        // sum keeps w last.
        if (rotationWeight > 0 && glm::dot(rot, Quat(rotation.w, rotation.x, rotation.y, rotation.z)) < 0) rot = -rot;
        rotation += w * Vec4(rot.x, rot.y, rot.z, rot.w);
        rotationWeight += w;
      }
    }
    if (positionWeight > 0) {
      // Missing weight is filled from the current pose: a clip at x = 10 with weight 0.25 and the
      // transform at x = 2 give 2.5 + 1.5 = 4. Weights above 1 are averaged instead.
      if (positionWeight < 1) position += (1 - positionWeight) * t->GetPosition();
      t->SetPosition(positionWeight < 1 ? position : position / positionWeight);
    }
    if (rotationWeight > 0) {
      if (rotationWeight < 1) {
        Quat now = t->GetRotation();
        if (glm::dot(now, Quat(rotation.w, rotation.x, rotation.y, rotation.z)) < 0) now = -now;
        rotation += (1 - rotationWeight) * Vec4(now.x, now.y, now.z, now.w);
      }
      // Normalizing also removes the scale of the total weight, so rotation needs no division as
      // position does.
      t->SetRotation(glm::normalize(Quat(rotation.w, rotation.x, rotation.y, rotation.z)));
    }
  }
};

}  // namespace

std::unique_ptr<PlayableBehaviour> TransformTweenTrack::CreateTrackMixer(PlayableDirector&, int) const {
  return std::make_unique<TransformTweenMixer>();
}

std::unique_ptr<PlayableBehaviour> TransformTweenAsset::CreatePlayable(PlayableDirector& director) const {
  auto b = std::make_unique<TransformTweenBehaviour>();
  if (!startLocation.empty()) b->start = director.GetReferenceTransform(startLocation);
  if (!endLocation.empty()) b->end = director.GetReferenceTransform(endLocation);
  b->tweenPosition = tweenPosition;
  b->tweenRotation = tweenRotation;
  b->curve = tweenType;
  return b;
}

void TransformTweenTrack::Register(reflect::Registry& r) {
  r.Enum<TweenCurve>("engine::TweenCurve")
      .Value("Linear", TweenCurve::Linear)
      .Value("Deceleration", TweenCurve::Deceleration)
      .Value("Harmonic", TweenCurve::Harmonic);
  r.Record<TransformTweenTrack>("engine::TransformTweenTrack");
  r.Record<TransformTweenAsset>("engine::TransformTweenAsset")
      .Field("startLocation", &TransformTweenAsset::startLocation)
      .Field("endLocation", &TransformTweenAsset::endLocation)
      .Field("tweenPosition", &TransformTweenAsset::tweenPosition)
      .Field("tweenRotation", &TransformTweenAsset::tweenRotation)
      .Field("tweenType", &TransformTweenAsset::tweenType);
  // Comes after the records because the kind takes its name from the track's registered type name.
  TrackKinds::Register<TransformTweenTrack, TransformTweenAsset>();
}

}  // namespace engine
