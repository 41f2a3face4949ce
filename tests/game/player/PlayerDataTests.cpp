// The player's pieces from data: ground-check settings files, references into a template copy's parts,
// and what bad data of either says.

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace playertest {
namespace {

// The template has an Animator on the root and another on Model, and none on Head, so a reference
// can hit the wrong object or find no component. Both files are written before a test loads a
// scene.
struct PlayerData : PlayerTest {
  PlayerData() {
    content.Write("templates/Hero.json", R"({ "id": "hero", "name": "Hero",
      "components": [ { "type": "engine::Animator", "controller": "controller:Motor" }, { "type": "engine::Rigidbody" } ],
      "children": [ { "name": "Model", "components": [ { "type": "engine::Animator" } ],
                      "children": [ { "name": "Head" } ] } ] })");
    content.Write("player/grounders/Feet.json", R"({ "HandleRotation": true, "PositionSpeed": 9,
      "GroundCheckOffset": [[0, 0, 0.1], [0, 0, -0.1]] })");
  }
  /// Loads a scene with one template copy of Hero carrying a motor with `motorFields`.
  Scene* LoadHero(const std::string& motorFields) {
    // The fields are pasted in as raw JSON straight after a comma, so motorFields must hold at
    // least one member and no trailing comma. The scene file is written anew on each call, which
    // lets one test load many variants.
    content.Write("scenes/Yard.json", R"({ "objects": [ { "template": "Hero", "id": "player",
      "components": [ { "type": "Tavik::CharacterController", )" + motorFields + R"( } ] } ] })");
    return Load("Yard");
  }
  // The part must lie within a single log line; text spread over two lines is not found.
  bool Logged(const std::string& part) const {
    for (const std::string& line : log.Texts())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PlayerData, MotorReachesIntoTheTemplateCopyAndReadsItsGrounder) {
  ASSERT_NE(LoadHero(R"("m_Character": "#player/Model:engine::Animator", "m_Grounder": "grounder:Feet")"), nullptr)
      << (log.Texts().empty() ? "" : log.Texts().back());
  auto* motor = GameObject::Find("Hero")->GetComponent<Tavik::CharacterController>();
  ASSERT_TRUE(motor->m_Character);
  // The root has an Animator too but is named Hero, so the name shows that the path below the
  // object was followed.
  EXPECT_EQ(motor->m_Character->GetName(), "Model");
  ASSERT_TRUE(motor->m_Grounder);
  EXPECT_TRUE(motor->m_Grounder->HandleRotation);
  EXPECT_FLOAT_EQ(motor->m_Grounder->PositionSpeed, 9);
  EXPECT_FLOAT_EQ(motor->m_Grounder->RotationSpeed, 3) << "not in the file: the default";
  EXPECT_EQ(motor->m_Grounder->GroundCheckOffset.size(), 2u);
}

TEST_F(PlayerData, BadDataIsRefusedWithWhatAndWhere) {
  // Two faults in one file: the table expects both to be named after one load, so reading must go
  // on past the first.
  content.Write("player/grounders/Broken.json", R"({ "PositionSpeed": "fast", "Wobble": 1 })");
  struct Case {
    std::string fields;
    std::vector<std::string> said;
  };
  // Body does not exist at all, while Head exists but lacks the component; the two need different
  // messages.
  const std::vector<Case> cases = {
      {R"("m_Character": "#player/Body:engine::Animator")",
       {"/m_Character", "dangling reference '#player/Body'", "nothing below that object has that path"}},
      {R"("m_Character": "#player/Model/Head:engine::Animator")", {"/m_Character", "has no engine::Animator"}},
      {R"("m_Grounder": "grounder:Missing")", {"/m_Grounder", "grounder:Missing"}},
      {R"("m_Grounder": "grounder:Broken")", {"Broken.json", "/PositionSpeed", "/Wobble", "unknown field 'Wobble'"}},
      {R"("m_Grounder": "grounder:../scenes/Yard")", {"/m_Grounder"}},
  };
  for (const Case& c : cases) {
    // Without this, messages left from an earlier row could satisfy the present one.
    log.Clear();
    EXPECT_EQ(LoadHero(c.fields), nullptr) << c.fields;
    for (const std::string& part : c.said)
      EXPECT_TRUE(Logged(part)) << c.fields << " should say " << part << "; said: " << (log.Texts().empty() ? "" : log.Texts().back());
    EXPECT_EQ(GameObject::Find("Hero"), nullptr) << "nothing half-loaded";
  }
}

}  // namespace
}  // namespace playertest
