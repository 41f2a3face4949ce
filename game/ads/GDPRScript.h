#pragma once
// Obtains the player's consent for personalised ads through the ad network's consent component, on its
// own: the ad loading does not wait for it. The form is shown only while the consent status is required;
// after each dismissal a fresh form is loaded, and shown again only if consent is still required.

#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/services/AdData.h"
#include "engine/services/ConsentForm.h"

namespace engine::reflect {
class Registry;
}

class GDPRScript final : public engine::Behaviour {
 public:
  /// The last consent form loaded.
  std::shared_ptr<engine::ConsentForm> _consentForm;

  void LoadConsentForm();

  void Start() override;

  static void Register(engine::reflect::Registry& r);

 private:
  void OnConsentInfoUpdated(const std::optional<engine::AdError>& error);
  void OnLoadConsentForm(std::shared_ptr<engine::ConsentForm> consentForm, const std::optional<engine::AdError>& error);
  void OnShowForm(const std::optional<engine::AdError>& error);
};
