#pragma once
// Sounds made from a short description, so that content needs no recorded files. A description is a
// JSON object:
//   { "waveform": "sine" | "square" | "saw" | "triangle" | "noise" | "silence",
//     "frequency": 440,      Hz (noise: how often the noise level changes)
//     "sweep": 880,          optional: frequency at the end, reached linearly
//     "duration": 0.2,       seconds, up to 30
//     "attack": 0.01,        seconds of linear fade-in
//     "decay": 0.05,         seconds of linear fade-out at the end
//     "volume": 0.5,         0 to 1
//     "seed": 1,             noise only: which noise
//     "sequence": [ {...}, ... ] }   optional: tones played one after another; each takes the keys
//                                    above, the outer ones being their defaults
// Samples are mono floats at 44100 Hz. Noise is a fixed function of the seed and the sample index, so a
// description always gives the same samples and synthesis never touches the game's random sequence.

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class ClipSynthesis {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr double kMaxSeconds = 30;

  /// The samples for `description`, or nullopt with every error in it reported to `ctx`.
  static std::optional<std::vector<float>> Synthesize(const reflect::Json& description, reflect::LoadContext& ctx);
};

}  // namespace engine
