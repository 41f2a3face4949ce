#pragma once
// The main menu: turns the menu music back on, records the first visit ("NewGame"), sets the volume and
// the chosen character, opens the store and privacy pages through the ad service or by address, and
// loads further scenes (the level selection among them) behind its loading screen.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

namespace engine::reflect {
class Registry;
}

class MainMenu final : public engine::Behaviour {
 public:
  std::string RateUsLink;
  std::string MoreGamesLink;
  std::string PrivacyPolicyLink;  ///< kept for the scene's data; no behaviour reads it
  engine::Ref<engine::Image> LoadingSlider;
  engine::Ref<engine::RichText> LoadingText;  ///< kept for the scene's data; nothing writes it
  engine::Ref<engine::GameObject> Loading;
  std::shared_ptr<engine::AsyncOperation> operation;
  engine::AssetRef<engine::AudioClip> ButtonSound;
  engine::Ref<engine::GameObject> Inhouse;  ///< kept for the scene's data; no behaviour reads it

  void SceneLoad(std::string scene);
  /// Global listener volume, 0 silent to 1 full.
  void Sound(float value);
  /// Stored "Character"; readers bound it by their own lists.
  void SelectCharacter(int index);
  void PressButton();
  void Rate_Us();
  void MoreGames();
  void Privacy_Policy();
  void RateUsWithLink();
  void MoreGamesWithLink();
  void Open_PrivacyPolicy();
  void GoogleAnalytic(std::string Msg);
  void ShowAdds();
  void DeviceChecker();
  void PrivacyPolicyWithLink();

  void Start() override;

  static void Register(engine::reflect::Registry& r);
};
