/*
 * Advances both axes, moves the orbit's centre towards the follow target, places the camera on the
 * ring for the vertical value and turns it to the aim point. Without a follow target the pose is
 * simply the camera's own transform, though the axes still advance.
 */
#include "engine/camera/FreeLookCamera.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/reflect/Registry.h"

namespace engine {

FreeLookCamera::FreeLookCamera() {
  xAxis.inputAxisName = "Mouse X";
  yAxis.inputAxisName = "Mouse Y";
  yAxis.maxSpeed = 2;
  yAxis.value = 0.5f;
}

CameraOrbit FreeLookCamera::OrbitAt(float verticalValue) const {
  const float v = math::Clamp01(verticalValue);
  const CameraOrbit& a = v < 0.5f ? bottomRig : middleRig;
  const CameraOrbit& b = v < 0.5f ? middleRig : topRig;
  // Each half of the range is stretched to 0..1. With the default rigs, 0.25 gives t = 0.5 between
  // bottom and middle: height 1.45, radius 2.15.
  const float t = v < 0.5f ? v * 2 : (v - 0.5f) * 2;
  return {math::Lerp(a.height, b.height, t), math::Lerp(a.radius, b.radius, t)};
}

CameraState FreeLookCamera::ComputeState(float dt, bool snap) {
  xAxis.Update(dt);
  yAxis.Update(dt);
  // Wrapped into [-180, 180): CameraRotateTo-style writes of any heading stay comparable.
  xAxis.value = math::Repeat(xAxis.value + 180, 360) - 180;
  yAxis.value = math::Clamp01(yAxis.value);

  CameraState s;
  s.fieldOfView = lens.fieldOfView;
  const Transform* target = follow.Get();
  if (!target) {
    s.position = GetTransform()->GetPosition();
    s.rotation = GetTransform()->GetRotation();
    return s;
  }
  const Vec3 wanted = target->GetPosition();
  // The first centre jumps to the target; damping from the initial zero vector would sweep the
  // camera in from the world origin.
  m_center = snap || !m_hasCenter ? wanted : math::Lerp(m_center, wanted, DampingFactor(positionDamping, dt));
  m_hasCenter = true;
  const CameraOrbit orbit = OrbitAt(yAxis.value);
  const Quat heading = math::AngleAxis(xAxis.value, math::kUp);
  // The camera stands behind the centre as seen along the heading: at heading 0 on the default
  // middle ring, 2.5 m up and 3 m back along z.
  s.position = m_center + Vec3(0, orbit.height, 0) + heading * Vec3(0, 0, -orbit.radius);
  const Transform* aim = lookAt.Get() ? lookAt.Get() : target;
  const Vec3 direction = aim->GetPosition() + lookAtOffset - s.position;
  // When the camera sits exactly on the aim point there is no direction to look along, so the
  // heading is used.
  s.rotation = math::Normalize(direction) == Vec3(0) ? heading : math::LookRotation(direction, math::kUp);
  return s;
}

void CameraOrbit::Register(reflect::Registry& r) {
  r.Record<CameraOrbit>("engine::CameraOrbit").Field("height", &CameraOrbit::height).Field("radius", &CameraOrbit::radius);
}

void FreeLookCamera::Register(reflect::Registry& r) {
  r.Component<FreeLookCamera>("engine::FreeLookCamera")
      .Base<VirtualCameraBase>()
      .Field("xAxis", &FreeLookCamera::xAxis)
      .Field("yAxis", &FreeLookCamera::yAxis)
      .Field("topRig", &FreeLookCamera::topRig)
      .Field("middleRig", &FreeLookCamera::middleRig)
      .Field("bottomRig", &FreeLookCamera::bottomRig)
      .Field("lookAtOffset", &FreeLookCamera::lookAtOffset)
      .Field("positionDamping", &FreeLookCamera::positionDamping);
}

}  // namespace engine
