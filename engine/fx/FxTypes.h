#pragma once

namespace engine {
namespace reflect {
class Registry;
}

/// Registers the effects module's enums, records and components and the "material" asset kind, in a
/// fixed order.
void RegisterFxTypes(reflect::Registry& registry);

}  // namespace engine
