#include "game/player/PointOfInterest.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"

engine::LookAtIK* PointOfInterest::FindSolver() {
  if (!Solver)
    if (Tavik::GameManager* gm = Tavik::GameManager::Instance())
      if (engine::GameObject* player = gm->PlayerObject()) Solver = player->GetComponent<engine::LookAtIK>();
  return Solver.Get();
}

void PointOfInterest::Look() {
  engine::LookAtIK* solver = FindSolver();
  if (!solver) return;
  engine::Transform* point = Point ? Point.Get() : GetTransform();
  // Looked at twice in a row (a second entry): keep the target from before the first to give back.
  if (!m_looking) m_previous = solver->solver.target;
  solver->solver.target = point;
  m_looking = true;
}

void PointOfInterest::LookAway() {
  engine::LookAtIK* solver = FindSolver();
  if (!solver || !m_looking) return;
  engine::Transform* point = Point ? Point.Get() : GetTransform();
  // Another point may have taken the solver since; leave that one alone.
  if (solver->solver.target.Get() == point) solver->solver.target = m_previous;
  m_looking = false;
}

void PointOfInterest::Register(engine::reflect::Registry& r) {
  r.Component<PointOfInterest>("PointOfInterest")
      .Field("Solver", &PointOfInterest::Solver)
      .Field("Point", &PointOfInterest::Point)
      .Method("Look", &PointOfInterest::Look)
      .Method("LookAway", &PointOfInterest::LookAway);
}
