#include "game/minigames/Trajectory.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"

namespace {

/// The radius of a ball's sphere in world metres (0.5, a unit sphere's, without one).
float WorldRadius(const engine::GameObject* ball) {
  const auto* sphere = ball ? ball->GetComponent<engine::SphereCollider>() : nullptr;
  if (!sphere) return 0.5f;
  const engine::Vec3 scale = ball->GetTransform()->GetLossyScale();
  // The largest axis decides, whatever its sign: radius 0.5 under a scale of (1, -2, 1) gives 1.
  return sphere->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
}

}  // namespace

void Trajectory::OnEnable() {
  sceneMainPhysics = engine::Physics::GetPhysicsScene(*GetGameObject()->GetScene());
  // Kept so that OnDisable can put back the setting found here instead of assuming it was on.
  m_autoSimulationBefore = engine::Physics::GetAutoSimulation();
  engine::Physics::SetAutoSimulation(false);
  m_tookStepping = true;
}

void Trajectory::OnDisable() {
  if (!m_tookStepping) return;
  engine::Physics::SetAutoSimulation(m_autoSimulationBefore);
  m_tookStepping = false;
}

void Trajectory::Start() {
  if (MakePredictionWorld()) MakeGhost();
}

void Trajectory::OnDestroy() {
  // Only the ghost goes; the scene stays behind, and MakePredictionWorld finds it by name next
  // time.
  if (engine::Rigidbody* ghost = m_ghost.Get()) engine::Destroy(ghost->GetGameObject());
}

bool Trajectory::MakePredictionWorld() {
  // A preview that went before may have left its world behind; an empty world is as good as new.
  engine::Scene* scene = engine::SceneManager::GetSceneByName(kPredictionScene);
  if (!scene) scene = engine::SceneManager::CreateScene(kPredictionScene, true);
  if (!scene || scene->PhysicsWorld() == 0) {
    engine::Log::Error("Trajectory '" + GetName() + "': no physics world of its own for the preview (a scene '" +
                       kPredictionScene + "' without one is in the way)");
    return false;
  }
  scenePrediction = scene->Handle();
  scenePredictionPhysics = engine::Physics::GetPhysicsScene(*scene);
  return true;
}

// A thrower decides alone: its ball is the model even when that is null, and this component's own
// Ball counts only without a thrower.
const engine::GameObject* Trajectory::GhostModel() const {
  if (const BasketBall* thrower = Thrower.Get()) return thrower->Ball.Get();
  return Ball.Get();
}

void Trajectory::MakeGhost() {
  engine::Scene* scene = engine::SceneManager::GetSceneByName(kPredictionScene);
  if (!scene) return;
  // Only what moves the ball is copied: its mass and drag (the world holds nothing to collide with).
  const engine::GameObject* model = GhostModel();
  engine::GameObject* ghost = engine::GameObject::Create("TrajectoryGhost");
  engine::SceneManager::MoveGameObjectToScene(ghost, scene);
  // No scale is set on the ghost, so the model's scale is already worked into the radius.
  ghost->AddComponent<engine::SphereCollider>()->radius = WorldRadius(model);
  auto* body = ghost->AddComponent<engine::Rigidbody>();
  if (const auto* real = model ? model->GetComponent<engine::Rigidbody>() : nullptr) {
    body->mass = real->mass;
    body->drag = real->drag;
    body->angularDrag = real->angularDrag;
  }
  m_ghost = body;
}

// Throws the ghost afresh and returns its position after each fixed step, without the starting
// point. With a 0.02 s step, 50 steps look 1 s ahead. The list is empty without a ghost or a valid
// world, and shorter than asked if a step fails.
std::vector<engine::Vec3> Trajectory::Predict(engine::Vec3 from, engine::Vec3 impulse, int steps) {
  std::vector<engine::Vec3> points;
  if (!m_ghost.Get() && scenePredictionPhysics.IsValid()) MakeGhost();
  engine::Rigidbody* ghost = m_ghost.Get();
  if (!ghost || !scenePredictionPhysics.IsValid()) return points;
  ghost->SetPosition(from);
  ghost->SetRotation(engine::math::Identity());
  // The same body serves every prediction, so speed left from the last run would add to the new
  // impulse if it were not cleared.
  ghost->SetVelocity(engine::Vec3{0});
  ghost->SetAngularVelocity(engine::Vec3{0});
  ghost->AddForce(impulse, engine::ForceMode::Impulse);
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size; the loop then runs no steps.
  points.reserve(static_cast<std::size_t>(std::max(steps, 0)));
  const float step = engine::Time::FixedDeltaTime();
  for (int i = 0; i < steps; ++i) {
    if (!scenePredictionPhysics.Simulate(step)) break;
    points.push_back(ghost->GetPosition());
  }
  return points;
}

void Trajectory::FixedUpdate() {
  if (sceneMainPhysics.IsValid()) sceneMainPhysics.Simulate(engine::Time::FixedDeltaTime());
}

void Trajectory::LateUpdate() {
  // After the routines and the animation pass: the meter and the release point as this frame left them.
  const BasketBall* thrower = Thrower.Get();
  const engine::Vec3 from = thrower ? thrower->ReleasePoint() : GetTransform()->GetPosition();
  const engine::Vec3 impulse = thrower ? BasketBall::ThrowImpulse(thrower->Power()) : applyForce;
  std::vector<engine::Vec3> ahead = Predict(from, impulse, PredictionSteps);
  m_points.clear();
  // Predict's first point is already one step ahead, so the release point is put in front to start
  // the line there: 30 steps give up to 31 points.
  m_points.push_back(from);
  m_points.insert(m_points.end(), ahead.begin(), ahead.end());
  if (engine::LineRenderer* line = Line.Get()) line->SetPositions(m_points);
}

void Trajectory::Register(engine::reflect::Registry& r) {
  r.Component<Trajectory>("Trajectory")
      .Field("applyForce", &Trajectory::applyForce)
      .Field("Thrower", &Trajectory::Thrower)
      .Field("Ball", &Trajectory::Ball)
      .Field("Line", &Trajectory::Line)
      .Field("PredictionSteps", &Trajectory::PredictionSteps);
}
