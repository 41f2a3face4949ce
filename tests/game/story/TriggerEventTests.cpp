// Trigger volumes and the action-button binder: tags, the conditional reaction, the hidden button on
// leaving, the one-tap binding of the shared action button, turning lookers and carrying bodies.

#include "tests/game/frame/FrameTestSupport.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/TapObject.h"
#include "game/frame/UIManager.h"
#include "game/story/ButtonEventsAssign.h"
#include "game/story/LookAtTrigger.h"
#include "game/story/MakeChildEvent.h"
#include "game/story/TriggerEvents.h"

using namespace gametest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A gameplay interface with the shared action button on a canvas, a volume that binds it on entering,
// a player and a bully with bodies, and a probe that records what the lists call.
constexpr const char* kYard = R"({ "objects": [
  { "id": "frame", "name": "Frame", "components": [ { "type": "Tavik::GameManager", "Player": "#player" } ] },
  { "id": "canvas", "name": "Canvas", "components": [ { "type": "engine::RectTransform" },
      { "type": "engine::Canvas", "referenceResolution": [640, 360] } ],
    "children": [
      { "id": "action", "name": "Action", "components": [ { "type": "engine::RectTransform", "sizeDelta": [80, 80] },
          { "type": "engine::Image" }, { "type": "engine::Button" } ] } ] },
  { "id": "ui", "name": "UI", "components": [ { "type": "Tavik::UIManager", "ActionButton": "#action" } ] },
  { "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] },
  { "id": "extra", "name": "Extra", "components": [ { "type": "ConditionalTriggerEvents",
      "OnTriggerEvent": [ { "target": "#log:oaktest::Probe", "method": "Say", "arg": "extra" } ] } ] },
  { "id": "door", "name": "Door", "transform": { "position": [0, 0, 10] },
    "components": [ { "type": "engine::BoxCollider", "isTrigger": true, "size": [2, 2, 2] },
      { "type": "Tavik::TriggerEvents", "OnEnterConditionalEvents": "#extra",
        "OnTriggerEnterEvent": [ { "target": "#log:oaktest::Probe", "method": "Say", "arg": "enter" },
                                 { "target": "#door:Tavik::ButtonEventsAssign", "method": "AssignEvents" } ],
        "OnTriggerExitEvent": [ { "target": "#log:oaktest::Probe", "method": "Say", "arg": "exit" } ] },
      { "type": "Tavik::ButtonEventsAssign",
        "OnButtonClick": [ { "target": "#log:oaktest::Probe", "method": "Say", "arg": "open door" } ] } ] },
  { "id": "player", "name": "Player", "tag": "Player", "transform": { "position": [0, 0, 0] },
    "components": [ { "type": "engine::Rigidbody", "isKinematic": true }, { "type": "engine::BoxCollider" },
                    { "type": "engine::Animator" } ] },
  { "id": "bully", "name": "Bully", "tag": "Enemy", "transform": { "position": [5, 0, 0] },
    "components": [ { "type": "engine::Rigidbody", "isKinematic": true }, { "type": "engine::BoxCollider" } ] } ] })";

// Each test loads the yard scene afresh, so the volume, the binder and the probe's log begin
// untouched.
class Triggers : public GameTest {
 protected:
  void SetUp() override {
    content.Write("scenes/Yard.json", kYard);
    ASSERT_NE(Load("Yard"), nullptr);
    // One frame runs the components' starts. Tests depend on it, because the interface hides the
    // action button there.
    rt->Frame(0.02);
  }
  // Gives null for an inactive object as well as a missing one. The tests use this to tell whether
  // the action button is shown, and MoveTo may only be given the name of an active object.
  static engine::GameObject* Object(const char* name) { return engine::GameObject::Find(name); }
  // Returns a copy of the log since the scene was loaded. Nothing empties it within a test, so
  // each expectation lists the earlier calls again, unlike Take(), which hands over its marks and
  // starts anew.
  static std::vector<std::string> Calls() {
    return engine::GameObject::Find("Log")->GetComponent<oaktest::Probe>()->calls;
  }
  // Places the body at once and then runs three frames, so that the physics notices the overlap
  // and calls the volume. The bodies are kinematic, so they stay where they are put.
  void MoveTo(const char* name, engine::Vec3 p) {
    Object(name)->GetTransform()->SetPosition(p);
    Frames(3, 0.02);
  }
};

TEST_F(Triggers, APlayerWalkingInShowsTheActionButtonAndATapFiresTheReactionOnce) {
  // The interface's start hid the action button.
  EXPECT_EQ(Object("Action"), nullptr);
  // Taken from the interface because a search by name cannot reach the button while it is hidden.
  // The listener counts below are read through it in both states.
  engine::Ref<engine::Button> action = Tavik::UIManager::Instance()->ActionButton;

  MoveTo("Bully", {0, 0, 10});  // tagged "Enemy": the default tags do not count it
  EXPECT_THAT(Calls(), IsEmpty());

  MoveTo("Player", {0, 0, 10});
  // The volume's own list runs first and the conditional reaction after it. The second entry of
  // that list calls AssignEvents, which shows the button and gives it its one listener.
  EXPECT_THAT(Calls(), ElementsAre("Say enter", "Say extra"));
  ASSERT_NE(Object("Action"), nullptr);
  EXPECT_EQ(action->onClick.ListenerCount(), 1);

  ASSERT_TRUE(engine::TapObject(*Object("Action")));
  rt->Frame(0.02);
  EXPECT_THAT(Calls(), ElementsAre("Say enter", "Say extra", "Say open door"));
  EXPECT_EQ(Object("Action"), nullptr);  // hidden, and without listeners
  EXPECT_EQ(action->onClick.ListenerCount(), 0);

  // Out and back in: the enter list binds it again.
  MoveTo("Player", {0, 0, 0});
  MoveTo("Player", {0, 0, 10});
  EXPECT_NE(Object("Action"), nullptr);
  // Walking away before tapping hides it.
  MoveTo("Player", {0, 0, 0});
  EXPECT_EQ(Object("Action"), nullptr);
  // Three calls come from the first visit and its tap. Then follow the exit, the second enter with
  // its extra, and the second exit. The exit list runs on leaving whether or not the button was
  // tapped, and no second "open door" appears because the second binding was never used.
  EXPECT_THAT(Calls(), ElementsAre("Say enter", "Say extra", "Say open door", "Say exit", "Say enter", "Say extra",
                                   "Say exit"));
}

TEST_F(Triggers, TheConditionalReactionIsArmedAndDisarmedAtRunTimeAndEachMatchingTagFires) {
  // The handlers are called directly here. The player stays at the origin, outside the door's
  // volume, which reaches from z 9 to z 11, so no event from the physics mixes into the log.
  auto* volume = Object("Door")->GetComponent<Tavik::TriggerEvents>();
  auto* body = Object("Player")->GetComponent<engine::BoxCollider>();
  volume->RemoveOnEnterConditionalEvent();
  // The same reaction moves from entering to leaving, so "Say extra" now follows "Say exit" and is
  // absent after "Say enter".
  volume->AddOnExitConditionalEvent(Object("Extra")->GetComponent<ConditionalTriggerEvents>());
  volume->OnTriggerEnter(*body);
  volume->OnTriggerExit(*body);
  EXPECT_THAT(Calls(), ElementsAre("Say enter", "Say exit", "Say extra"));

  // The handler acts once for each entry equal to the body's tag. "Player" stands twice in the
  // list, so one exit adds two "Say exit", and "Enemy" adds nothing.
  volume->TriggerTags = {"Enemy", "Player", "Player"};
  volume->RemoveOnExitConditionalEvent();
  volume->OnTriggerExit(*body);
  EXPECT_THAT(Calls(), ElementsAre("Say enter", "Say exit", "Say extra", "Say exit", "Say exit"));
}

TEST_F(Triggers, LeavingBeforeAnyBindingAndCancellingWithoutAButtonDoNothing) {
  auto* volume = Object("Door")->GetComponent<Tavik::TriggerEvents>();
  auto* binder = Object("Door")->GetComponent<Tavik::ButtonEventsAssign>();
  binder->CancelEvents();
  // An exit without an enter before it still runs the exit list. The binder's Button stays empty
  // throughout, as only AssignEvents was due to find it.
  volume->OnTriggerExit(*Object("Player")->GetComponent<engine::BoxCollider>());
  EXPECT_THAT(Calls(), ElementsAre("Say exit"));
  EXPECT_FALSE(binder->Button);
}

TEST_F(Triggers, TheSharedButtonCarriesOnlyTheLastBindingAndOutlivesItsBinder) {
  auto* first = Object("Door")->GetComponent<Tavik::ButtonEventsAssign>();
  engine::GameObject* other = engine::GameObject::Create("Locker");
  auto* second = other->AddComponent<Tavik::ButtonEventsAssign>();
  // The binder's own list holds the reaction, and the shared button gets a listener only when
  // AssignEvents runs. Binding the second therefore replaces the first, and the door's "Say open
  // door" must not appear.
  second->OnButtonClick.AddListener([] { Mark("locker"); });
  first->AssignEvents();
  second->AssignEvents();
  // Looked up after the binding, because the button can be found by name only while it is shown.
  // The pointer stays usable once the button is hidden again.
  engine::Button* action = Object("Action")->GetComponent<engine::Button>();
  action->Press();
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_THAT(Take(), ElementsAre("locker"));

  // Cancelling hides and unbinds.
  first->AssignEvents();
  first->CancelEvents();
  EXPECT_EQ(Object("Action"), nullptr);
  EXPECT_EQ(action->onClick.ListenerCount(), 0);

  // A binder destroyed while bound (its environment unloaded): the tap finds nobody and does nothing.
  second->AssignEvents();
  engine::Destroy(other);
  // The destruction has to be complete before the press, so a frame runs in between.
  rt->Frame(0.02);
  action->Press();
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Triggers, LookersTurnAboutTheVerticalAxisTowardTheBodyAsSeenFromTheVolumeBeforeTheList) {
  engine::GameObject* volume = engine::GameObject::Create("Watch");
  auto* look = volume->AddComponent<LookAtTrigger>();
  engine::Transform* a = engine::GameObject::Create("A")->GetTransform();
  engine::Transform* b = engine::GameObject::Create("B")->GetTransform();
  // The first looker starts tilted and turned, and the two stand in different places. Both must
  // still end upright with the same heading, which shows that the direction is taken from the
  // volume and not from each looker.
  a->SetPositionAndRotation({-4, 0, 7}, engine::math::Euler({20, 300, 0}));
  b->SetPosition({9, 2, -1});
  // The empty entry must be skipped without stopping the others.
  look->Looker = {a, b, nullptr};
  look->TriggerTags = {"Player", "Enemy", "Player"};
  std::vector<float> headingsAtList;
  // Records the heading at the moment the list runs. Reading 45 already on the first of the two
  // calls proves that the turn comes before the list. There are two calls because "Player" is
  // listed twice.
  look->OnTriggerEnterEvent.AddListener([&] { headingsAtList.push_back(b->GetEulerAngles().y); });

  engine::GameObject* player = Object("Player");
  // The volume is at the origin, so the direction is x 3 and z 3, which is 45 degrees. The height
  // of 5 is left out and must cause no pitch.
  player->GetTransform()->SetPosition({3, 5, 3});  // up and to the right: heading 45 from the volume
  // The last frame took 0.02 s, and 100 × 0.02 = 2 is more than the whole way, so the lookers
  // arrive in one step.
  look->OnTriggerEnter(*player->GetComponent<engine::BoxCollider>());
  for (engine::Transform* t : {a, b}) {
    const engine::Vec3 e = t->GetEulerAngles();
    EXPECT_NEAR(e.y, 45, 0.01f);
    // An angle of zero may be reported as 360, and the sine is zero for both.
    EXPECT_NEAR(std::sin(e.x * engine::kDegToRad), 0, 1e-4f);
    EXPECT_NEAR(std::sin(e.z * engine::kDegToRad), 0, 1e-4f);
  }
  EXPECT_THAT(headingsAtList, ElementsAre(::testing::FloatNear(45, 0.01f), ::testing::FloatNear(45, 0.01f)));

  // Above 100 frames a second the turn is partial: 100 × 0.005 s = half way from the volume's rotation.
  rt->Frame(0.005);
  look->LookAt(player->GetTransform(), a);
  // Half way from the volume's heading of 0 to 45 is 22.5. Had the turn begun at the looker's own
  // heading, already 45, nothing would have changed.
  EXPECT_NEAR(a->GetEulerAngles().y, 22.5f, 0.01f);
  look->LookAt(nullptr, a);  // nothing to face: unchanged
  EXPECT_NEAR(a->GetEulerAngles().y, 22.5f, 0.01f);
}

TEST_F(Triggers, ACarrierTakesBodiesAlongWhileTheyAreInside) {
  engine::GameObject* lift = engine::GameObject::Create("Lift");
  lift->GetTransform()->SetPosition({0, 1, 0});
  auto* carrier = lift->AddComponent<MakeChildEvent>();
  carrier->OnTriggerEnterEvent.AddListener([] { Mark("on"); });
  carrier->OnTriggerExitEvent.AddListener([] { Mark("off"); });
  auto* player = Object("Player")->GetComponent<engine::BoxCollider>();
  auto* bully = Object("Bully")->GetComponent<engine::BoxCollider>();

  // The bully's tag is "Enemy", which the carrier's default tags do not include, so it gets no
  // parent and leaves no "on" mark.
  carrier->OnTriggerEnter(*bully);  // not listed
  carrier->OnTriggerEnter(*player);
  EXPECT_EQ(player->GetTransform()->GetParent(), lift->GetTransform());
  EXPECT_EQ(player->GetTransform()->GetPosition(), engine::Vec3(0, 0, 0));  // world pose kept
  lift->GetTransform()->SetPosition({0, 4, 0});
  // The player hangs one unit below the lift, 0 against 1, so raising the lift to 4 takes it to 3.
  // Leaving must drop the parent and keep that height.
  EXPECT_EQ(player->GetTransform()->GetPosition(), engine::Vec3(0, 3, 0));
  carrier->OnTriggerExit(*player);
  EXPECT_EQ(player->GetTransform()->GetParent(), nullptr);
  EXPECT_EQ(player->GetTransform()->GetPosition(), engine::Vec3(0, 3, 0));
  EXPECT_EQ(bully->GetTransform()->GetParent(), nullptr);
  EXPECT_THAT(Take(), ElementsAre("on", "off"));
}

}  // namespace
