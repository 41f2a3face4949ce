#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the tween module's enums, records and components, in a fixed order, and binds the interface
/// tween kinds to the interface toolkit when it is built.
void RegisterTweenTypes(reflect::Registry& registry);

}  // namespace engine
