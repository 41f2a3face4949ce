#pragma once
// Pieces that the front end's screens share: the loading routine behind a progress bar, the click sound
// and the way to the ad service.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/ui/Image.h"

class Ads;

namespace frontend {

/// Shows `loading`, starts an asynchronous load of `scene` that replaces the current scenes (stored in
/// `*operation`, which must outlive the routine: a member of the behaviour that runs it), and every frame
/// until it is done fills `bar` with progress / 0.9, clamped to 0..1. A load that fails leaves the
/// current scene running, so the loading screen is taken away again. Does not touch the time scale.
engine::Routine LoadBehindBar(std::string scene, engine::Ref<engine::GameObject> loading, engine::Ref<engine::Image> bar,
                              std::shared_ptr<engine::AsyncOperation>* operation);

/// Plays `clip` once on the AudioSource of `owner`'s object. Nothing when `clip` is empty; a warning
/// naming `owner` when the object has no AudioSource.
void PlayClick(const engine::Behaviour& owner, const engine::AssetRef<engine::AudioClip>& clip);

/// The ad service's running instance, or nullptr with an error saying that `caller` could not do `what`.
Ads* RunningAds(std::string_view caller, std::string_view what);

/// Shows or hides an optional object; an empty reference is skipped.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active);

}  // namespace frontend
