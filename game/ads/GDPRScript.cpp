/*
 * Runs the consent flow as a chain of callbacks: Start requests the consent information, an
 * available form is loaded, and it is shown if consent is required. When the form is done without
 * an error the next one is loaded, which repeats the step while consent is still required. An
 * error at any stage is logged and ends the chain.
 */
#include "game/ads/GDPRScript.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/ConsentInformation.h"

namespace {

// The consent component answers at a later frame; by then this component may be gone with its scene.
template <class Fn>
auto OnScript(engine::Ref<GDPRScript> self, Fn fn) {
  // The arguments reach fn as lvalues, so a callback that takes the form by value moves from its
  // own copy and leaves the caller's pointer intact.
  return [self, fn](auto&&... args) {
    if (GDPRScript* script = self.Get()) fn(*script, args...);
  };
}

}  // namespace

void GDPRScript::Start() {
  engine::ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  parameters.consentDebugSettings.debugGeography = engine::DebugGeography::EEA;
  parameters.consentDebugSettings.testDeviceHashedIds = {engine::AdNetwork::Current().Settings().consentTestDevice};
  engine::ConsentInformation::Update(
      parameters, OnScript(engine::Ref<GDPRScript>(this),
                           [](GDPRScript& s, const std::optional<engine::AdError>& e) { s.OnConsentInfoUpdated(e); }));
}

void GDPRScript::OnConsentInfoUpdated(const std::optional<engine::AdError>& error) {
  if (error) {
    engine::Log::Error(error->message);
    return;
  }
  // Without an available form the flow ends here, with nothing logged.
  if (engine::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
  engine::ConsentForm::Load(OnScript(engine::Ref<GDPRScript>(this), [](GDPRScript& s, auto form, const auto& error) {
    s.OnLoadConsentForm(std::move(form), error);
  }));
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<engine::ConsentForm> consentForm,
                                   const std::optional<engine::AdError>& error) {
  if (error) {
    engine::Log::Error(error->message);
    return;
  }
  // The member keeps the form alive after this callback returns; with a status other than Required
  // it is held without being shown.
  _consentForm = std::move(consentForm);
  if (_consentForm && engine::ConsentInformation::GetConsentStatus() == engine::ConsentStatus::Required)
    _consentForm->Show(OnScript(engine::Ref<GDPRScript>(this),
                                [](GDPRScript& s, const std::optional<engine::AdError>& e) { s.OnShowForm(e); }));
}

void GDPRScript::OnShowForm(const std::optional<engine::AdError>& error) {
  if (error) {
    engine::Log::Error(error->message);
    return;
  }
  LoadConsentForm();
}

void GDPRScript::Register(engine::reflect::Registry& r) {
  r.Component<GDPRScript>("GDPRScript").Method("LoadConsentForm", &GDPRScript::LoadConsentForm);
}
