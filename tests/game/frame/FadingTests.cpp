// The screen cover: the main fade (hold, then one alpha step a frame, touch blocking, end event), the
// plain cover and uncover routines, the cover-hold-uncover sequence and the animation-event forwarders.

#include "tests/game/frame/FrameTestSupport.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/FadeCall.h"
#include "game/frame/Fading.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"
#include "game/frame/fadeimage.h"

using namespace gametest;
using ::testing::ElementsAre;
using Tavik::Fading;

namespace {

class Fades : public GameTest {
 protected:
  /// A scene with (optionally) a frame and a cover whose Fading fades out on load.
  void LoadCover(bool withFrame, bool initFromFrame) {
    std::string objects = R"(
      { "id": "cover", "name": "Cover", "active": false, "components": [ { "type": "engine::CanvasGroup", "alpha": 0 } ] },
      { "id": "fading", "name": "Fading", "components": [ { "type": "Tavik::Fading", "Fader": "#cover",
          "FadeOutOnLoad": true, "InitFromGameManager": )" + std::string(initFromFrame ? "true" : "false") + R"(,
          "OnFadeEnd": [ { "target": "#log:oaktest::Probe", "method": "Say", "arg": "faded" } ] } ] },
      { "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] })";
    if (withFrame)
      objects += R"(, { "id": "p", "name": "Player", "components": [ { "type": "engine::Animator" } ] },
        { "id": "frame", "name": "Frame", "components": [ { "type": "Tavik::GameManager", "Player": "#p" } ] })";
    content.Write("scenes/Cover.json", "{ \"objects\": [" + objects + "] }");
    ASSERT_NE(Load("Cover"), nullptr);
    cover = engine::GameObject::Find("Fading")->GetComponent<Fading>()->Fader.Get();
  }
  /// Runs `count` frames of 0.1 s, recording the cover's alpha after each as "a" (or "a!" while it
  /// blocks touches).
  std::vector<std::string> Run(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      rt->Frame(0.1);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%.1f%s", cover->alpha, cover->blocksRaycasts ? "!" : "");
      out.push_back(buf);
    }
    return out;
  }
  std::vector<std::string> Said() const {
    return engine::GameObject::Find("Log")->GetComponent<oaktest::Probe>()->calls;
  }
  engine::CanvasGroup* cover = nullptr;
};

TEST_F(Fades, FadeOutOnLoadHoldsTheFullCoverASecondThenUncoversInTheNext) {
  for (bool initFromFrame : {true, false}) {
    SCOPED_TRACE(initFromFrame ? "started by the frame" : "started by itself");
    LoadCover(/*withFrame=*/true, initFromFrame);
    const auto alphas = Run(23);
    EXPECT_THAT(alphas, ElementsAre("1.0!", "1.0!", "1.0!", "1.0!", "1.0!", "1.0!", "1.0!", "1.0!", "1.0!", "1.0!",
                                    "0.9!", "0.8!", "0.7!", "0.6!", "0.5!", "0.4!", "0.3!", "0.2!", "0.1!", "0.0!",
                                    "0.0", "0.0", "0.0"));
    EXPECT_TRUE(cover->GetGameObject()->ActiveSelf());  // stays on at alpha 0
    EXPECT_EQ(cover->alpha, 0.0f);
    EXPECT_THAT(Said(), ElementsAre("Say faded"));
  }
}

TEST_F(Fades, WithoutAFrameARegisteredCoverNeverStartsAndAnUnregisteredOneStartsItself) {
  LoadCover(/*withFrame=*/false, /*initFromFrame=*/true);
  Run(5);
  EXPECT_FALSE(cover->GetGameObject()->ActiveSelf());
  LoadCover(/*withFrame=*/false, /*initFromFrame=*/false);
  Run(1);
  EXPECT_TRUE(cover->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(cover->blocksRaycasts);
}

TEST_F(Fades, PlainRoutinesJumpToTheirStartAndAMainFadeStopsThem) {
  LoadCover(true, true);
  Run(25);  // the load fade is over: uncovered
  Fading* fading = Fading::Instance();
  // From alpha 0 the uncover first jumps to a full cover; its first step is taken at once.
  fading->DoFadeOut(2);
  EXPECT_NEAR(cover->alpha, 0.8f, 1e-6f);
  EXPECT_THAT(Run(5), ElementsAre("0.6", "0.4", "0.2", "0.0", "0.0"));

  fading->DoFadeIn(1);
  Run(3);
  fading->DoFading(FadingMode::FadeIn, 5, 0);  // stops the plain cover; covers from 0 at 5 a second
  EXPECT_THAT(Run(4), ElementsAre("0.5!", "1.0!", "1.0", "1.0"));
  EXPECT_THAT(Said(), ElementsAre("Say faded", "Say faded"));
}

TEST_F(Fades, APausedGameHoldsEveryFadeWhereItIs) {
  LoadCover(true, true);
  Run(13);
  engine::Time::SetTimeScale(0);
  EXPECT_THAT(Run(5), ElementsAre("0.7!", "0.7!", "0.7!", "0.7!", "0.7!"));
}

TEST_F(Fades, FadeCallCoversHoldsAndUncovers) {
  LoadCover(true, true);
  Run(25);
  auto* call = engine::GameObject::Create("Call")->AddComponent<Tavik::FadeCall>();
  call->Speed = 2;
  call->Fade(1);
  EXPECT_NEAR(cover->alpha, 0.2f, 1e-6f);  // the cover's first step is taken at once
  // Held from the call: the uncover starts (with its own first step) one second later.
  EXPECT_THAT(Run(12), ElementsAre("0.4", "0.6", "0.8", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "0.8", "0.6", "0.4"));
}

TEST_F(Fades, AnimationEventsStartTheSceneFadeAndBlockTheControls) {
  LoadCover(true, true);
  Run(25);
  engine::GameObject* ui = engine::GameObject::Create("UI");
  auto* controls = engine::GameObject::Create("Controls")->AddComponent<engine::CanvasGroup>();
  controls->blocksRaycasts = false;
  ui->AddComponent<Tavik::UIManager>()->ControlsGroup = controls;
  auto* forwarder = engine::GameObject::Create("Anim")->AddComponent<fadeimage>();
  forwarder->CanvasGrupRay();
  EXPECT_TRUE(controls->blocksRaycasts);
  forwarder->DoFading();
  EXPECT_EQ(cover->alpha, 1.0f);
  EXPECT_TRUE(cover->blocksRaycasts);
}

}  // namespace
