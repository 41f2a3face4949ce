#pragma once
// A float that always lies in 0..1: every assignment, step and data value is clamped (NaN reads as 0),
// and a value within kSnap of an end is that end, so that a meter stepped up (or down) by small amounts
// summed in float lands on exactly 1 (or 0): fifty steps of 0.02 sum to 0.9999996. It converts to float
// wherever one is read, so `image->fillAmount` reads like a plain number.

#include <string>

#include "engine/reflect/Codec.h"

namespace engine {

class Clamped01 {
 public:
  /// Covers the rounding of a thousand summed steps of 0.001, and is far below what a picture can show.
  static constexpr float kSnap = 1e-5f;

  constexpr Clamped01(float value = 0) : m_value(Clamp(value)) {}
  constexpr Clamped01& operator=(float value) {
    m_value = Clamp(value);
    return *this;
  }
  constexpr Clamped01& operator+=(float delta) { return *this = m_value + delta; }
  constexpr Clamped01& operator-=(float delta) { return *this = m_value - delta; }
  constexpr operator float() const { return m_value; }
  constexpr float Value() const { return m_value; }

 private:
  // Written so that NaN fails every test and lands on 0.
  static constexpr float Clamp(float v) { return v > kSnap ? (v < 1 - kSnap ? v : 1.0f) : 0.0f; }
  float m_value;
};

namespace reflect {

template <>
struct Codec<Clamped01> : PlainCopy<Clamped01> {
  static std::string Expected() { return "a number (kept within 0 to 1)"; }
  static void Read(Clamped01& out, const Json& j, LoadContext& ctx, const DataPath& path) {
    if (j.is_number())
      out = j.get<float>();
    else
      ExpectedError(ctx, path, Expected(), j);
  }
};

}  // namespace reflect
}  // namespace engine
