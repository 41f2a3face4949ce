/*
 * Picks a new picture whenever the object is enabled and puts it on the Image of the same object.
 * Without an Image or a list it logs and changes nothing.
 */
#include "game/frontend/RandomBG.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Image.h"

void RandomBG::OnEnable() {
  auto* image = GetGameObject()->GetComponent<engine::Image>();
  if (!image) {
    engine::Log::Error("RandomBG '" + GetName() + "': the object has no Image to show a loading picture on");
    return;
  }
  // An empty list keeps the picture the scene gave the image rather than drawing from nothing.
  if (LoadingBgs.empty()) {
    engine::Log::Warning("RandomBG '" + GetName() + "': LoadingBgs is empty; the picture stays as it is");
    return;
  }
  // The indexing relies on Range leaving out its upper bound: three pictures give 0, 1 or 2.
  image->sprite = LoadingBgs[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(LoadingBgs.size())))];
}

void RandomBG::Register(engine::reflect::Registry& r) {
  r.Component<RandomBG>("RandomBG").Field("LoadingBgs", &RandomBG::LoadingBgs);
}
