#pragma once
// The consent component's information about this user: whether consent for personalised ads is
// required and whether it has been given. Static calls on the current network; the status stays Unknown
// until an update has completed.
//
// An update decides the status: with the debug geography EEA and this device among the test devices,
// consent is required (as it is in the European Economic Area); with NotEEA and this device listed it is
// not; otherwise the settings' "consent.required" says. A decision made on a form in this run is kept.

#include <functional>
#include <optional>

#include "engine/services/AdData.h"

namespace engine {

class ConsentInformation {
 public:
  /// `done` gets an error (settings' "consent.updateError") or none, at the start of a later frame.
  static void Update(const ConsentRequestParameters& parameters, std::function<void(const std::optional<AdError>&)> done);
  /// Whether a consent form can be loaded (after an update).
  static bool IsConsentFormAvailable();
  static ConsentStatus GetConsentStatus();
};

}  // namespace engine
