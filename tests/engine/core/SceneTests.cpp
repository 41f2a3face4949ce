// Scenes as the core keeps them: creation, the persistent scene, moving roots, finding objects.

#include "CoreTestSupport.h"

#include "engine/core/Ref.h"

using namespace engine;
using namespace coretest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

using Scenes = CoreTest;

// Puts a live object into any chosen scene, whereas GameObject::Create always picks the active
// one. The object is staged in the scene first and only then made live, so whatever runs on going
// live already sees the right scene.
GameObject* CreateIn(Runtime& rt, Scene* scene, const char* name) {
  GameObject* go = rt.CreateStaged(name, scene);
  rt.GoLive({go});
  return go;
}

std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
  std::vector<std::string> out;
  for (GameObject* go : objects) out.push_back(go->GetName());
  return out;
}

TEST_F(Scenes, CreatedScenesAreLoadedAndTheFirstBecomesActive) {
  Scene* a = rt->CreateScene("A", "scenes/a.json");
  Scene* b = rt->CreateScene("B");
  EXPECT_TRUE(a->IsLoaded());
  EXPECT_FALSE(a->IsPersistent());
  EXPECT_EQ(rt->ActiveScene(), a);
  EXPECT_EQ(rt->FindScene("B"), b);
  EXPECT_EQ(rt->FindScene("DontDestroyOnLoad"), nullptr);
  EXPECT_EQ(rt->SceneByHandle(b->Handle()), b);
  EXPECT_NE(a->Handle(), b->Handle());
  EXPECT_EQ(a->Path(), "scenes/a.json");
  // The list keeps creation order, and two scenes with different handles stay two entries.
  EXPECT_EQ(rt->LoadedScenes(), (std::vector<Scene*>{a, b}));
  EXPECT_EQ(GameObject::Create("InA")->GetScene(), a);
  rt->SetActiveScene(b);
  EXPECT_EQ(GameObject::Create("InB")->GetScene(), b);
  rt->SetActiveScene(rt->PersistentScene());  // refused: objects are not created there
  EXPECT_EQ(rt->ActiveScene(), b);
}

TEST_F(Scenes, PersistentObjectsSurviveUnloadingTheirScene) {
  Scene* level = rt->CreateScene("Level");
  Scene* other = rt->CreateScene("Other");
  GameObject* root = CreateIn(*rt, level, "Root");
  GameObject* child = CreateIn(*rt, level, "Child");
  // Parenting comes before DontDestroyOnLoad, which is then called on the child: Root is no longer
  // the object named in the call and has to be reached through its descendant.
  child->GetTransform()->SetParent(root->GetTransform());
  AddProbe(root);
  AddProbe(CreateIn(*rt, level, "Doomed"));
  // A Ref can still be tested after its object is gone. The raw pointer from Find would dangle
  // once the scene is unloaded.
  Ref<GameObject> doomed(GameObject::Find("Doomed"));
  DontDestroyOnLoad(child);  // moves the whole root
  EXPECT_EQ(root->GetScene(), rt->PersistentScene());
  EXPECT_EQ(child->GetScene(), rt->PersistentScene());
  // Empties the record of callbacks, so the next Take holds only what the unload causes.
  Take();

  rt->UnloadSceneNow(level);  // at once, with callbacks
  EXPECT_THAT(Take(), ElementsAre("Doomed.OnDisable", "Doomed.OnDestroy"));
  EXPECT_FALSE(doomed);
  // Level was created first and so was active. Unloading it hands that role to the remaining
  // scene.
  EXPECT_EQ(rt->ActiveScene(), other);
  // The persistent scene holds Root and Child by now, yet it is not listed among the loaded
  // scenes.
  EXPECT_EQ(rt->LoadedScenes(), (std::vector<Scene*>{other}));
  EXPECT_EQ(GameObject::Find("Child"), child);
  rt->Frame(0.01);
  EXPECT_EQ(Only(TakeNoFixed(), {"Root.Update"}).size(), 1u);

  // With the last ordinary scene gone there is no active scene, and the persistent one does not
  // take its place. Create still has to return an object that belongs to some other scene.
  rt->UnloadSceneNow(other);
  EXPECT_EQ(rt->ActiveScene(), nullptr);
  EXPECT_NE(GameObject::Create("New")->GetScene(), rt->PersistentScene());
}

// Unloads its own scene when it is destroyed (a level object that ends the level on its way out).
class UnloadsItsSceneOnDestroy final : public Behaviour {
 public:
  // Runs while UnloadSceneNow for the same scene is still on the stack, so the call is nested. The
  // object must still know its scene at this point.
  void OnDestroy() override { Runtime::Current().UnloadSceneNow(GetGameObject()->GetScene()); }
};

TEST_F(Scenes, ADestructionCallbackThatUnloadsItsOwnSceneLetsTheUnloadUnderWayFinish) {
  Scene* level = rt->CreateScene("Level");
  Scene* other = rt->CreateScene("Other");
  AddProbe(CreateIn(*rt, level, "First"));
  CreateIn(*rt, level, "Ender")->AddComponent<UnloadsItsSceneOnDestroy>();
  AddProbe(CreateIn(*rt, level, "Last"));
  Take();
  rt->UnloadSceneNow(level);
  // The last created object goes first, which places Ender's nested unload between the two probes.
  // First must still get its callbacks, and each callback must appear once, neither lost nor
  // repeated by the inner call.
  EXPECT_THAT(Take(), ElementsAre("Last.OnDisable", "Last.OnDestroy", "First.OnDisable", "First.OnDestroy"));
  EXPECT_EQ(rt->LoadedScenes(), (std::vector<Scene*>{other}));
  EXPECT_EQ(GameObject::Find("First"), nullptr);
}

TEST_F(Scenes, OnlyRootsMoveToAnotherSceneAndTheirChildrenGoWithThem) {
  LogCapture log;
  Scene* a = rt->CreateScene("A");
  Scene* b = rt->CreateScene("B");
  GameObject* root = CreateIn(*rt, a, "Root");
  GameObject* child = CreateIn(*rt, a, "Child");
  child->GetTransform()->SetParent(root->GetTransform());

  // Child has a parent, so the move is refused with one logged error and its scene stays as it
  // was.
  rt->MoveToScene(child, b);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_EQ(child->GetScene(), a);

  rt->MoveToScene(root, b);
  EXPECT_EQ(root->GetScene(), b);
  EXPECT_EQ(child->GetScene(), b);
  // Root was the only root of A. Child follows through its parent and is never counted as a root
  // in either scene.
  EXPECT_EQ(a->RootCount(), 0);
  EXPECT_THAT(Names(b->RootObjects()), ElementsAre("Root"));

  // Parenting under an object of another scene moves the object there too.
  GameObject* stray = CreateIn(*rt, a, "Stray");
  stray->GetTransform()->SetParent(child->GetTransform());
  EXPECT_EQ(stray->GetScene(), b);
  EXPECT_EQ(a->RootCount(), 0);
}

class Marked : public Behaviour {};

TEST_F(Scenes, FindObjectsOfTypeSkipsInactiveAndDisabledUnlessAsked) {
  auto* plain = GameObject::Create("Plain")->AddComponent<Marked>();
  GameObject* sleeping = GameObject::Create("Sleeping");
  auto* asleep = sleeping->AddComponent<Marked>();
  sleeping->SetActive(false);
  GameObject* pair = GameObject::Create("Pair");
  // Two components of the same type on one object, with only the first disabled, show that the
  // filter works per component and not per object.
  auto* off = pair->AddComponent<Marked>();
  auto* on = pair->AddComponent<Marked>();
  off->SetEnabled(false);
  // This object never goes live, so neither search below returns its component, not even the one
  // that includes inactive objects.
  GameObject* staged = rt->CreateStaged("Staged", nullptr);
  staged->AddComponent<Marked>();
  auto* kept = GameObject::Create("Kept")->AddComponent<Marked>();
  DontDestroyOnLoad(kept->GetGameObject());

  // ElementsAre also fixes the order, which here is the order of creation. The component in the
  // persistent scene is found as well.
  EXPECT_THAT(FindObjectsOfType<Marked>(), ElementsAre(plain, on, kept));
  EXPECT_THAT(FindObjectsOfType<Marked>(true), ElementsAre(plain, asleep, off, on, kept));
  plain->SetEnabled(false);
  EXPECT_EQ(FindObjectOfType<Marked>(), on);  // the enabled one beside a disabled one
  EXPECT_EQ(FindObjectOfType<Marked>(true), plain);
  EXPECT_EQ(FindObjectOfType<Host>(true), nullptr);
}

TEST_F(Scenes, FindByNameAndTagSeesOnlyActiveObjects) {
  GameObject* a = GameObject::Create("Door");
  a->SetTag("Exit");
  GameObject* hidden = GameObject::Create("Door");
  hidden->SetTag("Exit");
  hidden->SetActive(false);
  GameObject* b = GameObject::Create("Gate");
  b->SetTag("Exit");
  DontDestroyOnLoad(b);
  GameObject* child = GameObject::Create("Knob");
  child->GetTransform()->SetParent(hidden->GetTransform());

  EXPECT_EQ(GameObject::Find("Door"), a);
  EXPECT_EQ(GameObject::Find("Gate"), b);
  EXPECT_EQ(GameObject::Find("Knob"), nullptr);  // active itself, but under an inactive parent
  EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Exit"), a);
  // The order of the matches is left open, because one object is in the persistent scene and the
  // other is not.
  EXPECT_THAT(GameObject::FindGameObjectsWithTag("Exit"), UnorderedElementsAre(a, b));
  a->SetActive(false);
  EXPECT_EQ(GameObject::Find("Door"), nullptr);
  // With the first match inactive, the search goes on to the next active object with the tag,
  // which lives in the persistent scene.
  EXPECT_EQ(GameObject::FindWithTag("Exit"), b);
  // Of the objects made here only Knob was never given a tag, and it sits under an inactive
  // parent, so no active object could match.
  EXPECT_EQ(GameObject::FindWithTag("Untagged"), nullptr);
}

}  // namespace
