/*
 * Turns a JSON description into mono samples in two stages: all values are read and checked first,
 * and only then is anything rendered. The outer object is read into a tone that either is the
 * whole sound or supplies the defaults for each entry of a sequence. Each tone is then appended to
 * one shared sample vector, so a sequence plays without gaps. Problems go to the load context with
 * the path of the offending key, and any of them means no samples at all.
 */
#include "engine/audio/ClipSynthesis.h"

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <set>

#include "engine/reflect/Codec.h"

namespace engine {
namespace {

using reflect::Json;
using reflect::LoadContext;

enum class Waveform { Sine, Square, Saw, Triangle, Noise, Silence };

struct Tone {
  Waveform waveform = Waveform::Sine;
  double frequency = 440;
  double sweep = -1;  ///< < 0: none
  double duration = 0.2;
  double attack = 0.01;
  double decay = 0.05;
  double volume = 0.5;
  std::uint64_t seed = 1;
};

// "sequence" is left out because only the outer object may have it; inside an entry it is reported
// as an unknown key, so sequences cannot nest.
const std::set<std::string> kToneKeys = {"waveform", "frequency", "sweep", "duration", "attack",
                                         "decay",    "volume",    "seed"};

// Shows whole values without a fraction in messages, 20000 rather than 20000.0. The size limit
// keeps the cast within the range of long long.
std::string Number(double v) {
  if (std::floor(v) == v && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return Json(v).dump();
}

bool ReadNumber(const Json& j, const char* key, double lo, double hi, double& out, LoadContext& ctx,
                const std::string& path) {
  auto it = j.find(key);
  // A missing key counts as success and leaves `out` alone, which is how defaults and the outer
  // tone's values survive.
  if (it == j.end()) return true;
  if (!it->is_number()) {
    ctx.Error(path + "/" + key, "expected a number, got " + std::string(reflect::JsonTypeName(*it)));
    return false;
  }
  const double v = it->get<double>();
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(v >= lo && v <= hi)) {
    ctx.Error(path + "/" + key, "expected a number from " + Number(lo) + " to " + Number(hi) + ", got " + it->dump());
    return false;
  }
  out = v;
  return true;
}

/// Applies the keys of `j` over `tone`; false (with errors reported) when any key is bad.
bool ReadTone(const Json& j, Tone& tone, bool allowSequence, LoadContext& ctx, const std::string& path) {
  if (!j.is_object()) {
    ctx.Error(path, "expected an object describing a sound");
    return false;
  }
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kToneKeys.count(it.key()) && !(allowSequence && it.key() == "sequence")) {
      ctx.Error(path + "/" + it.key(), "unknown key '" + it.key() +
                                           "' (waveform, frequency, sweep, duration, attack, decay, volume, seed" +
                                           (allowSequence ? ", sequence)" : ")"));
      ok = false;
    }
  if (auto it = j.find("waveform"); it != j.end()) {
    static const std::pair<const char*, Waveform> kNames[] = {{"sine", Waveform::Sine},       {"square", Waveform::Square},
                                                             {"saw", Waveform::Saw},         {"triangle", Waveform::Triangle},
                                                             {"noise", Waveform::Noise},     {"silence", Waveform::Silence}};
    bool found = false;
    for (const auto& [name, w] : kNames)
      if (it->is_string() && it->get<std::string>() == name) {
        tone.waveform = w;
        found = true;
      }
    if (!found) {
      ctx.Error(path + "/waveform", "expected one of sine, square, saw, triangle, noise, silence, got " + it->dump());
      ok = false;
    }
  }
  double seed = static_cast<double>(tone.seed);
  // `&=` does not short-circuit, so each key is checked even after a failure and one load reports
  // all the bad values.
  ok &= ReadNumber(j, "frequency", 1, 20000, tone.frequency, ctx, path);
  // The negative "no sweep" value is outside the accepted range, so an entry cannot switch off an
  // outer sweep; giving a sweep equal to its frequency has that effect.
  ok &= ReadNumber(j, "sweep", 1, 20000, tone.sweep, ctx, path);
  ok &= ReadNumber(j, "duration", 0.001, ClipSynthesis::kMaxSeconds, tone.duration, ctx, path);
  ok &= ReadNumber(j, "attack", 0, ClipSynthesis::kMaxSeconds, tone.attack, ctx, path);
  ok &= ReadNumber(j, "decay", 0, ClipSynthesis::kMaxSeconds, tone.decay, ctx, path);
  ok &= ReadNumber(j, "volume", 0, 1, tone.volume, ctx, path);
  ok &= ReadNumber(j, "seed", 0, 4294967295.0, seed, ctx, path);
  // The accepted range fits a double exactly; a fraction is cut off, so 3.7 becomes seed 3.
  tone.seed = static_cast<std::uint64_t>(seed);
  return ok;
}

/// A fixed pseudo-random level in [-1, 1] for step `n` of the noise `seed`.
float NoiseLevel(std::uint64_t seed, std::uint64_t n) {
  // Unsigned arithmetic wraps by definition, so a large seed overflows harmlessly and gives the
  // same level on every platform.
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + n + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The shift leaves 53 bits; dividing by 2^52 gives 0 up to just under 2, and subtracting 1
  // centres that on zero.
  return static_cast<float>(static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0);
}

void Render(const Tone& tone, std::vector<float>& out) {
  const double rate = ClipSynthesis::kSampleRate;
  // Rounded to the nearest sample: 0.2 s gives 8820, and the shortest tone, 0.001 s, gives 44.
  const std::size_t count = static_cast<std::size_t>(std::llround(tone.duration * rate));
  double attack = tone.attack, decay = tone.decay;
  if (attack + decay > tone.duration) {  // both fit by shrinking them in proportion
    // For a 0.2 s tone with attack 0.3 and decay 0.1, k is 0.5, so the fades become 0.15 and 0.05
    // and exactly fill it.
    const double k = tone.duration / (attack + decay);
    attack *= k;
    decay *= k;
  }
  const double endFrequency = tone.sweep > 0 ? tone.sweep : tone.frequency;
  double phase = 0;  // in cycles
  std::uint64_t noiseStep = 0;
  float noise = NoiseLevel(tone.seed, 0);
  out.reserve(out.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = i / rate;
    // Dividing by count - 1 makes the last sample land on the end frequency.
    const double f = tone.frequency + (endFrequency - tone.frequency) * (count > 1 ? double(i) / (count - 1) : 0.0);
    const double p = phase - std::floor(phase);
    double v = 0;
    switch (tone.waveform) {
      case Waveform::Sine: v = std::sin(2 * 3.14159265358979 * p); break;
      case Waveform::Square: v = p < 0.5 ? 1 : -1; break;
      case Waveform::Saw: v = 2 * p - 1; break;
      // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back, passing zero at 0.25 and 0.75.
      case Waveform::Triangle: v = p < 0.5 ? 4 * p - 1 : 3 - 4 * p; break;
      case Waveform::Noise:
        // The level is held for one whole cycle of the phase, so at 440 Hz it changes about every
        // 100 samples.
        if (static_cast<std::uint64_t>(phase) != noiseStep) {
          noiseStep = static_cast<std::uint64_t>(phase);
          noise = NoiseLevel(tone.seed, noiseStep);
        }
        v = noise;
        break;
      case Waveform::Silence: v = 0; break;
    }
    double envelope = 1;
    if (attack > 0 && t < attack) envelope = t / attack;
    const double left = tone.duration - t;
    // `left` is still at least half a sample period on the last sample, so the fade ends close to
    // zero without going negative.
    if (decay > 0 && left < decay) envelope = std::min(envelope, left / decay);
    out.push_back(static_cast<float>(v * envelope * tone.volume));
    // Adding up each sample's share of a cycle keeps the wave continuous while the frequency
    // sweeps; computing it from time times the current frequency would bend the pitch wrongly.
    phase += f / rate;
  }
}

}  // namespace

std::optional<std::vector<float>> ClipSynthesis::Synthesize(const Json& description, LoadContext& ctx) {
  Tone defaults;
  if (!ReadTone(description, defaults, true, ctx, "")) return std::nullopt;
  std::vector<Tone> tones;
  auto seq = description.find("sequence");
  if (seq == description.end()) {
    tones.push_back(defaults);
  } else {
    if (!seq->is_array() || seq->empty()) {
      ctx.Error("/sequence", "expected a non-empty list of sound descriptions");
      return std::nullopt;
    }
    bool ok = true;
    for (std::size_t i = 0; i < seq->size(); ++i) {
      // Each entry starts again from the outer values, so keys set in one entry do not carry over
      // to the next.
      Tone tone = defaults;
      ok &= ReadTone((*seq)[i], tone, false, ctx, "/sequence/" + std::to_string(i));
      tones.push_back(tone);
    }
    if (!ok) return std::nullopt;
  }
  double total = 0;
  for (const Tone& t : tones) total += t.duration;
  // Each tone may be within the limit while their sum is not. Checking before rendering caps the
  // output at 30 * 44100 = 1323000 samples.
  if (total > kMaxSeconds) {
    ctx.Error("", "the sound lasts " + Number(total) + " s; at most " + Number(kMaxSeconds) + " s");
    return std::nullopt;
  }
  std::vector<float> samples;
  for (const Tone& t : tones) Render(t, samples);
  return samples;
}

}  // namespace engine
