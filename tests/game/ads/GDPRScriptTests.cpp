// The consent flow: the form comes up only while consent is required, a fresh one is loaded after each
// dismissal, and failures are logged as errors.

#include "AdsTest.h"

#include "engine/services/ConsentInformation.h"
#include "game/ads/GDPRScript.h"

using namespace engine;
using adstest::AdsTest;

namespace {

// These tests follow the consent component from its start through the information update and the
// form load to the form being shown or held back. Each step takes simulated time, so the settings
// are changed first, then the component is created, and only after enough frames are the form
// handle, the network's state and the log examined.
class GDPRScriptTest : public AdsTest {
 protected:
  GDPRScript* MakeConsent() { return GameObject::Create("Consent")->AddComponent<GDPRScript>(); }
};

TEST_F(GDPRScriptTest, TheFormIsShownOnlyWhileConsentIsRequired) {
  const struct {
    const char* name;
    bool required;
    std::string device;  // this device's hashed id; the script's test device makes it "in the EEA"
    bool shown;
  } cases[] = {
      {"not required", false, "", false},
      {"required where it is", true, "", true},
      {"a test device in the debug EEA", false, AdNetworkSettings{}.consentTestDevice, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt.reset();
    rt = std::make_unique<Runtime>();
    network = &AdNetwork::Install(*rt, adstest::QuickSettings());
    // The update begins when the component starts, so the requirement and the device must be set
    // before it is made.
    network->Settings().consent.required = c.required;
    network->Settings().consent.deviceHashedId = c.device;
    GDPRScript* script = MakeConsent();
    Run(0.5);  // start, update (0.2 s), form load (0.2 s)
    // The form is loaded in all three cases. Whether consent is required decides only if it is
    // shown.
    EXPECT_TRUE(script->_consentForm);
    EXPECT_EQ(network->ConsentFormShown(), c.shown);
  }
}

TEST_F(GDPRScriptTest, AfterADismissalAFreshFormIsLoadedAndNotShownOnceConsentIsObtained) {
  network->Settings().consent.required = true;
  GDPRScript* script = MakeConsent();
  Run(0.5);
  ASSERT_TRUE(network->ConsentFormShown());
  // The handle is kept to prove later that the component holds a different form, not the dismissed
  // one.
  const auto first = script->_consentForm;
  EXPECT_TRUE(network->AnswerConsentForm(true));
  // A form loads in 0.2 s, so 0.4 s leaves room for the fresh one to arrive.
  Run(0.4);
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  ASSERT_TRUE(script->_consentForm);
  EXPECT_NE(script->_consentForm, first);
  EXPECT_FALSE(network->ConsentFormShown());
  EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(GDPRScriptTest, FailuresAreLoggedAsErrorsAndStopTheFlow) {
  network->Settings().consent.required = true;
  // The first failure strikes at the update, before a form is loaded.
  network->Settings().consent.updateError = "Consent information could not be updated.";
  MakeConsent();
  Run(0.5);
  EXPECT_TRUE(LoggedAs("Consent information could not be updated.", LogLevel::Error));
  EXPECT_FALSE(network->ConsentFormShown());

  // The second failure needs a fresh flow, so the runtime and network are rebuilt. The log capture
  // stays and spans both halves.
  rt.reset();
  rt = std::make_unique<Runtime>();
  network = &AdNetwork::Install(*rt, adstest::QuickSettings());
  network->Settings().consent.required = true;
  // Here the update succeeds and the load of the form fails.
  network->Settings().consent.formError = "The consent form could not be loaded.";
  MakeConsent();
  Run(0.5);
  EXPECT_TRUE(LoggedAs("The consent form could not be loaded.", LogLevel::Error));
  EXPECT_FALSE(network->ConsentFormShown());
}

TEST_F(GDPRScriptTest, WithNoFormAvailableNothingIsLoaded) {
  network->Settings().consent.required = true;
  network->Settings().consent.formAvailable = false;
  GDPRScript* script = MakeConsent();
  // Long enough for an update and a form load, so the empty handle means that no load took place.
  // A missing form is not logged as an error.
  Run(0.5);
  EXPECT_FALSE(script->_consentForm);
  EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

}  // namespace
