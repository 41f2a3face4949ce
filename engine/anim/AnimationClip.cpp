/*
 * Loads keyframe clips from JSON and samples them. FromJson reads the length first, because the
 * track, root and event readers check their times against it, and gives out a clip only if no
 * reader added an error to the load context. At play time FindKey turns a time into a key index
 * and a fraction, and the sampling functions blend the two keys around it. RootDelta builds on the
 * same sampling to add up the body's motion over a stretch of normalised time, pass by pass for
 * looping clips.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/HumanBodyBones.h"
#include "engine/reflect/Codec.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

namespace engine {
namespace {

using reflect::Json;
using reflect::LoadContext;

/// Index of the key at or before `time` and the fraction towards the next one.
void FindKey(const std::vector<float>& times, float time, std::size_t& index, float& fraction) {
  // With no keys, a single key, or a time at or before the first key, the result is key 0 with
  // fraction 0. Samplers read index + 1 only when the fraction is above 0, so a single key is
  // enough.
  if (times.size() < 2 || time <= times.front()) {
    index = 0;
    fraction = 0;
    return;
  }
  // The last key also gets fraction 0, since there is no key after it to blend with.
  if (time >= times.back()) {
    index = times.size() - 1;
    fraction = 0;
    return;
  }
  // Times 0, 0.5, 1 and time 0.6: the first key later than 0.6 is number 2, so index is 1 and
  // fraction is (0.6 - 0.5) / 0.5 = 0.2.
  const auto next = std::upper_bound(times.begin(), times.end(), time);
  index = static_cast<std::size_t>(next - times.begin()) - 1;
  const float span = times[index + 1] - times[index];
  fraction = span > 0 ? (time - times[index]) / span : 0;
}

// Needs at least one value and as many values as times; the readers below ensure both for a loaded
// clip.
template <class T, class Blend>
T SampleKeys(const std::vector<float>& times, const std::vector<T>& values, float time, Blend blend) {
  std::size_t i;
  float f;
  FindKey(times, time, i, f);
  return f > 0 ? blend(values[i], values[i + 1], f) : values[i];
}

bool ReadTimes(const Json& j, const std::string& path, float length, std::vector<float>& out, LoadContext& ctx) {
  if (!j.is_array() || j.empty()) {
    reflect::ExpectedError(ctx, path, "a non-empty list of key times in seconds", j);
    return false;
  }
  out.clear();
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = path + "/" + std::to_string(i);
    if (!j[i].is_number()) {
      reflect::ExpectedError(ctx, at, "a time in seconds", j[i]);
      return false;
    }
    const float t = j[i].get<float>();
    if (t < 0 || t > length + 1e-4f) {
      ctx.Error(at, "key time " + std::to_string(t) + " lies outside the clip (0 to " + std::to_string(length) + " s)");
      return false;
    }
    if (!out.empty() && t <= out.back()) {
      ctx.Error(at, "key times must increase (" + std::to_string(t) + " after " + std::to_string(out.back()) + ")");
      return false;
    }
    out.push_back(t);
  }
  return true;
}

// The codec reports problems only through the context, so success is judged by whether the error
// count grew. Every value is read even after a bad one, which reports all bad entries in one load.
template <class T>
bool ReadValues(const Json& j, const std::string& path, std::size_t count, std::vector<T>& out, LoadContext& ctx) {
  if (!j.is_array() || j.size() != count) {
    ctx.Error(path, "expected " + std::to_string(count) + " values, one per key time, got " +
                        (j.is_array() ? std::to_string(j.size()) : std::string(reflect::JsonTypeName(j))));
    return false;
  }
  const std::size_t before = ctx.Errors().size();
  out.assign(count, T{});
  for (std::size_t i = 0; i < count; ++i) reflect::Codec<T>::Read(out[i], j[i], ctx, path + "/" + std::to_string(i));
  return ctx.Errors().size() == before;
}

// Angles become quaternions once at load, so sampling never has to convert them.
bool ReadEulerValues(const Json& j, const std::string& path, std::size_t count, std::vector<Quat>& out, LoadContext& ctx) {
  std::vector<Vec3> euler;
  if (!ReadValues(j, path, count, euler, ctx)) return false;
  out.clear();
  for (const Vec3& e : euler) out.push_back(math::Euler(e));
  return true;
}

// A misspelt key is an error rather than silently ignored. The reader carries on afterwards, but
// the added error makes FromJson refuse the clip.
void CheckKeys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find_if(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }) != allowed.end())
      continue;
    std::string names;
    for (const char* k : allowed) names += (names.empty() ? "" : ", ") + std::string(k);
    ctx.Error(path + "/" + it.key(), "unknown key '" + it.key() + "' (" + names + ")");
  }
}

// Appends the track only after all checks have passed, so clip.tracks never holds a half-read one.
void ReadTrack(const Json& j, const std::string& path, AnimationClip& clip, LoadContext& ctx) {
  if (!j.is_object()) return reflect::ExpectedError(ctx, path, "a track {\"bone\" or \"path\", \"times\", ...}", j);
  CheckKeys(j, path, {"bone", "path", "times", "rotation", "position", "scale"}, ctx);
  ClipTrack track;
  const bool hasBone = j.contains("bone"), hasPath = j.contains("path");
  // Equal flags mean that both keys are present or both are missing; either way the target is
  // unclear.
  if (hasBone == hasPath) return ctx.Error(path, "a track names either a \"bone\" or a \"path\"");
  const Json& target = hasBone ? j["bone"] : j["path"];
  const std::string targetPath = path + (hasBone ? "/bone" : "/path");
  if (!target.is_string()) return reflect::ExpectedError(ctx, targetPath, "a string", target);
  track.target = target.get<std::string>();
  track.humanoid = hasBone;
  if (hasBone && !HumanBoneFromName(track.target))
    return ctx.Error(targetPath, "'" + track.target + "' is not a humanoid bone (Hips, Spine, LeftUpperArm, ...)");
  if (hasPath && (track.target.empty() || track.target.front() == '/' || track.target.back() == '/'))
    return ctx.Error(targetPath, "a transform path is a list of child names separated by '/'");
  if (!j.contains("times")) return ctx.Error(path, "a track needs \"times\"");
  if (!ReadTimes(j["times"], path + "/times", clip.length, track.times, ctx)) return;
  const std::size_t n = track.times.size();
  // Using &= instead of && still reads the remaining properties after one has failed, so their
  // errors show up in the same load.
  bool ok = true;
  if (j.contains("rotation")) ok &= ReadEulerValues(j["rotation"], path + "/rotation", n, track.rotations, ctx);
  if (j.contains("position")) ok &= ReadValues(j["position"], path + "/position", n, track.positions, ctx);
  if (j.contains("scale")) ok &= ReadValues(j["scale"], path + "/scale", n, track.scales, ctx);
  if (!ok) return;
  if (track.rotations.empty() && track.positions.empty() && track.scales.empty())
    return ctx.Error(path, "a track animates \"rotation\", \"position\" or \"scale\"");
  // Looks for a duplicate target and for a track whose key lookup can be reused. Only a track with
  // a lookup of its own qualifies: if tracks 0, 1 and 2 have equal times, both 1 and 2 point to 0,
  // never 2 to 1. These are indices into clip.tracks, so reordering the tracks later would break
  // them. The loop goes on after a match because a duplicate may still follow.
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const ClipTrack& other = clip.tracks[i];
    if (other.target == track.target && other.humanoid == track.humanoid)
      return ctx.Error(targetPath, "'" + track.target + "' has two tracks; put its properties in one");
    if (track.sameTimesAs < 0 && other.sameTimesAs < 0 && other.times == track.times) track.sameTimesAs = static_cast<int>(i);
  }
  clip.tracks.push_back(std::move(track));
}

// Root times alone decide whether a clip has root motion. A missing position or yaw is therefore
// filled with zeros, one per key, so that RootSegment can sample both without asking which was
// given.
void ReadRoot(const Json& j, const std::string& path, AnimationClip& clip, LoadContext& ctx) {
  if (!j.is_object()) return reflect::ExpectedError(ctx, path, "a root track {\"times\", \"position\", \"yaw\"}", j);
  CheckKeys(j, path, {"times", "position", "yaw"}, ctx);
  if (!j.contains("times")) return ctx.Error(path, "the root track needs \"times\"");
  if (!ReadTimes(j["times"], path + "/times", clip.length, clip.rootTimes, ctx)) return;
  const std::size_t n = clip.rootTimes.size();
  if (j.contains("position"))
    ReadValues(j["position"], path + "/position", n, clip.rootPositions, ctx);
  else
    clip.rootPositions.assign(n, Vec3(0));
  if (j.contains("yaw"))
    ReadValues(j["yaw"], path + "/yaw", n, clip.rootYaw, ctx);
  else
    clip.rootYaw.assign(n, 0.0f);
}

// Reads all fields before giving up, then adds the event only if none of them raised an error.
void ReadEvent(const Json& j, const std::string& path, AnimationClip& clip, LoadContext& ctx) {
  if (!j.is_object()) return reflect::ExpectedError(ctx, path, "an event {\"time\", \"function\", ...}", j);
  CheckKeys(j, path, {"time", "function", "string", "int", "float"}, ctx);
  AnimationEvent e;
  if (!j.contains("time") || !j.contains("function")) return ctx.Error(path, "an event needs \"time\" and \"function\"");
  const std::size_t before = ctx.Errors().size();
  reflect::Codec<float>::Read(e.time, j["time"], ctx, path + "/time");
  reflect::Codec<std::string>::Read(e.functionName, j["function"], ctx, path + "/function");
  if (j.contains("string")) reflect::Codec<std::string>::Read(e.stringParameter, j["string"], ctx, path + "/string");
  if (j.contains("int")) reflect::Codec<int>::Read(e.intParameter, j["int"], ctx, path + "/int");
  if (j.contains("float")) reflect::Codec<float>::Read(e.floatParameter, j["float"], ctx, path + "/float");
  if (ctx.Errors().size() != before) return;
  if (e.functionName.empty()) return ctx.Error(path + "/function", "an event needs an operation name");
  if (e.time < 0 || e.time > clip.length + 1e-4f)
    return ctx.Error(path + "/time", "event time " + std::to_string(e.time) + " lies outside the clip (0 to " +
                                         std::to_string(clip.length) + " s)");
  clip.events.push_back(std::move(e));
}

}  // namespace

KeySpan AnimationClip::Locate(const ClipTrack& track, float time) {
  KeySpan span;
  FindKey(track.times, time, span.index, span.fraction);
  return span;
}

Quat AnimationClip::RotationAt(const ClipTrack& track, KeySpan span) {
  const Quat a = track.rotations[span.index];
  if (span.fraction <= 0) return a;
  // Keys are close together: a normalised blend is as good as a spherical one there, and far cheaper.
  Quat b = track.rotations[span.index + 1];
  // q and -q are the same rotation. Without the flip, keys of opposite sign would blend the long
  // way round, and could nearly cancel out before the normalise.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - span.fraction) + b * span.fraction);
}

// At fraction 0 the key is returned as it is; this also keeps index + 1 from running past the last
// key.
Vec3 AnimationClip::PositionAt(const ClipTrack& track, KeySpan span) {
  const Vec3 a = track.positions[span.index];
  return span.fraction > 0 ? a + (track.positions[span.index + 1] - a) * span.fraction : a;
}

Vec3 AnimationClip::ScaleAt(const ClipTrack& track, KeySpan span) {
  const Vec3 a = track.scales[span.index];
  return span.fraction > 0 ? a + (track.scales[span.index + 1] - a) * span.fraction : a;
}

Vec3 AnimationClip::RootPositionAt(float time) const {
  return SampleKeys(rootTimes, rootPositions, time, [](Vec3 a, Vec3 b, float f) { return a + (b - a) * f; });
}

// Yaw is blended as a plain number, not as an angle: keys 350 and 370 turn 20 degrees forward,
// while 350 and 10 turn 340 degrees back.
float AnimationClip::RootYawAt(float time) const {
  return SampleKeys(rootTimes, rootYaw, time, [](float a, float b, float f) { return a + (b - a) * f; });
}

// Adds one unwrapped stretch to running totals. `heading` is both read and updated, so segments
// must be added in playing order, and the step must be turned before the heading changes. If a
// pass turns the body by 90 degrees, the next pass starts with heading 90 and its steps are turned
// by 90.
void AnimationClip::RootSegment(float t0, float t1, float& heading, Vec3& displacement) const {
  // The clip's space turns with the body: a step taken while the clip faces yaw(t0) is seen from the
  // body, which by now faces `heading` relative to where the delta started.
  const float yaw0 = RootYawAt(t0);
  const Vec3 step = RootPositionAt(t1) - RootPositionAt(t0);
  displacement += math::AngleAxis(heading - yaw0, math::kUp) * step;
  heading += RootYawAt(t1) - yaw0;
}

void AnimationClip::RootDelta(float from, float to, bool looping, Vec3& displacement, float& yawDegrees) const {
  // RootSegment accumulates, so both results have to start from zero.
  displacement = Vec3(0);
  yawDegrees = 0;
  if (!HasRootMotion() || to <= from) return;
  if (!looping) {
    // Without looping, time beyond either end of the clip adds no motion.
    RootSegment(math::Clamp01(from) * length, math::Clamp01(to) * length, yawDegrees, displacement);
    return;
  }
  // Going from 0.8 to 2.3 crosses passes 0 to 2: first 0.8 to 1, then one whole pass, then 0 to
  // 0.3. Sampling straight from 0.8 to 0.3 would instead pull the body back to where the clip
  // starts.
  const float firstPass = std::floor(from), lastPass = std::floor(to);
  if (firstPass == lastPass) {
    RootSegment((from - firstPass) * length, (to - lastPass) * length, yawDegrees, displacement);
    return;
  }
  RootSegment((from - firstPass) * length, length, yawDegrees, displacement);
  // Whole passes in between (a long frame on a short clip); bounded so a huge jump stays cheap.
  const int whole = std::min(static_cast<int>(lastPass - firstPass) - 1, 8);
  for (int i = 0; i < whole; ++i) RootSegment(0, length, yawDegrees, displacement);
  // When `to` is a whole number this segment has no length and adds nothing.
  RootSegment(0, (to - lastPass) * length, yawDegrees, displacement);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& clipName, const Json& j, LoadContext& ctx) {
  // The context may already hold errors from elsewhere, so only growth beyond this count is blamed
  // on this clip.
  const std::size_t before = ctx.Errors().size();
  if (!j.is_object()) {
    reflect::ExpectedError(ctx, "", "an object describing a clip", j);
    return nullptr;
  }
  CheckKeys(j, "", {"length", "loop", "tracks", "root", "events"}, ctx);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = clipName;
  if (!j.contains("length")) {
    ctx.Error("", "a clip needs its \"length\" in seconds");
    return nullptr;
  }
  reflect::Codec<float>::Read(clip->length, j["length"], ctx, "/length");
  if (ctx.Errors().size() != before) return nullptr;
  // Written as a negated comparison so that NaN is refused too; the length is later a divisor and
  // an fmod argument.
  if (!(clip->length > 0) || !std::isfinite(clip->length)) {
    ctx.Error("/length", "the length must be a positive number of seconds");
    return nullptr;
  }
  if (j.contains("loop")) reflect::Codec<bool>::Read(clip->loop, j["loop"], ctx, "/loop");
  if (j.contains("tracks")) {
    const Json& tracks = j["tracks"];
    if (!tracks.is_array())
      reflect::ExpectedError(ctx, "/tracks", "a list of tracks", tracks);
    else
      for (std::size_t i = 0; i < tracks.size(); ++i) ReadTrack(tracks[i], "/tracks/" + std::to_string(i), *clip, ctx);
  }
  if (j.contains("root")) ReadRoot(j["root"], "/root", *clip, ctx);
  if (j.contains("events")) {
    const Json& events = j["events"];
    if (!events.is_array())
      reflect::ExpectedError(ctx, "/events", "a list of events", events);
    else
      for (std::size_t i = 0; i < events.size(); ++i) ReadEvent(events[i], "/events/" + std::to_string(i), *clip, ctx);
    // Stable, so events at the same time keep the order they have in the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return ctx.Errors().size() == before ? clip : nullptr;
}

void AnimationClip::RegisterKind() {
  // Errors inside the clip go to the context that LoadJsonFile hands to the callback, not directly
  // to the outer one.
  Assets::RegisterKind(kAssetKind, [](const std::string& name, LoadContext& outer) -> std::shared_ptr<Asset> {
    return Content::LoadJsonFile<AnimationClip>("anim/clips", name, outer,
                                                [&](const Json& json, LoadContext& ctx) { return FromJson(name, json, ctx); });
  });
}

}  // namespace engine
