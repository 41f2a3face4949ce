// The classroom's scripted actions played headless in a whole run of "Gameplay" (the free period,
// activity 11) by the shipped script: walking into each zone brings the action button, a tap plays the
// action through the player's animator, the book ends up in his hands, each action stops and takes the
// button with it, and the guide line leads from one objective to the next.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/fx/LineRenderer.h"
#include "tests/game/scenarios/GameplayRun.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ClassroomActions : public scenario::GameplayRun {
 protected:
  ClassroomActions() : GameplayRun("Gameplay") {}

  engine::Animator* Player() const { return At("Player")->GetComponent<engine::Animator>(); }
  bool Performing(const char* action) const {
    return Player()->GetBool("Action") && Player()->GetCurrentAnimatorStateInfo(1).IsName(action);
  }
  static bool ButtonShown() { return Shown("Canvas/Controls/Action"); }
  /// The end of the drawn guide line, on the floor.
  static engine::Vec3 RouteEnd() {
    const auto& points = At("GuideLine")->GetComponent<engine::LineRenderer>()->positions;
    return points.empty() ? engine::Vec3(1000) : engine::Vec3(points.back().x, 0, points.back().z);
  }
  static engine::Vec3 At2D(const std::string& path) {
    const engine::Vec3 p = At(path)->GetTransform()->GetPosition();
    return {p.x, 0, p.z};
  }
  /// Walks into the action's zone and plays it: the button comes, the tap starts the action with the
  /// flag up, the button goes.
  void PlaysThroughTheButton(const char* action) {
    SCOPED_TRACE(action);
    ASSERT_TRUE(StepUntil(ButtonShown, 12)) << "the player never reached the zone";
    EXPECT_FALSE(Player()->GetBool("Action"));
    ASSERT_TRUE(StepUntilLogged(std::string("Player performs ") + action, 3));
    EXPECT_FALSE(ButtonShown());
    EXPECT_TRUE(StepUntil([&] { return Performing(action); }, 0.5));
  }
  void StopsAndLeadsOn(const char* action, const char* nextMarker) {
    SCOPED_TRACE(action);
    ASSERT_TRUE(StepUntilLogged(std::string("Player stops ") + action, 6));
    EXPECT_FALSE(Player()->GetBool("Action"));
    EXPECT_FALSE(ButtonShown());
    if (!nextMarker) return;
    const std::string marker = std::string("Activities/Free Period/") + nextMarker;
    ASSERT_TRUE(StepUntil([&] { return glm::length(RouteEnd() - At2D(marker)) < 0.4f; }, 0.2))
        << "the guide line does not lead to " << nextMarker;
  }
};

TEST_F(ClassroomActions, TheScriptWalksToEachZoneAndPlaysEachActionThroughTheActionButton) {
  ASSERT_TRUE(Start({{"Activity", 11}}, ReadFile(std::string(OAK_CONTENT_DIR) + "/autoplay/classroom-actions.json")));
  ASSERT_TRUE(StepUntilLogged("Free Period Activity Start", 8));
  ASSERT_TRUE(StepUntil([&] { return glm::length(RouteEnd() - At2D("Activities/Free Period/WaveMarker")) < 0.4f; }, 2))
      << "the first hint draws no route to its objective";
  EXPECT_TRUE(log.Contains("Teacher performs WriteBoard"));  // their default actions, at start
  EXPECT_TRUE(log.Contains("Girl performs Sit"));

  PlaysThroughTheButton("Wave");
  EXPECT_TRUE(StepUntilLogged("Girl performs Wave", 2)) << "the wave's animation event makes her wave back";
  StopsAndLeadsOn("Wave", "BookMarker");

  PlaysThroughTheButton("Pick");
  engine::Transform* book = At("Activities/Free Period/Book")->GetTransform();
  ASSERT_TRUE(StepUntilLogged("Player stops Pick", 3));
  engine::Animator* player = Player();
  for (int frame = 0; frame < 60; ++frame) StepUntil([] { return false; }, 1.0 / 60);
  const auto grip = [&](const char* side, engine::HumanBodyBones bone) {
    return glm::length(book->Find(side)->GetPosition() - player->GetBoneTransform(bone)->GetPosition());
  };
  EXPECT_LT(grip("LeftGrip", engine::HumanBodyBones::LeftHand), 0.05f) << "the left hand holds the book";
  EXPECT_LT(grip("RightGrip", engine::HumanBodyBones::RightHand), 0.05f) << "the right hand holds the book";
  EXPECT_TRUE(At("Player/Book")) << "the book goes where the player goes";
  ASSERT_TRUE(StepUntil([&] { return glm::length(RouteEnd() - At2D("Activities/Free Period/SeatMarker")) < 0.4f; }, 0.2));

  PlaysThroughTheButton("Sit");
  StopsAndLeadsOn("Sit", nullptr);
  EXPECT_TRUE(PlayScript(5));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_FALSE(log.Contains("has no receiver")) << "every animation event of the actions reached someone";
}

}  // namespace
