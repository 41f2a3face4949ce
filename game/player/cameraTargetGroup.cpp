/*
 * Links the player's look-at point to a camera target group once, in Start, so a point that
 * changes later is not picked up.
 */
#include "game/player/cameraTargetGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/GameManager.h"

void cameraTargetGroup::Start() {
  Tavik::GameManager* gm = Tavik::GameManager::Instance();
  // Without a game manager the point is null, and that null is still written to the group below.
  PlayerPoint = gm ? gm->PlayerLookAtTarget.Get() : nullptr;
  TragetGroup = GetGameObject()->GetComponent<engine::CameraTargetGroup>();
  engine::CameraTargetGroup* group = TragetGroup.Get();
  // The group's member list comes from scene data: one that is too short is reported, not written past.
  if (!group || group->targets.size() < 2) {
    engine::Log::Error("cameraTargetGroup '" + GetName() + "': " +
                       (group ? std::string("the target group needs a second member for the player's point")
                              : std::string("no CameraTargetGroup on its object")));
    return;
  }
  // Index 1 is valid only because the check above returned for lists of fewer than two.
  group->targets[1].target = PlayerPoint;
}

void cameraTargetGroup::Register(engine::reflect::Registry& r) {
  r.Component<cameraTargetGroup>("cameraTargetGroup");
}
