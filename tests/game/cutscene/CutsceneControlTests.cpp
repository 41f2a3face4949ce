// Cutscene control: a cutscene started through its controller binds the player and the camera, puts the
// game into cutscene mode and hands the characters to it, and its end gives everything back; skipping
// jumps to its last tenth of a second.

#include "tests/game/cutscene/CutsceneTestSupport.h"

namespace cutscenetest {
namespace {

using ::testing::ElementsAre;

TEST_F(CutsceneTest, TheStartTakesControlAndHandsTheCharactersToTheCutscene) {
  // Starts as false so that the true seen after Play can come only from the cutscene's start.
  controls->blocksRaycasts = false;
  ASSERT_TRUE(Take().empty());
  controller->Play();
  EXPECT_THAT(Take(), ElementsAre("start"));
  EXPECT_TRUE(director->HasGraph());
  EXPECT_EQ(manager->playableDirector.Get(), director);
  EXPECT_TRUE(manager->IsTimelinePlaying);
  EXPECT_TRUE(cameras->ActiveSelf());
  EXPECT_TRUE(controls->blocksRaycasts);
  EXPECT_TRUE(skip->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(CanControl());
  EXPECT_FALSE(frame->PlayerMesh->ActiveSelf());
  EXPECT_FALSE(player->GetComponent<LookAtIK>()->IsEnabled());
  EXPECT_EQ(brain->updateMethod, CameraUpdateMethod::SmartUpdate);
  // Each handler takes the controller off its animator, so that the controller's graph does not
  // compete with the timeline for the pose. It also moves the body to the top of the scene, so
  // that the character's root no longer carries it.
  for (TimelineHandler* h : {playerHandler, npcHandler}) {
    EXPECT_FALSE(h->m_Animator->HasController()) << h->GetGameObject()->GetName();
    EXPECT_EQ(h->m_Character->GetTransform()->GetParent(), nullptr) << h->GetGameObject()->GetName();
  }
  EXPECT_FALSE(npc->GetComponent<GrounderFBBIK>()->IsEnabled());
  // The fixture binds only the Npc track; the controller adds these two bindings when it plays.
  EXPECT_EQ(director->GetGenericBinding("Player"), motor->m_Character.Get());
  EXPECT_EQ(director->GetGenericBinding("Camera"), brain);
  EXPECT_EQ(log.Count("Cutscene Cutscene Start"), 1);
}

TEST_F(CutsceneTest, TheEndGivesEverythingBackBeforeItsEventListRuns) {
  controls->blocksRaycasts = false;
  // The fixture's listener was added first, so "end" is marked before this one. Reading the state
  // from inside the list proves the order: checks made after PlayToEnd would also pass if control
  // came back later than the events.
  events->OnTimelineEnd.AddListener([this] {
    gametest::Mark(std::string("playing ") + (manager->IsTimelinePlaying ? "yes" : "no") + ", control " +
                   (CanControl() ? "yes" : "no") + ", mesh " + (frame->PlayerMesh->ActiveSelf() ? "shown" : "hidden"));
  });
  controller->Play();
  Take();
  ASSERT_GT(PlayToEnd(), 0);
  EXPECT_THAT(Take(), ElementsAre("end", "playing no, control yes, mesh shown"));
  EXPECT_FALSE(cameras->ActiveSelf());
  EXPECT_FALSE(controls->blocksRaycasts);  // as it was before the cutscene
  EXPECT_FALSE(skip->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(player->GetComponent<LookAtIK>()->IsEnabled());
  EXPECT_EQ(brain->updateMethod, CameraUpdateMethod::FixedUpdate);
  EXPECT_TRUE(npc->GetComponent<GrounderFBBIK>()->IsEnabled());
  for (TimelineHandler* h : {playerHandler, npcHandler}) {
    const std::string name = h->GetGameObject()->GetName();
    EXPECT_TRUE(h->m_Animator->HasController()) << name;
    Transform* body = h->m_Character->GetTransform();
    EXPECT_EQ(body->GetParent(), h->GetTransform()) << name;
    // The body returns as the first child whatever place it had before: the Npc's body was second,
    // behind its Badge.
    EXPECT_EQ(body->GetSiblingIndex(), 0) << name;
  }
  EXPECT_EQ(log.Count("Cutscene Cutscene End"), 1);
}

// The body is detached while the cutscene moves it, and the root is carried along, so that it has
// gone 0.5 units after 30 frames. The tolerance of 0.03 is just under two frames of walking, at
// about 0.017 each.
TEST_F(CutsceneTest, TheRootFollowsTheBodyItsCutsceneMovesAndTakesItBackWithoutOffsetOrTurn) {
  controller->Play();
  for (int i = 0; i < 30; ++i) rt->Frame(1.0 / 60);
  // Half a second of a walk of one unit a second, from where each stood.
  EXPECT_NEAR(npc->GetTransform()->GetPosition().z, 0.5f, 0.03f);
  EXPECT_NEAR(player->GetTransform()->GetPosition().z, 0.5f, 0.03f);
  EXPECT_NEAR(npc->GetTransform()->GetPosition().x, 3, 1e-4f);
  ASSERT_GT(PlayToEnd(), 0);
  rt->Frame(1.0 / 60);
  Transform* body = npcHandler->m_Character->GetTransform();
  EXPECT_NEAR(npc->GetTransform()->GetPosition().z, 1, 0.03f);
  // The root has taken over the whole walk, so none of it may stay in the body's local position,
  // where it would count twice.
  EXPECT_EQ(body->GetLocalPosition(), Vec3(0));
  // A lean of 10 degrees about x with a turn of 40 about y. The x part for such a lean is about
  // sin 5° = 0.087, so the bound of 0.05 leaves room while still failing if the lean were lost.
  body->SetLocalRotation(math::Euler({10, 40, 0}));
  rt->Frame(1.0 / 60);
  // Out of a cutscene the body keeps its lean but not a turn of its own.
  const Quat q = body->GetLocalRotation();
  EXPECT_EQ(q.y, 0);
  EXPECT_GT(std::abs(q.x), 0.05f);
}

TEST_F(CutsceneTest, SkippingTwiceJumpsToTheSamePointAndTheEndRunsOnce) {
  controller->Play();
  for (int i = 0; i < 12; ++i) rt->Frame(1.0 / 60);
  Take();
  manager->SkipCutscene();
  // The tenth is a float widened to double, and the expected value is built the same way. A plain
  // 1.0 - 0.1 would be off by about 1.5e-9, more than this comparison lets pass.
  EXPECT_DOUBLE_EQ(director->GetTime(), 1.0 - static_cast<double>(0.1f));
  manager->SkipCutscene();
  EXPECT_DOUBLE_EQ(director->GetTime(), 1.0 - static_cast<double>(0.1f));
  // A tenth of a second is left, which is six frames of 1/60; the bounds admit six or seven.
  const double took = PlayToEnd();
  EXPECT_GT(took, 0.09);
  EXPECT_LT(took, 0.13);
  // Further frames in which a second end would show up in the marks.
  Frames(30);
  EXPECT_THAT(Take(), ElementsAre("end"));
  // The skip still plays the end: the walk is where an unskipped one would leave it.
  EXPECT_NEAR(npc->GetTransform()->GetPosition().z, 1, 0.03f);
}

TEST_F(CutsceneTest, TheSkipButtonIsWiredToTheCutsceneThatPlays) {
  // Starting a cutscene replaces the button's listeners instead of adding to them. The empty Take
  // after the press shows that this one no longer runs.
  skip->onClick.AddListener([] { gametest::Mark("stale listener"); });
  controller->Play();
  Take();
  EXPECT_EQ(skip->onClick.ListenerCount(), 1);
  skip->Press();
  EXPECT_DOUBLE_EQ(director->GetTime(), 1.0 - static_cast<double>(0.1f));
  EXPECT_TRUE(Take().empty());
}

TEST_F(CutsceneTest, TheSkipButtonShowsOnlyWhenTheCutsceneAllowsItAndTheMeshHidesEitherWay) {
  for (const bool skipAble : {true, false})
    for (const bool activePlayer : {true, false}) {
      events->SkipAble = skipAble;
      events->ActivePlayer = activePlayer;
      // The button starts in the opposite state, so that Play has to set it in both cases.
      skip->GetGameObject()->SetActive(!skipAble);
      controller->Play();
      EXPECT_EQ(skip->GetGameObject()->ActiveSelf(), skipAble) << skipAble << activePlayer;
      EXPECT_FALSE(frame->PlayerMesh->ActiveSelf()) << skipAble << activePlayer;
      // Shown by hand, so that the end has to hide it even where the start left it hidden.
      skip->GetGameObject()->SetActive(true);
      ASSERT_GT(PlayToEnd(), 0);
      EXPECT_FALSE(skip->GetGameObject()->ActiveSelf());
      EXPECT_TRUE(frame->PlayerMesh->ActiveSelf());
    }
}

TEST_F(CutsceneTest, WithoutSetPlayerTheCutscenePlaysWithTheBindingsItHas) {
  GameObject* other = Npc("Other", {-3, 0, 0});
  // Another body is bound beforehand. With SetPlayer off, the controller must neither replace it
  // nor bind the camera, which therefore stays null.
  director->SetGenericBinding("Player", other->GetComponent<TimelineHandler>()->m_Character.Get());
  controller->SetPlayer = false;
  controller->Play();
  EXPECT_EQ(director->GetGenericBinding("Player"), other->GetComponent<TimelineHandler>()->m_Character.Get());
  EXPECT_EQ(director->GetGenericBinding("Camera"), nullptr);
  EXPECT_EQ(director->GetGenericBinding("Npc"), npcHandler->m_Character.Get());
}

TEST_F(CutsceneTest, ACharacterNotYetInitialisedIsInitialisedAtTheStart) {
  // The fixture's frames have run without initialising the handler. Play has to do it, since the
  // start relies on the animator and grounder that initialising fills in.
  EXPECT_FALSE(npcHandler->isInit);
  controller->Play();
  EXPECT_TRUE(npcHandler->isInit);
  EXPECT_EQ(npcHandler->m_Animator.Get(), npc->GetComponent<Animator>());
  EXPECT_EQ(npcHandler->AnimatorController.Get(), Assets::Current().Get<AnimatorController>("Motor").get());
  EXPECT_EQ(npcHandler->m_TimelineManager.Get(), manager);
  EXPECT_EQ(npcHandler->m_Grounder.Get(), npc->GetComponent<GrounderFBBIK>());
}

TEST_F(CutsceneTest, ACutsceneCutShortByItsSceneGoingDoesNotStartWhatFollowsIt) {
  controller->Play();
  Take();
  // The scene goes while the director is still playing. The end is logged all the same, but its
  // event list does not run, so nothing is started from a scene that is going away.
  rt->UnloadSceneNow(director->GetGameObject()->GetScene());
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(log.Count("Cutscene Cutscene End"), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(CutsceneTest, ACutsceneWithoutAManagerIsReportedAndNotPlayed) {
  engine::Destroy(manager->GetGameObject());
  // A frame passes after the destroy, so that the controller plays in a scene whose manager is
  // gone.
  rt->Frame(1.0 / 60);
  controller->Play();
  EXPECT_FALSE(director->HasGraph());
  EXPECT_EQ(log.Count("TimelineController 'Starter': the scene has no Tavik::TimelineManager to play its cutscene"), 1);
}

}  // namespace
}  // namespace cutscenetest
