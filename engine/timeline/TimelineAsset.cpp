/*
 * Builds a timeline from JSON, checking it on the way. FromJson reads each track through
 * ReadTrack, which looks up the track kind, lets reflection fill the kind's own fields, and passes
 * clips to ReadClip and LinkClips and markers to ReadMarkers. Errors gather in the shared
 * LoadContext with the path of the bad value, and reading goes on where it can, so that one load
 * reports many mistakes. A timeline is returned only if the error count has not grown by the end.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/reflect/Codec.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/timeline/TrackKinds.h"

namespace engine {
namespace {

using reflect::Json;
using reflect::LoadContext;

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", s);
  return text;
}

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

/// Reads a number of seconds at `key` of `j` if present; false (with an error) when it is not one, or is
/// below `min` (or not above it, when `strict`).
bool ReadSeconds(const Json& j, const char* key, const std::string& path, double min, bool strict, double& out,
                 LoadContext& ctx) {
  auto it = j.find(key);
  // An absent key counts as success and leaves `out` alone, so callers put the default there
  // first.
  if (it == j.end()) return true;
  const std::string at = path + "/" + key;
  if (!it->is_number()) {
    reflect::ExpectedError(ctx, at, "a number of seconds", *it);
    return false;
  }
  const double v = it->get<double>();
  // With a `min` of 0, a "start" of 0 passes but a "speed" of 0 fails, being read as strict. `out`
  // is written only after this check.
  if (!std::isfinite(v) || v < min || (strict && v <= min)) {
    ctx.Error(at, std::string(key) + " must be " + (strict ? "above " : "at least ") + Seconds(min) + ", got " + Seconds(v));
    return false;
  }
  out = v;
  return true;
}

/// `j` without the keys the loader reads itself: the fields of the kind's class.
Json FieldsOf(const Json& j, std::initializer_list<const char*> reserved) {
  Json fields = Json::object();
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!IsOneOf(it.key(), reserved)) fields[it.key()] = it.value();
  return fields;
}

// Fills `clip` from its JSON. The asset is attached only at the very end, so a clip that fails has
// none.
bool ReadClip(const Json& j, const std::string& path, const TrackKind& kind, TimelineClip& clip, LoadContext& ctx) {
  if (!j.is_object()) {
    reflect::ExpectedError(ctx, path, "a clip {\"start\", \"duration\", ...}", j);
    return false;
  }
  // The reads below report to `ctx` and their results are not looked at one by one; comparing the
  // count afterwards shows whether any of them failed.
  const std::size_t before = ctx.Errors().size();
  auto asset = kind.makeClip();
  reflect::ReadRecord(kind.clipType, asset.get(),
                      FieldsOf(j, {"start", "duration", "clipIn", "speed", "easeIn", "easeOut", "name"}), ctx, path);
  if (!j.contains("start")) ctx.Error(path, "a clip needs its \"start\" in seconds");
  ReadSeconds(j, "start", path, 0, false, clip.start, ctx);
  ReadSeconds(j, "clipIn", path, 0, false, clip.clipIn, ctx);
  ReadSeconds(j, "speed", path, 0, true, clip.timeScale, ctx);
  ReadSeconds(j, "easeIn", path, 0, false, clip.easeIn, ctx);
  ReadSeconds(j, "easeOut", path, 0, false, clip.easeOut, ctx);
  if (auto it = j.find("name"); it != j.end()) reflect::Codec<std::string>::Read(clip.displayName, *it, ctx, path + "/name");
  if (ctx.Errors().size() != before) return false;
  // The default length is what remains of the asset after clipIn, played at the clip's speed: 4 s
  // of asset with clipIn 1 and speed 2 lasts (4 - 1) / 2 = 1.5 s. The speed is above 0 here, so
  // the division holds.
  clip.duration = std::max(0.0, asset->DefaultDuration() - clip.clipIn) / clip.timeScale;
  // A given "duration" replaces the default worked out above, so this read has to come second.
  if (!ReadSeconds(j, "duration", path, 0, true, clip.duration, ctx)) return false;
  // Reached with 0 when no "duration" was given and the asset has no length left, for instance
  // when clipIn lies past its end.
  if (!(clip.duration > 0)) {
    ctx.Error(path, "a clip needs its \"duration\" in seconds");
    return false;
  }
  // The margin absorbs rounding: eases of 0.1 and 0.2 add up to slightly more than 0.3 in doubles,
  // yet they fit a clip of 0.3 s.
  if (clip.easeIn + clip.easeOut > clip.duration + 1e-9) {
    ctx.Error(path, "easeIn and easeOut (" + Seconds(clip.easeIn) + " + " + Seconds(clip.easeOut) +
                        ") are longer than the clip (" + Seconds(clip.duration) + ")");
    return false;
  }
  clip.asset = std::move(asset);
  return true;
}

/// Works out the blends between neighbours; reports clips out of order or overlapping too much.
void LinkClips(std::vector<TimelineClip>& clips, const std::string& path, LoadContext& ctx) {
  for (std::size_t i = 1; i < clips.size(); ++i) {
    TimelineClip& a = clips[i - 1];
    TimelineClip& b = clips[i];
    const std::string at = path + "/" + std::to_string(i);
    if (b.start < a.start) {
      ctx.Error(at + "/start", "clips are listed in order of their start: this one starts at " + Seconds(b.start) +
                                   ", before the one above (" + Seconds(a.start) + ")");
      continue;
    }
    // Clips that only touch do not blend: one starting at 4 after one ending at 4 keeps its own
    // ease-in.
    if (b.start >= a.End()) continue;
    // A clip ending together with the one above counts as inside it too, since the earlier clip
    // would have nothing to hand over to.
    if (b.End() <= a.End()) {
      ctx.Error(at, "the clip lies inside the one above (" + Seconds(a.start) + " to " + Seconds(a.End()) + ")");
      continue;
    }
    // Where the checks so far have passed, ends rise along the list, so the clip two back is the
    // only other one that can reach this start. This also keeps the blend-in and blend-out of one
    // clip from overlapping.
    if (i >= 2 && b.start < clips[i - 2].End()) {
      ctx.Error(at, "three clips overlap at " + Seconds(b.start) + "; only two neighbours may blend");
      continue;
    }
    // Both sides get the same length, so their ramps span the same stretch: clips of 0 to 4 and 3
    // to 8 each blend over 1 s. WeightAt prefers these values to the eases.
    a.blendOut = b.blendIn = a.End() - b.start;
  }
}

void ReadMarkers(const Json& j, const std::string& path, TrackAsset& track, LoadContext& ctx) {
  if (!j.is_array()) return reflect::ExpectedError(ctx, path, "a list of markers {\"time\", \"signal\"}", j);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& m = j[i];
    const std::string at = path + "/" + std::to_string(i);
    if (!m.is_object()) {
      reflect::ExpectedError(ctx, at, "a marker {\"time\", \"signal\"}", m);
      continue;
    }
    // Unknown keys are errors, so a misspelt optional key is reported instead of being silently
    // ignored.
    for (auto it = m.begin(); it != m.end(); ++it)
      if (!IsOneOf(it.key(), {"time", "signal", "retroactive", "emitOnce"}))
        ctx.Error(at + "/" + it.key(), "unknown key '" + it.key() + "' (time, signal, retroactive, emitOnce)");
    TimelineMarker marker;
    if (!m.contains("time") || !m.contains("signal")) {
      ctx.Error(at, "a marker needs a \"time\" and a \"signal\"");
      continue;
    }
    ReadSeconds(m, "time", at, 0, false, marker.time, ctx);
    reflect::Codec<std::string>::Read(marker.signal, m["signal"], ctx, at + "/signal");
    if (m.contains("retroactive")) reflect::Codec<bool>::Read(marker.retroactive, m["retroactive"], ctx, at + "/retroactive");
    if (m.contains("emitOnce")) reflect::Codec<bool>::Read(marker.emitOnce, m["emitOnce"], ctx, at + "/emitOnce");
    // Equal times are allowed; only a step back is an error. The comparison is with the last
    // marker kept, as malformed ones are skipped.
    if (!track.markers.empty() && marker.time < track.markers.back().time)
      ctx.Error(at + "/time", "markers are listed in order of their time");
    // A marker with a bad value is still added, which does no harm because FromJson gives up the
    // whole timeline on any error.
    track.markers.push_back(std::move(marker));
  }
}

// Returns nullptr only when the track cannot be built at all: not an object, or no usable kind or
// name. Later errors still return the track, so the caller can go on checking names and lengths.
std::unique_ptr<TrackAsset> ReadTrack(const Json& j, const std::string& path, LoadContext& ctx) {
  if (!j.is_object()) {
    reflect::ExpectedError(ctx, path, "a track {\"kind\", \"name\", \"clips\"}", j);
    return nullptr;
  }
  auto kindIt = j.find("kind");
  if (kindIt == j.end() || !kindIt->is_string()) {
    ctx.Error(path + "/kind", "a track needs its \"kind\" (" + TrackKinds::Names() + ")");
    return nullptr;
  }
  const TrackKind* kind = TrackKinds::Find(kindIt->get_ref<const std::string&>());
  if (!kind) {
    ctx.Error(path + "/kind", "unknown track kind '" + kindIt->get<std::string>() + "' (" + TrackKinds::Names() + ")");
    return nullptr;
  }
  auto nameIt = j.find("name");
  if (nameIt == j.end() || !nameIt->is_string() || nameIt->get_ref<const std::string&>().empty()) {
    ctx.Error(path + "/name", "a track needs a \"name\": its output's stream name");
    return nullptr;
  }
  std::unique_ptr<TrackAsset> track = kind->makeTrack();
  track->name = nameIt->get<std::string>();
  track->kind = kind->name;
  // The keys the loader handles itself are held back here, as they are not fields of the kind's
  // track class.
  reflect::ReadRecord(kind->trackType, track.get(), FieldsOf(j, {"kind", "name", "muted", "clips", "markers"}), ctx, path);
  if (auto it = j.find("muted"); it != j.end()) reflect::Codec<bool>::Read(track->muted, *it, ctx, path + "/muted");
  if (auto it = j.find("clips"); it != j.end()) {
    const std::string at = path + "/clips";
    if (!kind->makeClip) {
      ctx.Error(at, kind->name + " takes no clips, only markers");
    } else if (!it->is_array()) {
      reflect::ExpectedError(ctx, at, "a list of clips", *it);
    } else {
      bool ok = true;
      for (std::size_t i = 0; i < it->size(); ++i) {
        TimelineClip clip;
        if (ReadClip((*it)[i], at + "/" + std::to_string(i), *kind, clip, ctx))
          track->clips.push_back(std::move(clip));
        else
          ok = false;
      }
      // Linking waits until every clip has been read. After a failed one the list has a hole, so
      // neighbours and the indices in error paths would no longer match the JSON.
      if (ok) LinkClips(track->clips, at, ctx);
    }
  }
  if (auto it = j.find("markers"); it != j.end()) ReadMarkers(*it, path + "/markers", *track, ctx);
  return track;
}

}  // namespace

const TrackAsset* TimelineAsset::FindTrack(std::string_view streamName) const {
  for (const auto& t : tracks)
    if (t->name == streamName) return t.get();
  return nullptr;
}

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const std::string& timelineName, const Json& j, LoadContext& ctx) {
  // Counted from here because `ctx` may already hold errors from elsewhere, which must not fail
  // this timeline.
  const std::size_t before = ctx.Errors().size();
  if (!j.is_object()) {
    reflect::ExpectedError(ctx, "", "an object describing a timeline {\"tracks\": [...]}", j);
    return nullptr;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!IsOneOf(it.key(), {"duration", "tracks"})) ctx.Error("/" + it.key(), "unknown key '" + it.key() + "' (duration, tracks)");
  auto timeline = std::make_shared<TimelineAsset>();
  timeline->name = timelineName;
  auto tracksIt = j.find("tracks");
  if (tracksIt == j.end() || !tracksIt->is_array()) {
    ctx.Error("/tracks", "a timeline needs a list of \"tracks\"");
    return nullptr;
  }
  double end = 0;
  for (std::size_t i = 0; i < tracksIt->size(); ++i) {
    const std::string path = "/tracks/" + std::to_string(i);
    std::unique_ptr<TrackAsset> track = ReadTrack((*tracksIt)[i], path, ctx);
    if (!track) continue;
    // FindTrack returns the first match, so a second track of the same name could never be reached
    // by it.
    if (timeline->FindTrack(track->name)) {
      ctx.Error(path + "/name", "two tracks are named '" + track->name + "'; bindings tell tracks apart by name");
      continue;
    }
    end = std::max(end, track->End());
    timeline->tracks.push_back(std::move(track));
  }
  timeline->duration = end;
  // The duration already holds the end of the tracks, which stays if the key is absent. With
  // tracks ending at 12, a given 15 leaves 3 s of tail, while 10 is an error.
  if (ReadSeconds(j, "duration", "", 0, false, timeline->duration, ctx) && timeline->duration < end - 1e-9)
    ctx.Error("/duration", "the timeline lasts " + Seconds(timeline->duration) + " but its tracks go on to " + Seconds(end));
  return ctx.Errors().size() == before ? timeline : nullptr;
}

void TimelineAsset::RegisterKind() {
  Assets::RegisterKind(kAssetKind, [](const std::string& name, LoadContext& outer) -> std::shared_ptr<Asset> {
    // The inner callback holds `name` by reference, so it has to run before this loader returns.
    return Content::LoadJsonFile<TimelineAsset>("timelines", name, outer,
                                                [&](const Json& json, LoadContext& ctx) { return FromJson(name, json, ctx); });
  });
}

}  // namespace engine
