/*
 * Builds a whole scene in the fixture's constructor and leaves it waiting for controller->Play().
 * The steps depend on each other: assets are written before components ask for them, the player
 * exists before the cameras follow it, and the extra character before the cutscene binds it. Tests
 * read a run in two ways: through the marks left by the event listeners, and through the
 * cutscene's object, which the director's stopped event switches off and PlayToEnd watches.
 */
#pragma once
// Shared by the cutscene tests: the player fixture with the timeline types and pass added, and a small
// gameplay scene built in code: the frame, a player with a handler, the interface's controls and skip
// button, the camera rig, the cutscene manager, one more character, and a one-second cutscene that
// walks the player and the character forward and shows a shot.

#include "engine/camera/CameraBrain.h"
#include "engine/camera/FreeLookCamera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/ik/LookAtIK.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/cutscene/TimelineController.h"
#include "game/cutscene/TimelineEvents.h"
#include "game/cutscene/TimelineHandler.h"
#include "game/cutscene/TimelineManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/UIManager.h"
#include "game/player/CameraManager.h"
#include "game/player/ControllerInputManager.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace cutscenetest {

using namespace engine;

// The pointers own nothing; the scene's objects do. A test that destroys an object or unloads its
// scene must not use the pointers into it afterwards.
struct CutsceneTest : playertest::PlayerTest {
  Tavik::GameManager* frame = nullptr;
  Tavik::CharacterController* motor = nullptr;
  GameObject* player = nullptr;
  TimelineHandler* playerHandler = nullptr;
  CanvasGroup* controls = nullptr;
  Button* skip = nullptr;
  CameraBrain* brain = nullptr;
  Tavik::TimelineManager* manager = nullptr;
  GameObject* npc = nullptr;
  TimelineHandler* npcHandler = nullptr;
  GameObject* cameras = nullptr;
  PlayableDirector* director = nullptr;
  Tavik::TimelineEvents* events = nullptr;
  TimelineController* controller = nullptr;

  CutsceneTest() {
    RegisterTimelineTypes(reflect::Registry::Global());
    TimelineSystem::Install(*rt);
    // The root moves one unit along z in one second, so the distance walked equals the seconds
    // played. The position tests count on this.
    content.Write("anim/clips/Slide.json", R"({ "length": 1, "loop": true,
        "root": { "times": [0, 1], "position": [[0, 0, 0], [0, 0, 1]] }, "tracks": [] })");
    // Track names are the keys for SetGenericBinding, and "Shot" is the key looked up in the
    // director's references. No duration is given: the clips end at 1, which is the length the
    // skip tests reckon with.
    content.Write("timelines/Cut.json", R"({ "tracks": [
        { "kind": "engine::AnimationTrack", "name": "Player", "clips": [ { "start": 0, "duration": 1, "clip": "anim:Slide" } ] },
        { "kind": "engine::AnimationTrack", "name": "Npc", "clips": [ { "start": 0, "duration": 1, "clip": "anim:Slide" } ] },
        { "kind": "engine::CameraShotTrack", "name": "Camera", "clips": [ { "start": 0, "duration": 1, "camera": "Shot" } ] } ] })");
    frame = GameObject::Create("Frame")->AddComponent<Tavik::GameManager>();
    Floor();
    motor = Character();
    player = motor->GetGameObject();
    player->AddComponent<Tavik::ControllerInputManager>();
    player->AddComponent<LookAtIK>();
    playerHandler = player->AddComponent<TimelineHandler>();
    // The handler, the frame's mesh and the controller's Player binding all refer to this one
    // body, so hiding the mesh and moving the character concern the same object.
    playerHandler->m_Character = motor->m_Character;
    frame->Player = player->GetComponent<Animator>();
    frame->PlayerMesh = motor->m_Character->GetGameObject();
    BuildInterface();
    // Needs player, which the free-look camera follows, so it comes after Character().
    BuildCameras();
    npc = Npc("Npc", {3, 0, 0});
    npcHandler = npc->GetComponent<TimelineHandler>();
    BuildCutscene();
    manager = GameObject::Create("Cutscenes")->AddComponent<Tavik::TimelineManager>();
    manager->SkipButton = skip;
    controller = GameObject::Create("Starter")->AddComponent<TimelineController>();
    controller->playableDirector = director;
    // Lets the new components go through their first frames before a test begins.
    Frames(2);
  }

  void BuildInterface() {
    GameObject* canvas = GameObject::Create("Canvas");
    auto* ui = canvas->AddComponent<Tavik::UIManager>();
    GameObject* group = GameObject::Create("Controls");
    group->GetTransform()->SetParent(canvas->GetTransform());
    controls = group->AddComponent<CanvasGroup>();
    ui->ControlsGroup = controls;
    GameObject* button = GameObject::Create("SkipCutscene");
    button->GetTransform()->SetParent(canvas->GetTransform());
    skip = button->AddComponent<Button>();
  }

  void BuildCameras() {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->AddComponent<Camera>();
    brain = eye->AddComponent<CameraBrain>();
    // Differs from the SmartUpdate that a cutscene sets, so both the change and its return can be
    // seen.
    brain->updateMethod = CameraUpdateMethod::FixedUpdate;
    GameObject* orbit = GameObject::Create("FreeLook");
    auto* look = orbit->AddComponent<FreeLookCamera>();
    look->follow = player->GetTransform();
    look->lookAt = player->GetTransform();
    auto* rig = GameObject::Create("Rig")->AddComponent<Tavik::CameraManager>();
    rig->CameraBrain = brain;
    rig->MainCamera = look;
  }

  /// A character of the cutscene: an animator with the motor's graph, a grounder, and a body child that
  /// is not its first child.
  GameObject* Npc(const std::string& name, Vec3 at) {
    GameObject* root = GameObject::Create(name);
    root->GetTransform()->SetPosition(at);
    root->AddComponent<Animator>()->SetController(Assets::Current().Get<AnimatorController>("Motor"));
    root->AddComponent<GrounderFBBIK>();
    // Takes sibling index 0 and pushes the body to 1. Without it, a test could not tell a body put
    // back as first child from one put back in its old place.
    GameObject::Create("Badge")->GetTransform()->SetParent(root->GetTransform(), false);
    GameObject* body = GameObject::Create("Body");
    body->GetTransform()->SetParent(root->GetTransform(), false);
    // Only m_Character is set; the handler finds its animator, controller, manager and grounder
    // when it is initialised.
    auto* handler = root->AddComponent<TimelineHandler>();
    handler->m_Character = body->AddComponent<Animator>();
    return root;
  }

  void BuildCutscene() {
    cameras = GameObject::Create("Cameras");
    auto* shot = cameras->AddComponent<VirtualCamera>();
    shot->priority = 0;
    cameras->GetTransform()->SetPosition({0, 5, -5});
    cameras->SetActive(false);
    GameObject* go = GameObject::Create("Cutscene");
    // The object is off before the director is added and stays off until the cutscene is played.
    // PlayToEnd takes an inactive object as the sign of the end.
    go->SetActive(false);
    director = go->AddComponent<PlayableDirector>();
    director->playOnAwake = false;
    director->playableAsset = AssetRef<TimelineAsset>(Assets::Current().Get<TimelineAsset>("Cut"));
    // Player and Camera stay unbound on purpose, so that a test can see whether the controller
    // bound them.
    director->SetGenericBinding("Npc", npc->GetComponent<TimelineHandler>()->m_Character.Get());
    director->references.push_back({"Shot", shot});
    // The listener can run while the object is being destroyed, as when its scene is unloaded in
    // mid-play. It holds a Ref and checks it, where a plain pointer might no longer be valid.
    const Ref<GameObject> self = go;
    director->stopped.AddListener([self] {
      if (GameObject* g = self.Get()) g->SetActive(false);
    });
    events = go->AddComponent<Tavik::TimelineEvents>();
    events->SkipAble = true;
    events->Cameras = cameras;
    // The player is not listed: it reaches the cutscene through the controller.
    events->OtherCharacters = {npcHandler};
    // These are the first listeners, so their marks come before those of listeners a test adds.
    events->OnTimelineStart.AddListener([] { gametest::Mark("start"); });
    events->OnTimelineEnd.AddListener([] { gametest::Mark("end"); });
  }

  bool CanControl() const { return player->GetComponent<Tavik::ControllerInputManager>()->CanControl; }
  /// Frames of 1/60 s until the cutscene's object is off again; the seconds that took, or -1.
  double PlayToEnd(double limit = 3) {
    const double start = Time::TimeSinceStart();
    // The limit is turned into frames, 180 for the default of 3 seconds, so a cutscene that never
    // ends can't hang the test.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      rt->Frame(1.0 / 60);
      // Looked at after the frame, so a success is at least one frame long and above 0. Callers
      // rely on that to tell it from -1.
      if (!director->GetGameObject()->ActiveSelf()) return Time::TimeSinceStart() - start;
    }
    return -1;
  }
};

}  // namespace cutscenetest
