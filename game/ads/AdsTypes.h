#pragma once
// The ad facade, the network adapter with its consent flow, and the banner components of screens.

namespace engine::reflect {
class Registry;
}

namespace game {
void RegisterAdsTypes(engine::reflect::Registry& registry);
}  // namespace game
