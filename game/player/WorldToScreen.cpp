/*
 * Projects a followed object's world position to the screen every frame and moves its own
 * transform there.
 */
#include "game/player/WorldToScreen.h"

#include "engine/camera/Camera.h"
#include "engine/reflect/Registry.h"

void WorldToScreen::Update() {
  const engine::Transform* target = ObjectToFollow.Get();
  const engine::Camera* camera = engine::Camera::Main();
  // Both are looked up anew each frame, so following resumes once a missing target or camera
  // appears.
  if (!target || !camera) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint(target->GetPosition());
  GetTransform()->SetPosition({screen.x, screen.y, 0});
}

void WorldToScreen::Register(engine::reflect::Registry& r) {
  r.Component<WorldToScreen>("WorldToScreen").Field("ObjectToFollow", &WorldToScreen::ObjectToFollow);
}
