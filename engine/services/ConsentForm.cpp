/*
 * Runs the consent flow against state held by the network. Update must succeed before a form can
 * be loaded; a shown form then sits in m_consentShown until AnswerConsentForm, called directly or
 * by AutoAnswerDialogs, dismisses it and records the decision. Outcomes are worked out when a call
 * is made, but callbacks go through the network's queue, so callers are not called back from
 * inside their own call.
 */
#include "engine/services/ConsentForm.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/ConsentInformation.h"

namespace engine {

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(const std::optional<AdError>&)> done) {
  AdNetwork& network = AdNetwork::Current();
  const AdNetworkSettings::Consent& settings = network.m_settings.consent;
  std::optional<AdError> error;
  if (!settings.updateError.empty())
    error = AdError{5, settings.updateError};
  else if (Application::GetInternetReachability() == InternetReachability::NotReachable)
    error = AdError{2, "Network error: the internet is not reachable."};

  const auto& testDevices = parameters.consentDebugSettings.testDeviceHashedIds;
  // An empty device id counts as no test device, even if the list holds an empty entry. Without a
  // match the debug geography has no effect.
  const bool testDevice = !settings.deviceHashedId.empty() &&
                          std::find(testDevices.begin(), testDevices.end(), settings.deviceHashedId) != testDevices.end();
  bool required = settings.required;
  if (testDevice && parameters.consentDebugSettings.debugGeography == DebugGeography::EEA) required = true;
  if (testDevice && parameters.consentDebugSettings.debugGeography == DebugGeography::NotEEA) required = false;

  // The need for consent is fixed at the call, but the decision is read on delivery, so a form
  // answered in between still ends as Obtained. After an error both the status and the updated
  // flag keep their earlier values.
  network.Queue(settings.loadDelay, [&network, error = std::move(error), required, done = std::move(done)] {
    if (!error) {
      network.m_consentUpdated = true;
      network.m_consentStatus = network.m_consentDecided ? ConsentStatus::Obtained
                                : required                ? ConsentStatus::Required
                                                          : ConsentStatus::NotRequired;
    }
    if (done) done(error);
  });
}

bool ConsentInformation::IsConsentFormAvailable() {
  const AdNetwork* network = AdNetwork::Existing();
  return network && network->m_consentUpdated && network->m_settings.consent.formAvailable;
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  const AdNetwork* network = AdNetwork::Existing();
  return network ? network->m_consentStatus : ConsentStatus::Unknown;
}

void ConsentForm::Load(LoadCallback done) {
  AdNetwork& network = AdNetwork::Current();
  const AdNetworkSettings::Consent& settings = network.m_settings.consent;
  std::optional<AdError> error;
  if (!network.m_consentUpdated || !settings.formAvailable)
    error = AdError{5, "No consent form is available: update the consent information first."};
  else if (!settings.formError.empty())
    error = AdError{5, settings.formError};
  std::shared_ptr<ConsentForm> form;
  // The form is stamped with the network's serial, and Show silently does nothing if that network
  // is no longer the current one.
  if (!error) {
    form = std::shared_ptr<ConsentForm>(new ConsentForm());
    form->m_network = network.m_serial;
  }
  network.Queue(settings.loadDelay, [form = std::move(form), error = std::move(error), done = std::move(done)] {
    if (done) done(form, error);
  });
}

void ConsentForm::Show(std::function<void(const std::optional<AdError>&)> onDismissed) {
  AdNetwork* network = AdNetwork::Existing();
  if (!network || network->m_serial != m_network) return;
  std::optional<AdError> problem;
  // A refused show does not set m_used, so a form turned away because another was on screen can be
  // shown later.
  if (m_used)
    problem = AdError{5, "This consent form has already been shown."};
  else if (network->m_consentShown)
    problem = AdError{5, "Another consent form is on screen."};
  if (problem) {
    network->Queue(0, [onDismissed = std::move(onDismissed), error = *problem] {
      if (onDismissed) onDismissed(error);
    });
    return;
  }
  m_used = true;
  // The network holds a shared_ptr to the form while it is up, so the caller may drop its own. The
  // start time is what the automatic answer counts from.
  network->m_consentShown = AdNetwork::ConsentShown{shared_from_this(), std::move(onDismissed), network->RealNow()};
  Log::Info("ad network: showing the consent form");
}

// ---- The network's side -------------------------------------------------------------------------------

bool AdNetwork::AnswerConsentForm(bool consent) {
  if (!m_consentShown) return false;
  Log::Info(consent ? "ad network: consent given" : "ad network: consent refused");
  DismissConsent();
  return true;
}

// Both answers end here with the same status: Obtained means that the player has decided, not that
// they agreed. Needs a form on screen, since m_consentShown is read unchecked.
void AdNetwork::DismissConsent() {
  // Moved out before the reset, which would otherwise destroy the callback that is still to be
  // queued.
  ConsentShown shown = std::move(*m_consentShown);
  m_consentShown.reset();
  m_consentDecided = true;
  m_consentStatus = ConsentStatus::Obtained;
  Queue(0, [onDismissed = std::move(shown.onDismissed)] {
    if (onDismissed) onDismissed(std::nullopt);
  });
}

void AdNetwork::AutoAnswerDialogs() {
  // The slack is added to the clock so that a frame landing a hair before the due time still
  // counts. An answer time of zero or less turns the automatic answer off.
  const double now = RealNow() + kTimeSlackSeconds;
  const double consentAfter = m_settings.consent.answerAfterSeconds;
  if (m_consentShown && consentAfter > 0 && now - m_consentShown->since >= consentAfter) AnswerConsentForm(true);
  const double rateAfter = m_settings.rateUs.answerAfterSeconds;
  // Looks at the front dialog alone, so at most one is answered per call.
  if (!m_rateUsDialogs.empty() && rateAfter > 0 && now - m_rateUsDialogs.front().since >= rateAfter)
    AnswerRateUs(m_settings.rateUs.answer);
}

}  // namespace engine
