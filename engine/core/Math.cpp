/*
 * Rotation, vector, angle and easing arithmetic as free functions that keep no state; a smoothed
 * velocity lives with the caller and must be handed back on the next call. Angles go in and out in
 * degrees, except for the vector RotateTowards, which takes radians. Angle helpers reduce to
 * Repeat through DeltaAngle, and blends limit t with Clamp01 unless named Unclamped. Zero vectors
 * and parallel directions are caught before they reach a division or normalisation.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::math {

Quat AngleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (len < 1e-12f) return Identity();
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat Euler(Vec3 d) {
  const Quat qx = glm::angleAxis(d.x * kDegToRad, kRight);
  const Quat qy = glm::angleAxis(d.y * kDegToRad, kUp);
  const Quat qz = glm::angleAxis(d.z * kDegToRad, kForward);
  // The rightmost factor acts first. EulerAngles picks its matrix cells for exactly this order, so
  // the two must change together.
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360, which must become 0 to stay
  // below the upper end.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 EulerAngles(Quat q) {
  // q = qy * qx * qz; the rotation matrix R = Ry Rx Rz has R[2][1] (row 1, column 2 in math terms)
  // equal to -sin(x).
  q = glm::normalize(q);
  const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  const float sx = -m[2][1];
  float x, y, z;
  // Near x = 90 or -90 the cells that the other branch reads for y and z all shrink with cos(x),
  // so atan2 would see only noise.
  if (std::abs(sx) > 0.9999995f) {
    x = std::copysign(90.0f, sx);
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]) * kRadToDeg;
    z = 0;
  } else {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f)) * kRadToDeg;
    y = std::atan2(m[2][0], m[2][2]) * kRadToDeg;
    z = std::atan2(m[0][1], m[1][1]) * kRadToDeg;
  }
  return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

Quat LookRotation(Vec3 direction, Vec3 up) {
  const Vec3 f = Normalize(direction);
  if (f == Vec3(0)) return Identity();
  Vec3 r = glm::cross(up, f);
  // A zero up also gives a zero cross product and lands here.
  if (glm::length(r) < 1e-6f) {
    // Up parallel to the direction: pick any perpendicular right.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
    r = glm::cross(f, r);  // a vector perpendicular to f
    r = glm::normalize(glm::cross(r, f));
  } else {
    r = glm::normalize(r);
  }
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  // The columns are where the x, y and z axes end up. Taking u as f cross r makes them a rotation
  // without mirroring, which quat_cast needs.
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = Normalize(from), b = Normalize(to);
  if (a == Vec3(0) || b == Vec3(0)) return Identity();
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return Identity();
  if (d < -0.999999f) {
    // Opposite directions have no unique axis, so any perpendicular serves for the half turn: x
    // cross a, or y cross a when a lies along x.
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const Vec3 axis = glm::normalize(glm::cross(a, b));
  return glm::angleAxis(std::acos(std::clamp(d, -1.0f, 1.0f)), axis);
}

float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value. The cap keeps rounding from handing
  // acos a value above 1.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turns the degree limit into a slerp fraction: 30 out of 90 degrees gives t = 1/3.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // Negating b keeps its rotation but makes the blend follow the shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - t) + b * t);
}

Quat Inverse(Quat q) { return glm::inverse(q); }

Vec3 Normalize(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}
float Magnitude(Vec3 v) { return glm::length(v); }
float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }
float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }

float Angle(Vec3 a, Vec3 b) {
  const float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float unsignedAngle = Angle(from, to);
  const float s = glm::dot(axis, glm::cross(from, to));
  return s < 0 ? -unsignedAngle : unsignedAngle;
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
  const float sq = glm::dot(n, n);
  if (sq < kEpsilon) return v;
  // Dividing by the squared length lets n have any length: v = (3, 4, 0) and n = (0, 2, 0) remove
  // (0, 4, 0) and leave (3, 0, 0).
  return v - n * glm::dot(v, n) / sq;
}

Vec3 Project(Vec3 v, Vec3 n) {
  const float sq = glm::dot(n, n);
  if (sq < kEpsilon) return Vec3(0);
  return n * glm::dot(v, n) / sq;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  const float sq = glm::dot(v, v);
  // A huge maxLength, such as SmoothDamp's default speed produces, squares to infinity and so
  // clamps nothing.
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta) {
  const float curLen = glm::length(current), tgtLen = glm::length(target);
  if (curLen < 1e-6f || tgtLen < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  const Vec3 a = current / curLen, b = target / tgtLen;
  const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
  // Length and direction advance separately, each under its own limit.
  const float len = MoveTowards(curLen, tgtLen, maxMagnitudeDelta);
  if (angle < 1e-6f) return b * len;
  const float t = std::min(1.0f, maxRadians / angle);
  Vec3 axis = glm::cross(a, b);
  // Opposite vectors leave no axis, so one is made perpendicular to a.
  if (glm::length(axis) < 1e-6f) axis = glm::cross(std::abs(a.x) < 0.9f ? kRight : kUp, a);
  const Quat q = glm::angleAxis(angle * t, glm::normalize(axis));
  return (q * a) * len;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x), the spring's decay over this step. With smoothTime 0.5 and deltaTime
  // 0.1, omega is 4, x is 0.4 and e is about 0.67.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const Vec3 original = target;
  // Shortening the distance the spring sees bounds its speed. The target moves to match, while
  // original keeps the real goal for the overshoot test.
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  target = current - change;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  Vec3 out = target + (change + temp) * e;
  // A positive product means out has passed the real goal, so the step ends there with zero
  // velocity.
  if (glm::dot(original - current, out - original) > 0) {
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : Vec3(0);
  }
  return out;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// floor also rounds negatives down, so Repeat(-30, 360) gives 330. The clamp absorbs rounding at
// the ends; length must not be 0.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // With length 2, t = 3 folds back to 2 - |3 - 2| = 1.
  return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // A goal within reach is returned as given. Otherwise the step runs towards current + delta,
  // unwrapped: 350 to 10 by 5 gives 355.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // For a rising move this holds once out is above the goal, for a falling one once it is at or
  // below it.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
  // Uses the equivalent angle nearest to current, so 350 to 10 is smoothed as 350 to 370.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

bool Approximately(float a, float b) {
  // The fixed floor matters near zero, where the relative tolerance shrinks away.
  return std::abs(b - a) <
         std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
}

// The value must fit in an int, since casting one outside that range is undefined.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

Color LerpColor(Color a, Color b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine::math
