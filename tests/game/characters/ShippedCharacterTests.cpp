// The characters the game ships: every controller and clip loads, the states and parameters the game's
// components name are there, every character template builds into a complete humanoid that plays, and the
// wardrobe dresses the playable ones in each of their outfits.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/GrounderFBBIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/ik/LookAtIK.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "app/Modules.h"
#include "game/frontend/Wardrobe.h"
#include "tests/engine/anim/AnimTestRig.h"

namespace engine {
namespace {

// The tests load the real content folder of the game and check that it fits what the code expects
// of it. They go from the animation controllers, by state and parameter name, through each
// character template, built and walked for a second, to the wardrobe, whose dressed bodies are
// compared piece by piece with the characters' own templates. The fixture points the content root
// at the shipped files and registers the types before anything loads, and the captured log turns
// silent loading problems into failures.
const char* const kCharacters[] = {"Boy", "Brisca", "Girl", "Teacher", "BullyA", "BullyB", "Keeper", "KungFuMaster"};

struct ShippedCharacters : ::testing::Test {
  // Member initialisers run before the constructor's body, so this records the root before it is
  // changed.
  std::string previousRoot = Content::Root();
  std::unique_ptr<Runtime> rt;
  LogCapture log;
  ShippedCharacters() {
    Log::SetEchoToStderr(false);
    Content::SetRoot(OAK_CONTENT_DIR);
    rt = animtest::MakeAnimRuntime();
    oak::RegisterAllTypes(reflect::Registry::Global());
  }
  ~ShippedCharacters() override {
    // The runtime is destroyed while the shipped content is still the root. Only then does the old
    // root come back for other tests.
    rt.reset();
    Content::SetRoot(previousRoot);
  }
  // Load errors are reported as test failures but do not stop the test. The result is null if the
  // asset is missing or of another type, so callers check it before use.
  std::shared_ptr<AnimatorController> Controller(const std::string& name) {
    reflect::LoadContext ctx("test");
    auto c = std::dynamic_pointer_cast<AnimatorController>(Assets::Current().Load("controller", name, ctx));
    for (const auto& e : ctx.Errors()) ADD_FAILURE() << e.Format();
    return c;
  }
  // A state may sit in any layer, so each one is searched. A negative index from FindState means
  // the layer lacks it.
  static bool Has(const AnimatorController& c, const char* state) {
    for (std::size_t l = 0; l < c.layers.size(); ++l)
      if (c.FindState(static_cast<int>(l), state) >= 0) return true;
    return false;
  }
};

TEST_F(ShippedCharacters, ControllersHaveTheStatesAndParametersTheGameUses) {
  auto player = Controller("Player");
  auto fighter = Controller("Fighter");
  auto npc = Controller("Npc");
  ASSERT_TRUE(player && fighter && npc);
  // The player and the fighter share this set of parameters, while the next list is asked of the
  // player alone.
  for (const char* p : {"Walk", "Turn", "OnGround", "CanMove", "JumpHeight", "JumpForward", "AngleDeltaRad", "Jumping",
                        "Interacting", "Action", "AttackMode", "IsAttacking", "FreezeRotation", "DamageReceiving",
                        "StickToGround", "isdead"}) {
    EXPECT_GE(player->FindParameter(p), 0) << p;
    EXPECT_GE(fighter->FindParameter(p), 0) << p;
  }
  for (const char* p : {"Sneak", "Cheat", "GoingBack", "GirlPick", "Forward"}) EXPECT_GE(player->FindParameter(p), 0) << p;
  for (const char* p : {"Hit", "Dodge", "Holding", "Action", "Forward", "isdead"}) EXPECT_GE(npc->FindParameter(p), 0) << p;
  for (const char* s : {"Jump", "Land", "RunLand", "Attack1", "Attack2", "Attack3", "Damage1", "Damage2", "Dead", "Push",
                        "Throw", "Kick", "No", "Punch", "Chop", "HighKick", "Spin", "Bow", "Sneak", "Cheat", "GoingBack",
                        "GirlPick", "None", "Talk", "Wave", "Sit", "WriteBoard"})
    EXPECT_TRUE(Has(*player, s)) << s;
  for (const char* s : {"Attack1", "Dead", "Push", "Damage1", "None"}) EXPECT_TRUE(Has(*fighter, s)) << s;
  for (const char* s : {"Hit", "Dodge", "Holding", "No", "Dead", "None", "Talk", "WriteBoard", "KeeperReady"})
    EXPECT_TRUE(Has(*npc, s)) << s;
  // Walking and running carry the body forward.
  const ControllerState& loco = player->layers[0].states[static_cast<std::size_t>(player->FindState(0, "Locomotion"))];
  // The two sides must agree: for Idle both are false, and for any other clip in the blend both
  // must be true.
  for (const StateMotion& m : loco.motions)
    EXPECT_EQ(m.clip->HasRootMotion(), m.clip->name != "Idle") << m.clip->name;
}

TEST_F(ShippedCharacters, EveryCharacterIsACompleteHumanoidThatWalks) {
  for (const char* name : kCharacters) {
    SCOPED_TRACE(name);
    auto t = Assets::Current().Get<Template>(std::string("characters/") + name);
    ASSERT_TRUE(t);
    GameObject* go = Instantiate(*t);
    auto* a = go->GetComponent<Animator>();
    ASSERT_TRUE(a && a->HasController());
    EXPECT_TRUE(go->GetComponent<LookAtIK>() && go->GetComponent<FullBodyBipedIK>() && go->GetComponent<GrounderFBBIK>());
    for (int b = 0; b < kHumanBoneCount; ++b) {
      const auto bone = static_cast<HumanBodyBones>(b);
      const std::string_view n = HumanBoneName(bone);
      // The last finger joints, the toes, the jaw and the upper chest may be absent from a
      // skeleton. Every other humanoid bone must be mapped.
      const bool optional = n.find("Distal") != std::string_view::npos || n.find("Toes") != std::string_view::npos ||
                            bone == HumanBodyBones::Jaw || bone == HumanBodyBones::UpperChest;
      EXPECT_TRUE(optional || a->GetBoneTransform(bone)) << n;
    }
    EXPECT_TRUE(a->GetBoneTransform(HumanBodyBones::LeftHand)->GetGameObject()->GetComponent<HandPoser>());
    EXPECT_GE(go->GetComponentsInChildren<MeshRenderer>().size(), 40u);
    // The feet stand on the object's base.
    const float foot = a->GetBoneTransform(HumanBodyBones::LeftFoot)->GetPosition().y;
    EXPECT_GT(foot, 0.04f);
    EXPECT_LT(foot, 0.1f);

    // Root motion lets the walking clip itself move the object, so the distance measured below
    // comes from the animation.
    a->applyRootMotion = true;
    // Controllers differ in the name of the parameter that drives walking, so the one that is
    // present is used.
    const std::string forward = a->HasParameter("Walk") ? "Walk" : "Forward";
    // 60 frames of 1/60 s make one second of walking.
    for (int i = 0; i < 60; ++i) {
      a->SetFloat(forward, 0.5f);
      rt->Frame(1.0 / 60);
    }
    const float walked = go->GetTransform()->GetPosition().z;
    // The bounds grow with the size of the body. At a scale of 1 the character must get between
    // 0.6 and 1.5 units along z in that second.
    EXPECT_GT(walked, 0.6f * a->GetHumanScale());
    EXPECT_LT(walked, 1.5f * a->GetHumanScale());
    Destroy(go);
    rt->Frame(1.0 / 60);
  }
  // The log covers all the characters together, and here warnings count as well as errors.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0);
}


// The wardrobe of the shop and the player: both playable characters, outfit 0 being what each body wears
// (so that every other outfit has pieces to replace), and a body like the player's, dressed, drawn exactly
// as the character's template with the outfit's pieces in place of the body's own.
TEST_F(ShippedCharacters, TheWardrobeDressesABodyAsEachCharacterInEachOutfit) {
  auto holder = Assets::Current().Get<Template>("player/Wardrobe");
  ASSERT_TRUE(holder);
  // The wardrobe is read from the template's prototype, so no copy of the holder has to be built.
  const ::Wardrobe* wardrobe = holder->Prototype()->GetComponent<::Wardrobe>();
  ASSERT_TRUE(wardrobe);
  ASSERT_EQ(wardrobe->Characters.size(), 2u);
  // The pointers are compared, so the wardrobe must refer to the very same loaded template, not to
  // an equal copy.
  EXPECT_EQ(wardrobe->Characters[0].Body.Get(), Assets::Current().Get<Template>("characters/Boy").get());
  EXPECT_EQ(wardrobe->Characters[1].Body.Get(), Assets::Current().Get<Template>("characters/Brisca").get());
  using Drawn = std::vector<std::pair<std::string, const Material*>>;
  // A local struct with a static function can call itself, which a plain lambda cannot do by name.
  struct Walk {
    // Walks the tree depth first and records each material slot with the path of its object. The
    // path starts empty at the model, and comparing two lists therefore checks hierarchy, order
    // and materials together.
    static void Collect(const Transform& t, const std::string& path, Drawn& out) {
      if (auto* r = t.GetGameObject()->GetComponent<MeshRenderer>())
        for (const auto& m : r->sharedMaterials) out.emplace_back(path, m.Get());
      for (Transform* child : t.Children()) Collect(*child, path + "/" + child->GetGameObject()->GetName(), out);
    }
  };
  auto boy = Assets::Current().Get<Template>("characters/Boy");
  for (std::size_t c = 0; c < wardrobe->Characters.size(); ++c) {
    const WardrobeCharacter& character = wardrobe->Characters[c];
    ASSERT_EQ(character.Outfits.size(), 3u) << character.Name;
    const WardrobeOutfit& own = character.Outfits[0];
    Drawn body;
    Walk::Collect(*character.Body->Prototype()->GetTransform()->Find("Model"), "", body);
    // If a body did not wear its own outfit's pieces, the replacement below would find nothing to
    // change and the comparison would prove little.
    for (const auto* piece : {&own.Top, &own.Bottom, &own.Shoes})
      EXPECT_TRUE(std::any_of(body.begin(), body.end(), [&](const auto& p) { return p.second == piece->Get(); }))
          << character.Name << " does not wear its own outfit's pieces";
    for (std::size_t o = 0; o < character.Outfits.size(); ++o) {
      SCOPED_TRACE(character.Name + " in " + character.Outfits[o].Name);
      const WardrobeOutfit& worn = character.Outfits[o];
      ASSERT_TRUE(worn.Top && worn.Bottom && worn.Shoes);
      Drawn expected = body;
      // Each slot that holds one of the body's own pieces gets the matching piece of the worn
      // outfit, and other materials stay. The else branches keep a slot from being replaced twice.
      // For outfit 0 the list comes out unchanged.
      for (auto& [path, material] : expected)
        if (material == own.Top.Get()) material = worn.Top.Get();
        else if (material == own.Bottom.Get()) material = worn.Bottom.Get();
        else if (material == own.Shoes.Get()) material = worn.Shoes.Get();
      // The starting body is the boy for both characters, so dressing him as the second one must
      // also change the body, not just the clothes. Two characters with three outfits give six
      // such runs.
      GameObject* player = Instantiate(*boy);
      wardrobe->Dress(*player, static_cast<int>(c), static_cast<int>(o));
      Drawn dressed;
      Walk::Collect(*player->GetTransform()->Find("Model"), "", dressed);
      // Paths are part of the comparison, so dressing must not leave extra or missing drawn parts
      // behind.
      EXPECT_EQ(dressed, expected);
      Destroy(player);
      rt->Frame(1.0 / 60);
    }
  }
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine
