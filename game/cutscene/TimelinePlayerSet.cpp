/*
 * Picks one target by the stored character index and writes it to the camera once, at Start, so a
 * character chosen later is not picked up.
 */
#include "game/cutscene/TimelinePlayerSet.h"

#include <string>

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

void TimelinePlayerSet::Start() {
  const int character = engine::Prefs::GetInt("Character");
  engine::VirtualCameraBase* camera = Camera.Get();
  if (!camera) return;
  // A character the list has no target for keeps the camera's own targets.
  if (character < 0 || character >= static_cast<int>(Targets.size())) {
    // With three targets the indices 0 to 2 are accepted; 3 or -1 ends here.
    engine::Log::Warning("TimelinePlayerSet '" + GetGameObject()->GetName() + "' has no target for character " +
                         std::to_string(character));
    return;
  }
  // An empty entry within the list gives null, which replaces the camera's target for each flag
  // that is on.
  engine::Transform* target = Targets[static_cast<std::size_t>(character)].Get();
  if (LookAt) camera->lookAt = target;
  if (Follow) camera->follow = target;
}

void TimelinePlayerSet::Register(engine::reflect::Registry& r) {
  r.Component<TimelinePlayerSet>("TimelinePlayerSet")
      .Field("Camera", &TimelinePlayerSet::Camera)
      .Field("Targets", &TimelinePlayerSet::Targets)
      .Field("LookAt", &TimelinePlayerSet::LookAt)
      .Field("Follow", &TimelinePlayerSet::Follow);
}
