/*
 * Turns the menu's events into engine calls, with each handler registered by name. Settings go
 * straight to the stored preferences or the global listener, and scene loads go to the loading
 * routine shared by the front end. Store pages open either through the ad service, which has to be
 * running, or directly from an address held in a field. The only state kept between calls is the
 * current load in `operation`.
 */
#include "game/frontend/MainMenu.h"

#include "engine/app/Application.h"
#include "engine/app/Prefs.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/ads/Ads.h"
#include "game/frontend/MenuSupport.h"

void MainMenu::Start() {
  // The gameplay frame muted the menu music; coming back to the menu brings it back.
  engine::GameObject* music = engine::GameObject::FindWithTag("BGM");
  auto* source = music ? music->GetComponent<engine::AudioSource>() : nullptr;
  // A missing tagged object and an object without an AudioSource both end up as null here and give
  // the same error; the rest of Start still runs.
  if (source)
    source->mute = false;
  else
    engine::Log::Error("MainMenu '" + GetName() + "': no active object tagged \"BGM\" with an AudioSource (the menu "
                       "music stands in the boot scene)");
  // Only a stored 0 becomes 1. Any other value stays, so later visits write nothing.
  if (engine::Prefs::GetInt("NewGame") == 0) engine::Prefs::SetInt("NewGame", 1);
}

void MainMenu::SceneLoad(std::string scene) {
  // The routine writes its load through this pointer, so it has to be given the member and not a
  // local, which would be gone before the routine ends.
  StartCoroutine(frontend::LoadBehindBar(std::move(scene), Loading, LoadingSlider, &operation));
}

// The value is passed on unclamped. The volume is static, so it acts on the whole game and
// outlasts this menu.
void MainMenu::Sound(float value) { engine::AudioListener::volume = value; }

// The index is stored unchecked. Wardrobe reads the same key and falls back to character 0 when
// the index is out of range.
void MainMenu::SelectCharacter(int index) { engine::Prefs::SetInt("Character", index); }

void MainMenu::PressButton() { frontend::PlayClick(*this, ButtonSound); }

void MainMenu::Rate_Us() {
  // RunningAds has already logged the error when it returns null, so the button then does nothing
  // more. The next two handlers follow the same pattern.
  if (Ads* ads = frontend::RunningAds("MainMenu", "open the rating page")) ads->Show_Rating();
}

void MainMenu::MoreGames() {
  if (Ads* ads = frontend::RunningAds("MainMenu", "open the more-games page")) ads->More_Games();
}

void MainMenu::Privacy_Policy() {
  if (Ads* ads = frontend::RunningAds("MainMenu", "open the privacy policy")) ads->ShowPrivacyDocument();
}

// Needs no ad service, unlike Rate_Us: the address comes from the field.
void MainMenu::RateUsWithLink() { engine::Application::OpenURL(RateUsLink); }

void MainMenu::MoreGamesWithLink() { engine::Application::OpenURL(MoreGamesLink); }

void MainMenu::Open_PrivacyPolicy() {
  // The store flag changes nothing here, and the address asked for is empty: the opener refuses it.
  (void)engine::Prefs::GetInt("AmazonAds");
  engine::Application::OpenURL("");
}

void MainMenu::GoogleAnalytic(std::string Msg) { engine::Log::Info(Msg); }

void MainMenu::ShowAdds() {}
void MainMenu::DeviceChecker() {}
void MainMenu::PrivacyPolicyWithLink() {}

void MainMenu::Register(engine::reflect::Registry& r) {
  r.Component<MainMenu>("MainMenu")
      .Field("RateUsLink", &MainMenu::RateUsLink)
      .Field("MoreGamesLink", &MainMenu::MoreGamesLink)
      .Field("PrivacyPolicyLink", &MainMenu::PrivacyPolicyLink)
      .Field("LoadingSlider", &MainMenu::LoadingSlider)
      .Field("LoadingText", &MainMenu::LoadingText)
      .Field("Loading", &MainMenu::Loading)
      .Field("ButtonSound", &MainMenu::ButtonSound)
      .Field("Inhouse", &MainMenu::Inhouse)
      .Method("SceneLoad", &MainMenu::SceneLoad)
      .Method("Sound", &MainMenu::Sound)
      .Method("SelectCharacter", &MainMenu::SelectCharacter)
      .Method("PressButton", &MainMenu::PressButton)
      .Method("Rate_Us", &MainMenu::Rate_Us)
      .Method("MoreGames", &MainMenu::MoreGames)
      .Method("Privacy_Policy", &MainMenu::Privacy_Policy)
      .Method("RateUsWithLink", &MainMenu::RateUsWithLink)
      .Method("MoreGamesWithLink", &MainMenu::MoreGamesWithLink)
      .Method("Open_PrivacyPolicy", &MainMenu::Open_PrivacyPolicy)
      .Method("GoogleAnalytic", &MainMenu::GoogleAnalytic)
      .Method("ShowAdds", &MainMenu::ShowAdds)
      .Method("DeviceChecker", &MainMenu::DeviceChecker)
      .Method("PrivacyPolicyWithLink", &MainMenu::PrivacyPolicyWithLink);
}
