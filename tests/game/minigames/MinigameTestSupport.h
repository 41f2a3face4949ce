#pragma once
// The game fixture with the effects module as well (the quiz's dust), and a small level built from
// data: an environment whose level 0 is a quiz, with a board, the girl's hand, the hand button and the
// answer panel, and a clock run by a timer.

#include <string>

#include "engine/fx/FxSystem.h"
#include "engine/fx/FxTypes.h"
#include "engine/ui/RichText.h"
#include "tests/game/frame/LevelScenes.h"

namespace gametest {

class MinigameTest : public GameTest {
 protected:
  MinigameTest() {
    engine::RegisterFxTypes(engine::reflect::Registry::Global());
    engine::FxSystem::Current();
  }
};

/// The parts of the gameplay interface a mini-game reaches: the mission panels and the hint; and the
/// probe named Log.
inline std::string MiniInterface() {
  return R"(
  { "id": "ui", "name": "UI", "components": [ { "type": "Tavik::UIManager", "InitFromGameManager": false,
      "HintTxt": "#hintText", "MissionCompletePanel": "#complete", "MissionFailedPanel": "#failed" } ],
    "children": [
      { "id": "hintText", "name": "HintText", "components": [ { "type": "engine::RichText" } ] },
      { "id": "complete", "name": "Complete", "active": false },
      { "id": "failed", "name": "Failed", "active": false } ] },
  { "id": "log", "name": "Log", "components": [ { "type": "oaktest::Probe" } ] })";
}

/// `questions` questions "q0".."qN": question i has correct answer 10 + i and wrong answer 20 + i.
inline std::string QuizQuestions(int questions) {
  std::string out;
  for (int i = 0; i < questions; ++i)
    out += (i ? ", " : "") + std::string(R"({ "question": "q)") + std::to_string(i) + R"(", "correctAns": )" +
           std::to_string(10 + i) + R"(, "wrongAns": )" + std::to_string(20 + i) + " }";
  return out;
}

/// The quiz environment; the activity's lists report "complete" and "failed" to the probe named Log.
inline std::string QuizEnvironment(int questions) {
  return R"(
  { "id": "env", "name": "Classroom", "components": [
      { "type": "Tavik::ActivityManager", "Activity": [ { "LevelIndex": 0, "m_Activity": "#level" } ] } ],
    "children": [
      { "id": "level", "name": "Pop Quiz", "components": [ { "type": "Tavik::Activity",
          "OnComplete": [ )" + Say("complete") + R"( ], "OnFailed": [ )" + Say("failed") + R"( ] } ],
        "children": [
          { "id": "board", "name": "Board", "children": [
              { "id": "question", "name": "Question", "components": [ { "type": "engine::RichText" } ] },
              { "id": "onBoard", "name": "OnBoard", "components": [ { "type": "engine::RichText", "text": "?" } ] },
              { "id": "misses", "name": "Misses", "components": [ { "type": "engine::RichText", "text": "0" } ] },
              { "id": "done", "name": "Done", "components": [ { "type": "engine::RichText", "text": "1" } ] },
              { "id": "dust", "name": "Dust", "components": [ { "type": "engine::ParticleEffect", "looping": false,
                  "playOnAwake": false, "duration": 0.5, "startLifetime": 0.5, "emissionRate": 0,
                  "bursts": [ { "time": 0, "count": 12 } ] } ] } ] },
          { "id": "hand", "name": "Hand", "components": [ { "type": "engine::RichText" } ] },
          { "id": "handButton", "name": "HandButton" },
          { "id": "panel", "name": "Panel", "active": false, "children": [
              { "id": "correct", "name": "CorrectLabel", "components": [ { "type": "engine::RichText" } ] },
              { "id": "wrong", "name": "WrongLabel", "components": [ { "type": "engine::RichText" } ] } ] },
          { "id": "quiz", "name": "Quiz", "components": [ { "type": "Quiz", "Question1": [ )" +
         QuizQuestions(questions) + R"( ],
              "AnswerOnGirlHand": "#hand:engine::RichText", "QuestionText": "#question:engine::RichText",
              "Correct": "#correct:engine::RichText", "Wrong": "#wrong:engine::RichText", "QuizPnael": "#panel",
              "HandButton": "#handButton", "AnsOnBoard": "#onBoard:engine::RichText",
              "DustParticles": "#dust:engine::ParticleEffect", "missesAns": "#misses:engine::RichText",
              "QuestionDone": "#done:engine::RichText" } ] } ] } ] })";
}

inline std::string Label(const char* name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  return go ? go->GetComponent<engine::RichText>()->text : std::string("<hidden>");
}

}  // namespace gametest
