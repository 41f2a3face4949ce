// The consent component (statuses, updates, forms) and the native rate-us popup of the simulated network.

#include <gmock/gmock.h>

#include "AdNetworkTest.h"
#include "engine/services/ConsentForm.h"
#include "engine/services/ConsentInformation.h"
#include "engine/services/RateUsPopup.h"

using namespace engine;
using adtest::AdNetworkTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Used both as the network's own device id and in the request's list of test devices; a device
// counts as listed when the two are equal.
constexpr const char* kThisDevice = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

// Without listed the list stays empty, and the debug geography then has no effect on the resulting
// status.
ConsentRequestParameters Parameters(DebugGeography geography, bool listed) {
  ConsentRequestParameters p;
  p.consentDebugSettings.debugGeography = geography;
  if (listed) p.consentDebugSettings.testDeviceHashedIds = {kThisDevice};
  return p;
}

class ConsentTest : public AdNetworkTest {
 protected:
  ConsentTest() { network->Settings().consent.deviceHashedId = kThisDevice; }

  // Checks on the way that the callback doesn't run inside the call itself but within the next two
  // frames. The result is empty on success, so EXPECT_FALSE(Update(...)) in the tests means that
  // the update worked.
  std::optional<AdError> Update(const ConsentRequestParameters& p) {
    std::optional<AdError> got;
    bool called = false;
    ConsentInformation::Update(p, [&](const std::optional<AdError>& e) {
      called = true;
      got = e;
    });
    EXPECT_FALSE(called);
    Run(0.2);
    EXPECT_TRUE(called);
    return got;
  }
  // Returns null when loading fails. The error is copied out if the caller asks for it, and a
  // success overwrites an older error with an empty one.
  std::shared_ptr<ConsentForm> LoadForm(std::optional<AdError>* error = nullptr) {
    std::shared_ptr<ConsentForm> form;
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<AdError> e) {
      form = f;
      if (error) *error = e;
    });
    Run(0.2);
    return form;
  }
};

// For a listed device the debug geography overrides the required setting: EEA gives Required
// although required is false, and NotEEA gives NotRequired although it is true. Disabled or an
// unlisted device leaves the decision to required.
TEST_F(ConsentTest, TheStatusIsUnknownUntilAnUpdateDecidesIt) {
  const struct {
    bool required;
    DebugGeography geography;
    bool listed;
    ConsentStatus expected;
  } cases[] = {
      {false, DebugGeography::Disabled, true, ConsentStatus::NotRequired},
      {true, DebugGeography::Disabled, true, ConsentStatus::Required},
      {false, DebugGeography::EEA, true, ConsentStatus::Required},
      {false, DebugGeography::EEA, false, ConsentStatus::NotRequired},  // not a test device: the real place
      {true, DebugGeography::NotEEA, true, ConsentStatus::NotRequired},
  };
  for (const auto& c : cases) {
    // Each case needs a status of Unknown to start from, so the runtime is replaced. The old one
    // is destroyed before the new one is made, and the new network needs the device id again,
    // because the constructor set it on the old one.
    rt.reset();
    rt = std::make_unique<Runtime>();
    network = &AdNetwork::Install(*rt, adtest::QuickSettings());
    network->Settings().consent.deviceHashedId = kThisDevice;
    network->Settings().consent.required = c.required;
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable());
    EXPECT_FALSE(Update(Parameters(c.geography, c.listed)));
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.expected);
    EXPECT_TRUE(ConsentInformation::IsConsentFormAvailable());
  }
}

TEST_F(ConsentTest, FailuresComeBackAsErrors) {
  // Settings are changed on the installed network and take effect with the next request.
  network->Settings().consent.updateError = "Consent server unreachable.";
  auto error = Update(Parameters(DebugGeography::EEA, true));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Consent server unreachable.");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);

  std::optional<AdError> formError;
  // The failed update left the status undecided, so the form must be refused even though formError
  // is still empty.
  EXPECT_FALSE(LoadForm(&formError));  // no successful update yet
  EXPECT_TRUE(formError);

  // With the update error cleared the update succeeds, which leaves formError as the sole reason
  // for the next failure.
  network->Settings().consent.updateError.clear();
  network->Settings().consent.formError = "Form misconfigured.";
  EXPECT_FALSE(Update(Parameters(DebugGeography::EEA, true)));
  EXPECT_FALSE(LoadForm(&formError));
  ASSERT_TRUE(formError);
  EXPECT_EQ(formError->message, "Form misconfigured.");
}

TEST_F(ConsentTest, AnsweringAShownFormDismissesItAndObtainsConsent) {
  EXPECT_FALSE(Update(Parameters(DebugGeography::EEA, true)));
  auto form = LoadForm();
  ASSERT_TRUE(form);
  std::vector<std::string> dismissals;
  // Turns each callback into one text, so that the number of calls, their order and their errors
  // can be checked together.
  auto record = [&](const std::optional<AdError>& e) { dismissals.push_back(e ? e->message : "dismissed"); };
  form->Show(record);
  // A second passes without an answer, as QuickSettings sets the answer time to 0.
  Run(1);
  EXPECT_TRUE(network->ConsentFormShown());
  EXPECT_THAT(dismissals, IsEmpty());
  // The form disappears at once, while the dismissal is checked after a frame. Even the answer
  // false leaves the status at Obtained, so Obtained doesn't mean that the user agreed.
  EXPECT_TRUE(network->AnswerConsentForm(false));
  EXPECT_FALSE(network->ConsentFormShown());
  Frame();
  EXPECT_THAT(dismissals, ElementsAre("dismissed"));
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);

  form->Show(record);  // a form shows once
  Frame();
  EXPECT_THAT(dismissals, ElementsAre("dismissed", "This consent form has already been shown."));
  // The decision is kept by a later update.
  EXPECT_FALSE(Update(Parameters(DebugGeography::EEA, true)));
  // For a listed device in the EEA an update would otherwise give Required, as in the first test.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
}

// The time counts from Show: after 19 frames the form is still up, and two more take it to 2.1 s,
// past the 2 s limit. The margin of a frame on each side avoids a check right at the limit.
TEST_F(ConsentTest, AShownFormIsAnsweredByItselfAfterTheSetTime) {
  network->Settings().consent.answerAfterSeconds = 2;
  EXPECT_FALSE(Update(Parameters(DebugGeography::EEA, true)));
  auto form = LoadForm();
  bool dismissed = false;
  form->Show([&](const std::optional<AdError>& e) { dismissed = !e; });
  Run(1.9);
  EXPECT_FALSE(dismissed);
  Run(0.2);
  EXPECT_TRUE(dismissed);
}

class RateUsTest : public AdNetworkTest {
 protected:
  RateUsTest() {
    // Answers are noted as the number of the enum value, so the texts expected below change if
    // RateUsState is renumbered.
    RateUsPopup::AddCompletionListener([this](RateUsState s) { events.push_back(std::to_string(int(s))); });
  }
  void ShowPopup(const std::string& title) {
    // The popup object dies when this helper returns, so what was shown must live on in the
    // network without it.
    RateUsPopup popup(title, "Please rate");
    popup.SetAppLink("https://play.google.com/store/apps/details?id=com.oakrill.game");
    popup.Show();
  }
};

TEST_F(RateUsTest, AnswersReachTheListenersAndRateOpensTheAppLink) {
  const struct {
    RateUsState answer;
    bool opens;
  } cases[] = {{RateUsState::Rated, true}, {RateUsState::Remind, false}, {RateUsState::Declined, false}};
  for (const auto& c : cases) {
    // TakeEvents empties the events but not this list, so an address opened for the Rated case
    // would otherwise be counted in the next one.
    opened.clear();
    ShowPopup("Like this game?");
    ASSERT_TRUE(network->RateUsShown());
    EXPECT_EQ(network->RateUsShown()->title, "Like this game?");
    EXPECT_TRUE(network->AnswerRateUs(c.answer));
    // The popup is gone as soon as it is answered, but the listeners hear of it in the next frame,
    // which is why the list is still empty just below.
    EXPECT_FALSE(network->RateUsShown());
    EXPECT_THAT(TakeEvents(), IsEmpty());
    Frame();
    EXPECT_THAT(TakeEvents(), ElementsAre(std::to_string(int(c.answer))));
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
  EXPECT_FALSE(network->AnswerRateUs(RateUsState::Rated));  // none shown
}

// The first popup shows at 0 s and the second is asked for at 1 s. At 2 s the first answers itself
// and the second takes its place, with a full 2 s of its own: it is still up at 3.9 s and gone at
// 4 s. Had its time counted from the request, it would have ended at 3 s.
TEST_F(RateUsTest, APopupShownWhileOneIsUpWaitsItsTurnAndAnswersByItself) {
  network->Settings().rateUs.answerAfterSeconds = 2;
  network->Settings().rateUs.answer = RateUsState::Declined;
  ShowPopup("first");
  Run(1);
  ShowPopup("second");
  Run(1);
  ASSERT_TRUE(network->RateUsShown());
  EXPECT_EQ(network->RateUsShown()->title, "second");  // the first answered itself 2 s after it showed
  Run(1.9);
  EXPECT_TRUE(network->RateUsShown());
  Run(0.1);
  EXPECT_FALSE(network->RateUsShown());
  // Both popups gave the configured answer, Declined, whose number is 5.
  EXPECT_THAT(TakeEvents(), ElementsAre("5", "5"));
}

}  // namespace
