// Value tweens of scripted moments: solver weight fades by LerpValue (from code and from scene event
// lists, which pick the overload by the solver given) and the prop that follows a bone.

#include "tests/game/story/StoryTestSupport.h"

#include <functional>
#include <vector>

#include "game/story/LerpValue.h"
#include "game/story/TransformPositionLerp.h"

namespace {

using namespace storytest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Tavik::TransformPositionLerp;

struct Tweens : StoryTest {
  GameObject* girl = Humanoid("Girl");
  Tavik::GameManager* frame = FrameFor(girl);  // the follower ticks on its list
  LookAtIK* look = girl->GetComponent<LookAtIK>();
  LerpValue* fader = girl->AddComponent<LerpValue>();

  Tweens() { fader->IK = look; }

  /// The weight right after the starter and after each of the next frames, frames of 0.125 s.
  std::vector<float> Fade(const std::function<void()>& start, const std::function<float()>& weight, int frames = 5) {
    Frames(1, 0.125);
    start();
    std::vector<float> seen{weight()};
    for (int i = 0; i < frames; ++i) {
      Frames(1, 0.125);
      seen.push_back(weight());
    }
    return seen;
  }
};

struct FadeCase {
  const char* name;
  float duration;
  float before;  ///< the solver's weight before the starter
  bool unlerp;
  std::vector<float> seen;
};

class WeightFades : public Tweens, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(WeightFades, StepOncePerFrameFromTheFirstAndEndOnTheirValue) {
  const FadeCase& c = GetParam();
  fader->Duration = c.duration;
  look->solver.IKPositionWeight = c.before;
  auto weight = [&] { return look->solver.IKPositionWeight; };
  const auto seen = Fade([&] { c.unlerp ? fader->Unlerp(look) : fader->Lerp(0, 1); }, weight, 4);
  EXPECT_THAT(seen, ElementsAreArray(c.seen));
  // The fade has ended: nothing sets the weight any more.
  look->solver.IKPositionWeight = 0.4f;
  Frames(2, 0.125);
  EXPECT_EQ(look->solver.IKPositionWeight, 0.4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeightFades,
    ::testing::Values(FadeCase{"LerpRises", 0.5f, 0, false, {0.25f, 0.5f, 0.75f, 1, 1}},
                      FadeCase{"UnlerpIgnoresTheWeightBefore", 0.5f, 0.3f, true, {0.75f, 0.5f, 0.25f, 0, 0}},
                      FadeCase{"NoDurationLeavesTheWeight", 0, 0.3f, true, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

TEST_F(Tweens, SceneEventListsPickTheStarterByTheSolverTheyPass) {
  content.Write("scenes/Fades.json", R"({"objects": [
    {"id": "girl", "components": [{"type": "engine::LookAtIK"}, {"type": "engine::FullBodyBipedIK"},
                                   {"type": "LerpValue", "Duration": 0.5}]},
    {"id": "cue", "components": [{"type": "oaktest::Probe", "onFire": [
      {"target": "#girl:LerpValue", "method": "Unlerp", "arg": "#girl:engine::FullBodyBipedIK"},
      {"target": "#girl:LerpValue", "method": "Lerp", "arg": "#girl"}]}]}]})");
  ASSERT_NE(Load("Fades"), nullptr);
  GameObject* loaded = GameObject::Find("girl");
  Frames(1, 0.125);
  loaded->GetComponent<LookAtIK>()->solver.IKPositionWeight = 0;
  GameObject::Find("cue")->GetComponent<oaktest::Probe>()->onFire.Invoke();
  EXPECT_EQ(loaded->GetComponent<FullBodyBipedIK>()->solver.IKPositionWeight, 0.75f);
  EXPECT_EQ(loaded->GetComponent<LookAtIK>()->solver.IKPositionWeight, 0.25f);  // "#girl": its look-at solver
}

TEST_F(Tweens, AWrongSolverInAnEventListIsAnErrorNamingBoth) {
  content.Write("scenes/Bad.json", R"({"objects": [
    {"id": "girl", "components": [{"type": "LerpValue"}, {"type": "oaktest::Probe", "onFire": [
      {"target": "#girl:LerpValue", "method": "Lerp", "arg": "#girl:oaktest::Probe"}]}]}]})");
  std::vector<reflect::LoadError> errors;
  EXPECT_EQ(SceneManager::Current().LoadNow("Bad", LoadSceneMode::Single, &errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].path, "/objects/0/components/1/onFire/0/arg");
  EXPECT_EQ(errors[0].message, "the argument is not a engine::LookAtIK or a engine::FullBodyBipedIK");
}

struct Follow : Tweens {
  GameObject* book = GameObject::Create("Book");
  TransformPositionLerp* follow = book->AddComponent<TransformPositionLerp>();
  Transform* hand = girl->GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::RightHand);

  Follow() {
    follow->m_Animator = girl->GetComponent<Animator>();
    follow->PositionOffset = {0, 0, 0.1f};
    follow->RotationOffset = {0, 90, 0};
    girl->GetTransform()->SetRotation(math::Euler({0, 30, 0}));
    Frames(1, 1.0 / 60);
  }
  /// Where the book heads, its offset turned by its rotation before the step (the step turns it after).
  Vec3 Target(Quat rotation) const { return hand->GetPosition() + rotation * Vec3(0, 0, 0.1f); }
  Vec3 Target() const { return Target(book->GetTransform()->GetRotation()); }
};

TEST_F(Follow, EasesInOverTheFirstSecondThenHoldsTheBoneWithItsOffset) {
  const Vec3 start = book->GetTransform()->GetPosition();
  const Quat turn = book->GetTransform()->GetRotation();
  follow->StartLerp(true);
  Frames(1, 1.0 / 60);
  // The rate is 1000 × 1/60 per second in the first frame: 1/60 × that of the way.
  const float fraction = (1.0f / 60) * (1000.0f / 60);
  EXPECT_TRUE(playertest::Near(book->GetTransform()->GetPosition(), math::Lerp(start, Target(turn), fraction)));
  EXPECT_LT(math::Angle(book->GetTransform()->GetRotation(), math::Euler({0, 120, 0})), 0.01f);

  Frames(10, 1.0 / 60);  // the rate has passed 60 per second: a frame covers the whole way
  girl->GetTransform()->SetPosition({1, 0, 2});
  Frames(1, 1.0 / 60);
  EXPECT_TRUE(playertest::Near(book->GetTransform()->GetPosition(), Target()));

  follow->StartLerp(false);
  const Vec3 dropped = book->GetTransform()->GetPosition();
  girl->GetTransform()->SetPosition({-1, 0, 0});
  Frames(3, 1.0 / 60);
  EXPECT_EQ(book->GetTransform()->GetPosition(), dropped);
}

TEST_F(Follow, ParentsFollowTheSwitches) {
  GameObject* desk = GameObject::Create("Desk");
  book->GetTransform()->SetParent(desk->GetTransform());
  follow->MakeChild = true;
  follow->StartLerp(true);
  EXPECT_EQ(book->GetTransform()->GetParent(), girl->GetTransform());
  follow->StartLerp(false);
  EXPECT_EQ(book->GetTransform()->GetParent(), desk->GetTransform());

  // Made a child of the bone whichever way it is switched.
  follow->MakeChild = false;
  follow->MakeChildOfBone = true;
  follow->StartLerp(false);
  EXPECT_EQ(book->GetTransform()->GetParent(), hand);
}

TEST_F(Follow, WithoutACharacterNothingMovesAndAReEnabledFollowerStepsOncePerFrame) {
  follow->m_Animator = nullptr;
  follow->StartLerp(true);
  Frames(5, 1.0 / 60);
  EXPECT_EQ(book->GetTransform()->GetPosition(), Vec3(0));

  follow->m_Animator = girl->GetComponent<Animator>();
  follow->SetEnabled(false);
  follow->SetEnabled(true);
  follow->StartLerp(true);
  const Vec3 start = book->GetTransform()->GetPosition();
  const Quat turn = book->GetTransform()->GetRotation();
  Frames(1, 1.0 / 60);
  const float fraction = (1.0f / 60) * (1000.0f / 60);
  EXPECT_TRUE(playertest::Near(book->GetTransform()->GetPosition(), math::Lerp(start, Target(turn), fraction)));
}

}  // namespace
