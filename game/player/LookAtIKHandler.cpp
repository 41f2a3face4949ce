/*
 * Each tick decides whether the head may look, then moves the weight w towards 1 or 0 and passes
 * it to the solver. Start finds the solver on this object and takes the body from the player when
 * there is one. The camera test runs first and the speed test second, so movement overrides the
 * camera's answer.
 */
#include "game/player/LookAtIKHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"

namespace Tavik {

namespace {
constexpr float kStillSpeed = 1;  ///< metres per second; faster is moving
constexpr float kFadeRate = 2;    ///< weight per second
}  // namespace

void LookAtIKHandler::OnEnable() { AddUpdate(); }

void LookAtIKHandler::OnDisable() { RemoveUpdate(); }

void LookAtIKHandler::Start() {
  LIK = GetGameObject()->GetComponent<engine::LookAtIK>();
  if (GameManager* gm = GameManager::Instance())
    if (engine::GameObject* player = gm->PlayerObject()) m_RigidBody = player->GetComponent<engine::Rigidbody>();
}

void LookAtIKHandler::TickUpdate() { Handler(); }

void LookAtIKHandler::Handler() {
  engine::Transform* self = GetTransform();
  if (engine::Camera* cam = camera.Get()) {
    const engine::Vec3 d = engine::math::Normalize(cam->GetTransform()->GetPosition() - self->GetPosition());
    // The default 150 degree cone gives a threshold of 75: a camera 80 degrees off the character's
    // forward turns looking on, one at 60 turns it off. Without a camera, look keeps its previous
    // value.
    look = engine::math::Angle(d, self->Forward()) >= viewAngle * 0.5f;
  }
  float target = look ? 1.0f : 0.0f;
  if (engine::Rigidbody* body = m_RigidBody.Get(); body && engine::math::Magnitude(body->GetVelocity()) > kStillSpeed) {
    look = false;
    target = 0;
  }
  // Stepping by time avoids a snap of the head; a 1/60 s frame changes the weight by about 0.033.
  w = engine::math::MoveTowards(w, target, kFadeRate * engine::Time::DeltaTime());
  if (engine::LookAtIK* solver = LIK.Get()) solver->solver.SetIKPositionWeight(w);
}

void LookAtIKHandler::Register(engine::reflect::Registry& r) {
  r.Component<LookAtIKHandler>("Tavik::LookAtIKHandler")
      .Field("camera", &LookAtIKHandler::camera)
      .Field("viewAngle", &LookAtIKHandler::viewAngle)
      .Field("LIK", &LookAtIKHandler::LIK)
      .Field("m_RigidBody", &LookAtIKHandler::m_RigidBody)
      .Field("look", &LookAtIKHandler::look)
      .Field("w", &LookAtIKHandler::w);
}

}  // namespace Tavik
