/*
 * Start records the world pose once; Update then writes the stored rotation back every frame,
 * overriding whatever turn a parent has added since.
 */
#include "game/player/CharcterCartRotation.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"

void CharcterCartRotation::Start() {
  pos = GetTransform()->GetPosition();
  Rot = GetTransform()->GetRotation();
}

void CharcterCartRotation::Update() { GetTransform()->SetRotation(Rot); }

void CharcterCartRotation::Register(engine::reflect::Registry& r) {
  r.Component<CharcterCartRotation>("CharcterCartRotation")
      .Field("pos", &CharcterCartRotation::pos)
      .Field("Rot", &CharcterCartRotation::Rot);
}
