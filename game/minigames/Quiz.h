#pragma once
// The question-and-answer mini-game. A question stands on the board and the girl holds its correct
// answer on her hand; the hand button opens a panel with the correct and the wrong answer, and the one
// chosen is written on the board with a puff of dust before the next question goes up 3 s later. The
// first correct answer from the fifth question on passes the level's activity, the third wrong answer
// fails it. The scene's buttons call the public operations; hiding the hand button when it is pressed
// is their business too.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/RichText.h"
#include "game/minigames/Question.h"

namespace engine::reflect {
class Registry;
}

class Quiz final : public engine::Behaviour {
 public:
  std::vector<Question> Question1;  ///< asked in list order
  engine::Ref<engine::RichText> AnswerOnGirlHand;
  engine::Ref<engine::RichText> QuestionText;
  engine::Ref<engine::RichText> Correct;  ///< label of the button wired to CorrectButton
  engine::Ref<engine::RichText> Wrong;    ///< label of the button wired to WrongAnswer
  engine::Ref<engine::GameObject> QuizPnael;
  engine::Ref<engine::GameObject> HandButton;
  engine::Ref<engine::RichText> AnsOnBoard;
  int missed = 0;
  int CurrentIndex = 0;
  engine::Ref<engine::ParticleEffect> DustParticles;
  engine::Ref<engine::RichText> missesAns;
  engine::Ref<engine::RichText> QuestionDone;

  void satrtQuiz();
  void showPanel();
  void CorrectButton();
  void WrongAnswer();

  void OnDisable() override;

  static void Register(engine::reflect::Registry& r);

 private:
  engine::Routine NextQuestion();
  engine::Routine LevelPass();
  engine::Routine LevelFail();

  /// The question at `index`, or nullptr (logged) when the list has none there.
  const Question* QuestionAt(int index) const;
  bool HasQuestion(int index) const { return index >= 0 && index < static_cast<int>(Question1.size()); }
  void PutQuestionUp(const Question& q);
  void WriteOnBoard(int answer);
  void PlayDust();
};
