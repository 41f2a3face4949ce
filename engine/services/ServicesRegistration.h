#pragma once
// The services module's components, registered in a fixed order (the ad network, the consent form and
// the rate-us popup are plain classes and need no registration).

namespace engine {
namespace reflect {
class Registry;
}

void RegisterServicesTypes(reflect::Registry& registry);

}  // namespace engine
