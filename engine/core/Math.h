#pragma once
// Vector and rotation types with the engine's conventions: x right, y up, z forward (left-handed frame);
// Euler angles in degrees applied z, then x, then y (q = qy * qx * qz); a positive turn about y takes
// forward towards right. GLM does the arithmetic underneath.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // w, x, y, z
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;
inline constexpr float kEpsilon = 1.17549435e-38f;

namespace math {

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};

/// The identity rotation.
inline Quat Identity() { return Quat(1, 0, 0, 0); }

/// Rotation of `degrees` about `axis` (normalised here; a zero axis gives the identity).
Quat AngleAxis(float degrees, Vec3 axis);
/// Euler angles in degrees: z about z, then x about x, then y about y.
Quat Euler(Vec3 degrees);
/// Euler angles in degrees, each in [0, 360).
Vec3 EulerAngles(Quat q);
/// Forward `direction` and an up as close to `up` as possible; a zero direction gives the identity.
Quat LookRotation(Vec3 direction, Vec3 up = kUp);
/// Shortest rotation taking direction `from` to `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
/// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
Quat Slerp(Quat a, Quat b, float t);           ///< t clamped to [0, 1]
Quat SlerpUnclamped(Quat a, Quat b, float t);
Quat Lerp(Quat a, Quat b, float t);            ///< normalised linear blend, t clamped to [0, 1]
Quat Inverse(Quat q);

/// Length-1e-5-or-less vectors normalise to zero.
Vec3 Normalize(Vec3 v);
float Magnitude(Vec3 v);
float SqrMagnitude(Vec3 v);
float Distance(Vec3 a, Vec3 b);
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
/// Angle in degrees between two vectors, 0 when either is zero.
float Angle(Vec3 a, Vec3 b);
/// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
Vec3 Lerp(Vec3 a, Vec3 b, float t);            ///< t clamped to [0, 1]
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
/// Rotates `current` towards `target` by at most the given angle (radians) and length change.
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta);
/// Critically damped spring towards `target`; `velocity` is carried between calls.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
float Lerp(float a, float b, float t);         ///< t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  ///< 0 when a == b
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Shortest difference between two angles in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = 1e30f);
/// Equal within max(1e-6 * max(|a|, |b|), 8 * float epsilon).
bool Approximately(float a, float b);
int RoundToInt(float v);   ///< halves to even, like banker's rounding
int FloorToInt(float v);
int CeilToInt(float v);
float Sign(float v);       ///< 1 for v >= 0, -1 otherwise

Color LerpColor(Color a, Color b, float t);

}  // namespace math
}  // namespace engine
