#pragma once
// The services module's components (the guide line and its marker, the stock walker), registered in a
// fixed order; the ad network, the consent form and the rate-us popup are plain classes.

namespace engine {
namespace reflect {
class Registry;
}

void RegisterServiceTypes(reflect::Registry& registry);

}  // namespace engine
