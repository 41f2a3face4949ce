// Loads (fill, delay, errors, determinism) and shows (the order of notices, failures, closing) of the
// simulated network's full-screen ads.

#include <gmock/gmock.h>

#include "AdNetworkTest.h"
#include "engine/services/AppOpenAd.h"
#include "engine/services/InterstitialAd.h"
#include "engine/services/RewardedAd.h"
#include "engine/services/RewardedInterstitialAd.h"

using namespace engine;
using adtest::AdNetworkTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests drive the simulated network through the fixture and step time with Run and Frame, one
// frame being 0.1 s. Load and LoadedInterstitial supply the ads: a load is started, frames run
// until its completion has filled a shared LoadResult, and the ad can then be shown. Where order
// matters, Watch records the notices as text and the test compares the whole list. Notices arrive
// on frames, so a test steps at least one before it reads them, and TakeEvents empties the list so
// that the next check sees just what came since.
const AdNetworkSettings kDefaults;

// The called flag is kept apart from the ad and the error, so a test can tell a completion that
// has not run yet from one that delivered no ad.
struct LoadResult {
  bool called = false;
  std::shared_ptr<FullScreenAd> ad;
  std::optional<AdError> error;
};

class FullScreenAdTest : public AdNetworkTest {
 protected:
  // Loads a kind and records what its completion got.
  std::shared_ptr<LoadResult> Load(AdKind kind, const std::string& unit) {
    // Shared with the completion, which runs in a later frame, after this function has returned.
    auto result = std::make_shared<LoadResult>();
    // Generic because each Load hands over a pointer to its own ad type; the assignment inside
    // converts it to the common FullScreenAd base.
    auto done = [result](auto ad, std::optional<AdError> error) {
      result->called = true;
      result->ad = ad;
      result->error = error;
    };
    switch (kind) {
      case AdKind::Interstitial: InterstitialAd::Load(unit, {}, done); break;
      case AdKind::Rewarded: RewardedAd::Load(unit, {}, done); break;
      case AdKind::RewardedInterstitial: RewardedInterstitialAd::Load(unit, {}, done); break;
      case AdKind::AppOpen: AppOpenAd::Load(unit, AdOrientation::LandscapeLeft, {}, done); break;
      // Marks the test as failed and starts no load, so the result comes back with called still
      // false.
      case AdKind::Banner: ADD_FAILURE() << "not a full-screen kind"; break;
    }
    return result;
  }
  // Needs a load delay shorter than the half second run here. Each call moves time on by that
  // much, so a test that wants several ads loads them before showing the first, which would
  // otherwise use up its 3 s on screen. A missing ad is checked with EXPECT, since ASSERT cannot
  // be used in a function that returns a value; the caller then gets null.
  std::shared_ptr<InterstitialAd> LoadedInterstitial() {
    auto result = Load(AdKind::Interstitial, kDefaults.units.interstitial);
    Run(0.5);
    EXPECT_TRUE(result->ad);
    return std::static_pointer_cast<InterstitialAd>(result->ad);
  }
};

TEST_F(FullScreenAdTest, LoadCompletesAtTheFirstFrameAfterItsDelayNeverInsideTheCall) {
  const struct {
    AdKind kind;
    std::string unit;
  } kinds[] = {{AdKind::Interstitial, kDefaults.units.interstitial},
               {AdKind::Rewarded, kDefaults.units.rewarded},
               {AdKind::RewardedInterstitial, kDefaults.units.rewardedInterstitial},
               {AdKind::AppOpen, kDefaults.units.appOpen}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(AdKindName(k.kind));
    // With 0.3 s and frames of 0.1 s, two frames leave the load open and the third completes it.
    network->Settings().Kind(k.kind).loadDelay = 0.3;
    auto result = Load(k.kind, k.unit);
    EXPECT_FALSE(result->called);
    Run(0.2);
    EXPECT_FALSE(result->called);
    Frame();
    ASSERT_TRUE(result->called);
    ASSERT_TRUE(result->ad);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->ad->Kind(), k.kind);
    EXPECT_TRUE(result->ad->CanShowAd());
    EXPECT_EQ(result->ad->AdUnitId(), k.unit);
  }
}

// Each case spoils one condition and keeps the others good, so the expected code points at that
// condition alone.
TEST_F(FullScreenAdTest, FailedLoadsGiveAnErrorAndNoAd) {
  const struct {
    const char* name;
    double fill;
    std::string unit;
    bool offline;
    int code;
  } cases[] = {
      {"no fill", 0, kDefaults.units.interstitial, false, 3},
      {"bad unit id", 1, "ca-app-pub-123/456", false, 1},
      {"offline", 1, kDefaults.units.interstitial, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    network->Settings().interstitial.fill = c.fill;
    // Set on every pass, so a case placed after the offline one would have a network again.
    Application::SetInternetReachability(c.offline ? InternetReachability::NotReachable
                                                   : InternetReachability::ReachableViaLocalAreaNetwork);
    auto result = Load(AdKind::Interstitial, c.unit);
    Run(0.5);
    ASSERT_TRUE(result->called);
    EXPECT_FALSE(result->ad);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, c.code);
    EXPECT_FALSE(result->error->message.empty());
  }
  EXPECT_EQ(network->LiveFullScreenAdCount(), 0);
}

}  // namespace

// The fill draws come from the network's own seeded sequence: the same seed gives the same fills, and
// the game's generator is not touched.
TEST_F(FullScreenAdTest, FillAtAShareIsRepeatableForASeed) {
  // Starts a fresh runtime and network so that the draws begin at the seed again, then writes one
  // digit per load in call order, 1 for filled. The old runtime is destroyed first, as assigning
  // directly would have both alive for a moment. The network pointer has to be set again because
  // the old one went with its runtime.
  auto pattern = [this](std::uint64_t seed) {
    rt.reset();
    rt = std::make_unique<Runtime>();
    AdNetworkSettings s = adtest::QuickSettings();
    s.seed = seed;
    s.interstitial.fill = 0.5;
    network = &AdNetwork::Install(*rt, s);
    std::vector<std::shared_ptr<LoadResult>> results;
    for (int i = 0; i < 40; ++i) results.push_back(Load(AdKind::Interstitial, kDefaults.units.interstitial));
    Run(0.5);
    std::string out;
    for (const auto& r : results) out += r->ad ? '1' : '0';
    return out;
  };
  const std::string first = pattern(7);
  EXPECT_EQ(pattern(7), first);
  EXPECT_NE(pattern(8), first);
  const auto filled = std::count(first.begin(), first.end(), '1');
  // Half of 40 is 20, with a standard deviation of about 3.2. The bounds accept 9 to 31, which
  // leaves room for scatter but rejects a share treated as 0 or 1.
  EXPECT_GT(filled, 8);
  EXPECT_LT(filled, 32);
}

TEST_F(FullScreenAdTest, ShowRaisesOpenedImpressionPaidNextFrameAndClosedWhenItCloses) {
  auto ad = LoadedInterstitial();
  Watch(*ad, "ad");
  ad->Show();
  EXPECT_THAT(TakeEvents(), IsEmpty());
  // Show uses the ad up at once, although its notices wait for the next frame.
  EXPECT_FALSE(ad->CanShowAd());
  ASSERT_TRUE(network->ShownAd());
  EXPECT_EQ(network->ShownAd()->kind, AdKind::Interstitial);
  Frame();
  EXPECT_THAT(TakeEvents(), ElementsAre("ad.opened", "ad.impression", "ad.paid USD 1500"));
  // With the frame above this makes 2.9 s since the show, one frame short of the close.
  Run(2.8);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  Frame();  // 3 s after the show: it closes by itself
  EXPECT_THAT(TakeEvents(), ElementsAre("ad.closed"));
  EXPECT_FALSE(network->ShownAd());
}

TEST_F(FullScreenAdTest, RewardedKindsGrantTheirRewardBeforeClosed) {
  network->Settings().reward = {"gems", 25};
  for (AdKind kind : {AdKind::Rewarded, AdKind::RewardedInterstitial}) {
    SCOPED_TRACE(AdKindName(kind));
    auto result = Load(kind, kind == AdKind::Rewarded ? kDefaults.units.rewarded : kDefaults.units.rewardedInterstitial);
    Run(0.5);
    ASSERT_TRUE(result->ad);
    Watch(*result->ad, "ad");
    auto reward = [this](const Reward& r) { events.push_back("reward " + r.type + " " + std::to_string(int(r.amount))); };
    // The result holds a base pointer, so it is cast back to the type that was loaded to pass the
    // reward callback to Show.
    if (kind == AdKind::Rewarded)
      std::static_pointer_cast<RewardedAd>(result->ad)->Show(reward);
    else
      std::static_pointer_cast<RewardedInterstitialAd>(result->ad)->Show(reward);
    // Runs past the close at 3 s, which also frees the screen for the second kind.
    Run(3.1);
    EXPECT_THAT(TakeEvents(),
                ElementsAre("ad.opened", "ad.impression", "ad.paid USD 1500", "reward gems 25", "ad.closed"));
  }
}

TEST_F(FullScreenAdTest, ShowsThatCannotHappenRaiseFailedAndNothingElse) {
  auto shown = LoadedInterstitial();
  auto waiting = LoadedInterstitial();
  auto destroyed = LoadedInterstitial();
  auto failing = LoadedInterstitial();
  shown->Show();
  Frame();
  // Watched only after its opening frame, so the notices of the successful show are not recorded
  // and the list below holds failures alone.
  Watch(*shown, "again");
  Watch(*waiting, "other");
  Watch(*destroyed, "destroyed");
  shown->Show();
  waiting->Show();
  destroyed->Destroy();
  EXPECT_FALSE(destroyed->CanShowAd());
  destroyed->Show();
  Frame();
  EXPECT_THAT(TakeEvents(), ElementsAre("again.failed: The ad has already been shown.",
                                        "other.failed: Another full-screen ad is on screen.",
                                        "destroyed.failed: The ad has been destroyed."));
  Run(3);  // the first one closes
  TakeEvents();
  // Switched on after the ad has loaded and the screen is free, so neither a failed load nor
  // another ad can explain the failure.
  network->Settings().interstitial.failToShow = true;
  Watch(*failing, "failing");
  failing->Show();
  // Longer than an ad stays up, so a stray opened or closed notice would show in the list.
  Run(4);
  EXPECT_THAT(TakeEvents(), ElementsAre("failing.failed: The ad failed to show."));
  EXPECT_FALSE(failing->CanShowAd());
  EXPECT_FALSE(network->ShownAd());
}

TEST_F(FullScreenAdTest, TapsCloseOnlyAfterTheClosableTimeAndClickTheAd) {
  // Zero turns the automatic close off, leaving the tap as the cause of the closed notice.
  network->Settings().autoCloseSeconds = 0;
  auto ad = LoadedInterstitial();
  Watch(*ad, "ad");
  ad->Show();
  Frame();
  TakeEvents();
  EXPECT_TRUE(network->TapAd());
  EXPECT_FALSE(network->TapClose());  // 0.1 s after the show
  Run(0.9);
  EXPECT_TRUE(network->TapClose());
  Frame();
  EXPECT_THAT(TakeEvents(), ElementsAre("ad.click", "ad.closed"));
  EXPECT_FALSE(network->TapClose());
}

TEST_F(FullScreenAdTest, WithoutAutoCloseAnAdStaysUntilTapped) {
  network->Settings().autoCloseSeconds = 0;
  auto ad = LoadedInterstitial();
  ad->Show();
  Run(60);
  EXPECT_TRUE(network->ShownAd());
}

// The game reloads (and so destroys) an ad while it is still on screen; its closing must still reach the
// game, which leaves its ad state on it.
TEST_F(FullScreenAdTest, AnAdDestroyedOnScreenStillReportsItsRewardAndClosed) {
  auto result = Load(AdKind::Rewarded, kDefaults.units.rewarded);
  Run(0.5);
  auto ad = std::static_pointer_cast<RewardedAd>(result->ad);
  // Drops the second handle, so that ad.reset() below gives up the test's last one.
  result->ad.reset();
  Watch(*ad, "ad");
  ad->Show([this](const Reward&) { events.push_back("reward"); });
  Frame();
  ad->Destroy();
  ad.reset();  // the game forgets it
  TakeEvents();
  Run(3);
  EXPECT_THAT(TakeEvents(), ElementsAre("reward", "ad.closed"));
  EXPECT_EQ(network->LiveFullScreenAdCount(), 0);
}

TEST_F(FullScreenAdTest, AnAdOfAnEarlierRuntimeCannotBeShownAndRaisesNothing) {
  auto ad = LoadedInterstitial();
  Watch(*ad, "old");
  rt.reset();
  rt = std::make_unique<Runtime>();
  network = &AdNetwork::Install(*rt, adtest::QuickSettings());
  // The handle has outlived the network that made it. Unlike the refused shows above, this one
  // does not even raise a failed notice, and the new network must stay unaffected.
  EXPECT_FALSE(ad->CanShowAd());
  ad->Show();
  ad->Destroy();
  Run(1);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  EXPECT_FALSE(network->ShownAd());
}
