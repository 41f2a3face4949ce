// Banners, the application-state notice, actions handed to the main thread, initialisation and the
// wall clock of the simulated network.

#include <gmock/gmock.h>

#include "AdNetworkTest.h"

using namespace engine;
using adtest::AdNetworkTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// These tests act on the simulated network and then step frames, because results come back as
// callbacks on a later frame and not inside the call. BannerTest adds a helper that turns a
// banner's notices into text in the shared events list, while the screen itself is read through
// VisibleBanners, which reflects Hide, Show and Destroy without waiting for a frame. The remaining
// tests use the plain fixture and collect what their callbacks report in local variables.
const AdNetworkSettings kDefaults;

class BannerTest : public AdNetworkTest {
 protected:
  // The handlers are attached before the caller can start a load, so no notice is missed. The
  // caller holds the view, and letting go of it takes the banner off the screen.
  std::shared_ptr<BannerView> Banner(AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(kDefaults.units.banner, size, position);
    view->OnBannerAdLoaded.Add([this] { events.push_back("loaded"); });
    view->OnBannerAdLoadFailed.Add([this](const AdError& e) { events.push_back("failed " + std::to_string(e.code)); });
    view->OnAdClicked.Add([this] { events.push_back("click"); });
    return view;
  }
};

TEST_F(BannerTest, ALoadedBannerIsOnScreenWhereItsSizeAndPositionPutIt) {
  // The expected rectangles depend on this size. A 320 by 50 banner at the top starts at x = (1280
  // - 320) / 2 = 480 and y = 720 - 50 = 670; the smart banner takes the full width.
  engine::Screen::SetSize(1280, 720);
  const struct {
    AdSize size;
    AdPosition position;
    Rect expected;  // pixels, origin bottom left
  } cases[] = {
      {AdSize::Banner, AdPosition::Top, {{480, 670}, {800, 720}}},
      {AdSize::Banner, AdPosition::Bottom, {{480, 0}, {800, 50}}},
      {AdSize::Banner, AdPosition::TopRight, {{960, 670}, {1280, 720}}},
      {AdSize::SmartBanner, AdPosition::Top, {{0, 670}, {1280, 720}}},
      {AdSize::MediumRectangle, AdPosition::Center, {{490, 235}, {790, 485}}},
  };
  for (const auto& c : cases) {
    auto view = Banner(c.size, c.position);
    view->LoadAd({{"keyword"}});
    Run(0.5);
    const auto shown = network->VisibleBanners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].screenRect, c.expected) << static_cast<int>(c.size) << " at " << static_cast<int>(c.position);
    EXPECT_THAT(shown[0].keywords, ElementsAre("keyword"));
    // Without this the next pass would find two banners on screen.
    view->Destroy();
  }
  EXPECT_THAT(network->VisibleBanners(), IsEmpty());
}

TEST_F(BannerTest, APixelPositionCountsFromTheTopLeft) {
  auto view = std::make_shared<BannerView>(kDefaults.units.banner, AdSize::MediumRectangle, 5, 55);
  view->LoadAd({});
  Run(0.5);
  ASSERT_EQ(network->VisibleBanners().size(), 1u);
  // On a screen 720 high, 55 down from the top puts the upper edge at 720 - 55 = 665, and a height
  // of 250 puts the lower one at 415.
  EXPECT_EQ(network->VisibleBanners()[0].screenRect, (Rect{{5, 415}, {305, 665}}));
}

TEST_F(BannerTest, HideShowAndDestroyDecideWhatIsOnScreen) {
  auto view = Banner(AdSize::Banner, AdPosition::Top);
  view->Hide();  // before it has loaded: it stays hidden once it has
  view->LoadAd({});
  Run(0.5);
  EXPECT_THAT(TakeEvents(), ElementsAre("loaded"));
  EXPECT_THAT(network->VisibleBanners(), IsEmpty());
  view->Show();
  EXPECT_EQ(network->VisibleBanners().size(), 1u);
  EXPECT_TRUE(network->TapBanner(view->Id()));
  Frame();
  EXPECT_THAT(TakeEvents(), ElementsAre("click"));
  view->Destroy();
  // Show must not bring a destroyed view back.
  view->Show();
  EXPECT_THAT(network->VisibleBanners(), IsEmpty());
  EXPECT_EQ(network->LiveBannerCount(), 0);
  EXPECT_FALSE(network->TapBanner(view->Id()));
}

TEST_F(BannerTest, OnlyTheLatestLoadOfAViewCompletesAndAFreedViewLeavesTheScreen) {
  auto view = Banner(AdSize::Banner, AdPosition::Bottom);
  view->LoadAd({});
  Run(0.2);
  // Replaces the load started 0.2 s earlier; the run below is long enough for both, yet a single
  // loaded notice is expected.
  view->LoadAd({});
  Run(0.5);
  EXPECT_THAT(TakeEvents(), ElementsAre("loaded"));
  network->Settings().banner.fill = 0;
  auto unfilled = Banner(AdSize::Banner, AdPosition::Top);
  unfilled->LoadAd({});
  Run(0.5);
  EXPECT_THAT(TakeEvents(), ElementsAre("failed 3"));
  // The one left is the first view's banner, as the unfilled view has nothing to show.
  EXPECT_EQ(network->VisibleBanners().size(), 1u);
  view.reset();
  EXPECT_THAT(network->VisibleBanners(), IsEmpty());
}

TEST_F(AdNetworkTest, PauseNoticesReachAppStateListenersInOrderAtTheNextFrame) {
  std::vector<std::string> states;
  network->AddAppStateListener([&](ApplicationState s) { states.push_back(ApplicationStateName(s)); });
  Frame();
  Application::SetPaused(true);
  Application::SetPaused(false);  // back before a frame ran: both notices still arrive
  // Both changes have been made, but listeners are called from the frame and not from SetPaused.
  EXPECT_THAT(states, IsEmpty());
  Frame();
  EXPECT_THAT(states, ElementsAre("Background", "Foreground"));
}

TEST_F(AdNetworkTest, MainThreadActionsRunAtTheNextFrameStartAndTheirOwnActionsAFrameLater) {
  std::vector<std::string> ran;
  network->ExecuteOnMainThread([&] {
    ran.push_back("first");
    // Queued while the frame is already running its actions, so it waits for the next one. An
    // action that queues itself again therefore cannot hold a frame up for ever.
    network->ExecuteOnMainThread([&] { ran.push_back("queued by first"); });
  });
  network->ExecuteOnMainThread([&] { ran.push_back("second"); });
  EXPECT_THAT(ran, IsEmpty());
  Frame();
  EXPECT_THAT(ran, ElementsAre("first", "second"));
  Frame();
  EXPECT_THAT(ran, ElementsAre("first", "second", "queued by first"));
}

TEST_F(AdNetworkTest, InitialisationCompletesEachCallAfterItsDelay) {
  int completions = 0;
  network->Initialize([&](const InitializationStatus& status) {
    // Counted before the checks, because a failing ASSERT leaves only this callback and the total
    // below would otherwise be wrong too.
    ++completions;
    ASSERT_EQ(status.adapters.size(), 1u);
    EXPECT_TRUE(status.adapters[0].ready);
  });
  network->Initialize([&](const InitializationStatus&) { ++completions; });
  Frame();
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(network->IsInitialized());
  Frame();
  // Both calls complete, so a second request is neither dropped nor merged into the first.
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(network->IsInitialized());
}

TEST_F(AdNetworkTest, TheWallClockRunsAtItsRateFromItsStartAndCanBeMovedOn) {
  network->Settings().clock.start = 1000;
  network->Settings().clock.rate = 3600;
  Run(2);
  // Added as wall-clock seconds, not multiplied by the rate: 1000 + 2 * 3600 + 60 = 8260.
  network->AdvanceClock(60);
  const double seconds = std::chrono::duration<double>(network->Now().time_since_epoch()).count();
  EXPECT_NEAR(seconds, 1000 + 2 * 3600 + 60, 1e-3);
}

}  // namespace
