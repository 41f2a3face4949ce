#pragma once
// The trajectory preview: every frame a ghost ball is launched in a physics world of its own (the
// created scene "ScenePredicitonPhysics"), stepped ahead by hand with the game's fixed step, and the
// line is drawn through the positions it takes. The ghost shares the real ball's mass and drag and
// nothing else is in its world, so the line is the ball's free flight under gravity (it ignores the
// level's geometry) and matches the real throw step for step.
//
// With a Thrower it previews that thrower's next throw: from its release point, with the impulse of its
// meter as it stands. Without one it previews `applyForce` from this object, with a copy of Ball (or a
// plain sphere of mass 1).
//
// While it is on, the automatic physics stepping is off for the whole game and this component steps
// the main world (that of its own scene) in its fixed update; switched off or gone, it hands the
// stepping back.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/fx/LineRenderer.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "game/minigames/BasketBall.h"

namespace engine::reflect {
class Registry;
}

class Trajectory final : public engine::Behaviour {
 public:
  engine::Vec3 applyForce{0, 20, 15};  ///< impulse of the stand-alone preview (N·s, world axes)
  engine::Ref<BasketBall> Thrower;
  engine::Ref<engine::GameObject> Ball;  ///< the stand-alone preview's ball
  engine::Ref<engine::LineRenderer> Line;
  int PredictionSteps = 30;  ///< fixed steps predicted each frame

  int scenePrediction = 0;  ///< handle of "ScenePredicitonPhysics"
  engine::PhysicsScene scenePredictionPhysics;
  engine::PhysicsScene sceneMainPhysics;

  /// Launches the ghost from `from` with `impulse` and steps it `steps` times: the positions after each
  /// step (the start not included). Empty without a prediction world.
  std::vector<engine::Vec3> Predict(engine::Vec3 from, engine::Vec3 impulse, int steps);
  /// The points of the last preview, the start first.
  const std::vector<engine::Vec3>& Points() const { return m_points; }

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(engine::reflect::Registry& r);

  static constexpr const char* kPredictionScene = "ScenePredicitonPhysics";

 private:
  bool MakePredictionWorld();
  void MakeGhost();
  /// The ball whose body the ghost copies.
  const engine::GameObject* GhostModel() const;

  engine::Ref<engine::Rigidbody> m_ghost;
  std::vector<engine::Vec3> m_points;
  bool m_tookStepping = false;
  bool m_autoSimulationBefore = true;
};
