#pragma once
// The orbiting third-person camera: it circles its follow target on three horizontal rings (orbits) of
// given height and radius, looking at its look-at target (the follow target when there is none). The
// horizontal axis is the heading in degrees the camera looks along (0 looks along the world's forward, 90
// along its right), wrapped to -180..180; the vertical axis, 0..1, moves it from the bottom orbit (0)
// through the middle one (0.5) to the top one (1).

#include "engine/camera/CameraAxis.h"
#include "engine/camera/VirtualCameraBase.h"

namespace engine {

struct CameraOrbit {
  float height = 0;  ///< metres above the follow target
  float radius = 0;  ///< metres from it, horizontally

  static void Register(reflect::Registry& r);
};

class FreeLookCamera final : public VirtualCameraBase {
 public:
  FreeLookCamera();

  CameraAxis xAxis;  ///< heading, degrees
  CameraAxis yAxis;  ///< 0 bottom orbit .. 1 top orbit
  CameraOrbit topRig{4.5f, 1.75f};
  CameraOrbit middleRig{2.5f, 3};
  CameraOrbit bottomRig{0.4f, 1.3f};
  /// Metres added to the point looked at (world axes).
  Vec3 lookAtOffset{0};
  /// Seconds the orbit's centre takes to cover about 63 % of the way to the follow target; 0 rigid.
  float positionDamping = 0;

  /// The orbit height and radius at a vertical value (clamped to 0..1).
  CameraOrbit OrbitAt(float verticalValue) const;

  static void Register(reflect::Registry& r);

 protected:
  CameraState ComputeState(float dt, bool snap) override;

 private:
  Vec3 m_center{0};  ///< the damped follow point
  bool m_hasCenter = false;
};

}  // namespace engine
