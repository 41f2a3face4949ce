// The small event components: delays with and without a countdown, lifecycle lists, the delayed enable
// list, the button invoker, cutscene cameras and the animation event table.

#include "tests/game/frame/FrameTestSupport.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "game/story/AnimationEventTriggers.h"
#include "game/story/ButtonInvoker.h"
#include "game/story/DelayTriggerEvent.h"
#include "game/story/EventTriggers.h"
#include "game/story/EventTriggersDelay.h"
#include "game/story/IntroEvents.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using EventComponents = GameTest;

// Appends a listener that marks `what` with the game time of the moment the list fires, as in
// "awake 0.000000", so one comparison checks both order and timing. The name is captured by value
// because the listener runs long after this call's parameter is gone.
engine::reflect::EventList& Recording(engine::reflect::EventList& list, std::string what) {
  list.AddListener([what] { Mark(what + " " + std::to_string(engine::Time::TimeSinceStart())); });
  return list;
}

TEST_F(EventComponents, CountdownShowsWholeSecondsThenHidesItsLabelAndFires) {
  engine::GameObject* label = engine::GameObject::Create("Label");
  label->AddComponent<engine::RichText>();
  label->SetActive(false);
  auto* delay = engine::GameObject::Create("Delay")->AddComponent<DelayTriggerEvent>();
  delay->TimerText = label->GetComponent<engine::RichText>();
  delay->Events.AddListener([] { Mark("fired"); });

  // Collects each text only when it differs from the last one, and only while the label is active,
  // so the many frames spent on one number add a single entry.
  std::vector<std::string> shown;
  delay->TriggerEvent(3);
  // Stays negative until the event fires, which also ends the loop. If nothing fires within 40
  // frames (4 s), the lower bound below fails.
  double firedAt = -1;
  for (int frame = 0; frame < 40 && firedAt < 0; ++frame) {
    const auto& text = label->GetComponent<engine::RichText>()->text;
    if (label->ActiveSelf() && (shown.empty() || shown.back() != text)) shown.push_back(text);
    rt->Frame(0.1);
    if (!Take().empty()) firedAt = engine::Time::TimeSinceStart();
  }
  EXPECT_THAT(shown, ElementsAre("3", "2", "1", "0"));
  // About 3 s: the count steps by frame times and fires in the frame after it reached 0.
  EXPECT_GE(firedAt, 3.05);
  EXPECT_LE(firedAt, 3.25);
  EXPECT_FALSE(label->ActiveSelf());
}

TEST_F(EventComponents, PlainDelayCountsScaledOrRealTime) {
  auto* scaled = engine::GameObject::Create("Scaled")->AddComponent<DelayTriggerEvent>();
  auto* real = engine::GameObject::Create("Real")->AddComponent<DelayTriggerEvent>();
  real->IgnoreTimeScale = true;
  scaled->Events.AddListener([] { Mark("scaled"); });
  real->Events.AddListener([] { Mark("real " + std::to_string(engine::Time::RealtimeSinceStartup())); });
  // At scale 0 frames still advance the real clock but add nothing to scaled time, which separates
  // the two delays.
  engine::Time::SetTimeScale(0);
  scaled->TriggerEvent(2);
  real->TriggerEvent(2);
  // 19 frames make 1.9 s of real time, just short of the 2 s delay. The next batch crosses it in
  // its first frame, hence the mark at 2.000000.
  Frames(19, 0.1);
  EXPECT_THAT(Take(), IsEmpty());
  Frames(20, 0.1);
  EXPECT_THAT(Take(), ElementsAre("real 2.000000"));  // paused game: only the real-time one
  // The scaled delay has gathered nothing so far, so it needs its full 2 s from here: 20 frames of
  // 0.1 s.
  engine::Time::SetTimeScale(1);
  Frames(20, 0.1);
  EXPECT_THAT(Take(), ElementsAre("scaled"));
}

TEST_F(EventComponents, DeactivatingTheObjectCancelsADelay) {
  engine::GameObject* go = engine::GameObject::Create("Delay");
  auto* delay = go->AddComponent<DelayTriggerEvent>();
  delay->Events.AddListener([] { Mark("fired"); });
  delay->TriggerEvent(1);
  Frames(5, 0.1);
  // Half of the 1 s delay has passed. Switching off and on with no frame between must still drop
  // it, and the 2 s that follow would reveal a delay that resumed or began again.
  go->SetActive(false);
  go->SetActive(true);
  Frames(20, 0.1);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EventComponents, CollidersOfOtherObjectsFollowTheSwitch) {
  auto* delay = engine::GameObject::Create("Delay")->AddComponent<DelayTriggerEvent>();
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  auto* collider = wall->AddComponent<engine::BoxCollider>();
  delay->ColliderOFF(wall);
  EXPECT_FALSE(collider->IsEnabled());
  delay->SetEnabled(false);
  delay->ColliderONN(wall);  // takes the switch's own flag: still off
  EXPECT_FALSE(collider->IsEnabled());
  delay->SetEnabled(true);
  delay->ColliderONN(wall);
  EXPECT_TRUE(collider->IsEnabled());
  // Neither a null object nor one without a collider may break the switch. There is nothing to
  // compare, so getting through both calls is the check.
  delay->ColliderOFF(nullptr);
  delay->ColliderONN(engine::GameObject::Create("Bare"));
}

TEST_F(EventComponents, LifecycleListsFireAtTheirMomentsAndTheDelayedOneRestartsOnEachEnable) {
  engine::GameObject* go = engine::GameObject::Create("Box");
  // Inactive before the components are added, so awake and enable wait for SetActive(true), when
  // the listeners are already in place.
  go->SetActive(false);
  auto* lifecycle = go->AddComponent<EventTriggers>();
  auto* later = go->AddComponent<EventTriggersDelay>();
  later->EnableDelay = 0.5f;
  Recording(lifecycle->OnAwakeEvent, "awake");
  Recording(lifecycle->OnEnableEvent, "enable");
  Recording(lifecycle->OnStartEvent, "start");
  Recording(lifecycle->OnDisableEvents, "disable");
  Recording(later->OnEnableEvent, "later");

  go->SetActive(true);
  Frames(5, 0.1);
  go->SetActive(false);  // before the second delay ends: cancelled
  go->SetActive(true);
  Frames(2, 0.1);
  go->SetActive(false);
  go->SetActive(true);
  // Runs from 0.7 s to 1.3 s. The delay begun at 0.5 s would have fired at 1.0 s and must not
  // appear; the one begun at 0.7 s fires at 1.2 s. Awake and start are absent from the later
  // rounds because they come once per object, not once per enable.
  Frames(6, 0.1);
  EXPECT_THAT(Take(), ElementsAre("awake 0.000000", "enable 0.000000", "start 0.100000", "later 0.500000",
                                  "disable 0.500000", "enable 0.500000", "disable 0.700000", "enable 0.700000",
                                  "later 1.200000"));
}

TEST_F(EventComponents, ButtonInvokerClicksLikeATap) {
  auto* button = engine::GameObject::Create("Go")->AddComponent<engine::Button>();
  auto* invoker = engine::GameObject::Create("Invoker")->AddComponent<ButtonInvoker>();
  button->onClick.AddListener([] { Mark("click"); });
  invoker->OnClickInvokeButtton();  // no button yet: nothing
  invoker->Button = button;
  invoker->OnClickInvokeButtton();
  button->interactable = false;  // a tap would do nothing either
  invoker->OnClickInvokeButtton();
  EXPECT_THAT(Take(), ElementsAre("click"));
}

TEST_F(EventComponents, CutsceneCamerasComeOnWithTheCutsceneAndGoAfterIt) {
  engine::GameObject* cameras = engine::GameObject::Create("Cameras");
  cameras->SetActive(false);
  engine::GameObject* cutscene = engine::GameObject::Create("Cutscene");
  // Kept inactive until the listeners are attached, since activation itself raises the start
  // event.
  cutscene->SetActive(false);
  auto* intro = cutscene->AddComponent<Tavik::IntroEvents>();
  intro->Cameras = cameras;
  // The listeners read the cameras' state as the event fires, which pins the order: cameras are
  // switched on before the start event and off before the end event.
  intro->OnTimelineStart.AddListener([&] { Mark(std::string("start, cameras ") + (cameras->ActiveSelf() ? "on" : "off")); });
  intro->OnTimelineEnd.AddListener([&] { Mark(std::string("end, cameras ") + (cameras->ActiveSelf() ? "on" : "off")); });
  cutscene->SetActive(true);
  cutscene->SetActive(false);
  EXPECT_THAT(Take(), ElementsAre("start, cameras on", "end, cameras off"));
}

TEST_F(EventComponents, AnimationEventsFireTheFirstEntryOfTheExactName) {
  auto* table = engine::GameObject::Create("Girl")->AddComponent<Tavik::AnimationEventTriggers>();
  table->AnimationCallBacks.resize(3);
  table->AnimationCallBacks[0].EventCallBack = "Write";
  table->AnimationCallBacks[1].EventCallBack = "Throw";
  table->AnimationCallBacks[2].EventCallBack = "Write";
  table->AnimationCallBacks[0].OnEventCallBack.AddListener([] { Mark("write 1"); });
  table->AnimationCallBacks[1].OnEventCallBack.AddListener([] { Mark("throw"); });
  table->AnimationCallBacks[2].OnEventCallBack.AddListener([] { Mark("write 2"); });
  // Five names give three marks: "write" differs in case and "Jump" has no entry, so both pass
  // silently, while each "Write" stops at entry 0 and never reaches the duplicate in entry 2.
  for (const char* name : {"Write", "write", "Jump", "Throw", "Write"}) table->EventTrigger(name);
  EXPECT_THAT(Take(), ElementsAre("write 1", "throw", "write 1"));
}

}  // namespace
