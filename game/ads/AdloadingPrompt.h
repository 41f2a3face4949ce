#pragma once
// Holds the prompt that tells the player an ad is loading, shown by Ads while an interstitial is being
// prepared. The prompt can be shown only once a prompt component has started.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::reflect {
class Registry;
}

class AdloadingPrompt final : public engine::Behaviour {
 public:
  /// The prompt component that started last; empty before and once it is destroyed.
  static inline engine::Ref<AdloadingPrompt> Instance;
  engine::Ref<engine::GameObject> Loading;

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
