#pragma once
// The one place that knows every module: type registration lists, called in a fixed order, and the
// frame's subsystems, added in the order their hooks must run.

namespace engine {
class Runtime;
namespace reflect {
class Registry;
}
}  // namespace engine

namespace oak {

/// Registers the engine's and the game's types (safe to call more than once).
void RegisterAllTypes(engine::reflect::Registry& registry);

/// Adds the subsystems of a game run (input, interface, physics, ..., assets, scenes) to `runtime`.
/// A driver that feeds input (autoplay) must be added before this.
void InstallSubsystems(engine::Runtime& runtime);

}  // namespace oak
