#pragma once
// Finds what a tap on the screen lands on in the world: the ray from the main camera through the point,
// against the physics colliders (every layer but "Ignore Raycast", triggers as the physics settings
// say). The app installs it as the event system's world picker in every run, windowed or headless.

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// The object of the nearest collider under `screenPoint` (pixels), or nullptr (no main camera, no
/// physics, nothing hit).
GameObject* PickWorldObject(Vec2 screenPoint);

}  // namespace engine
