#pragma once
// The gameplay scene's camera rig: holds the brain on the rendering camera, the orbiting free-look
// camera and the impulse source of the view shake. Every frame (through the frame's tick list) it feeds
// the player's camera-turn input ("Mouse X", "Mouse Y") into the free-look camera while the player has
// control, and zero while not; it offers shaking the view, turning it to a heading and changing the
// brain's timing and default blend.

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBlendDefinition.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraUpdateMethod.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/frame/IUpdateOptimizer.h"

namespace engine::reflect {
class Registry;
}

namespace Tavik {

class ControllerInputManager;
class GameManager;

class CameraManager final : public engine::Behaviour, public IUpdateOptimizer {
 public:
  /// The scene's camera manager; searches the loaded scenes when none is stored.
  static CameraManager* Instance();

  bool InitFromGameManager = true;
  engine::Ref<engine::CameraBrain> CameraBrain;
  engine::Ref<engine::FreeLookCamera> MainCamera;
  engine::Ref<engine::ImpulseSource> DefaultCameraShaker;
  engine::Ref<engine::Camera> camera;
  engine::Ref<GameManager> gameManager;
  engine::Ref<ControllerInputManager> Controller;

  void Awake() override;
  void Start() override;
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  void TickUpdate() override { CameraInputCheck(); }

  void Init();
  /// One impulse of the shaker's configured shape.
  void Shake();
  /// Faces the orbit to heading `X` degrees; later input turns on from there.
  void CameraRotateTo(float X);
  void ChangeCameraUpdateMode(engine::CameraUpdateMethod m_UpdateMethod);
  /// The brain's default blend becomes `Blend` (style, duration and curve).
  void BlendModeChange(engine::CameraBlendDefinition Blend);

  static void Register(engine::reflect::Registry& r);

 private:
  void CameraInputCheck();
  /// ChangeCameraUpdateMode for event lists, which pass the timing's number (0, 1 or 2).
  void ChangeCameraUpdateModeNumber(int mode);
};

}  // namespace Tavik
