#include "game/minigames/Quiz.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "game/frame/ActivityManager.h"

namespace {

constexpr double kNextQuestionDelay = 3;  ///< seconds the chosen answer stays on the board
constexpr double kLevelEndDelay = 2;      ///< seconds between the deciding answer and the activity's end
constexpr int kLastWarmUpIndex = 3;       ///< correct answers up to this index only move on
constexpr int kMissesAllowed = 2;

void SetLabel(const engine::Ref<engine::RichText>& label, std::string text) {
  if (engine::RichText* l = label.Get()) l->text = std::move(text);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace

const Question* Quiz::QuestionAt(int index) const {
  if (HasQuestion(index)) return &Question1[static_cast<std::size_t>(index)];
  engine::Log::Error("Quiz '" + GetName() + "': no question at index " + std::to_string(index) + " (the list has " +
                     std::to_string(Question1.size()) + ")");
  return nullptr;
}

void Quiz::PutQuestionUp(const Question& q) {
  SetLabel(QuestionText, q.question);
  SetLabel(AnswerOnGirlHand, std::to_string(q.correctAns));
}

void Quiz::WriteOnBoard(int answer) {
  SetLabel(AnsOnBoard, std::to_string(answer));
  PlayDust();
  SetActive(QuizPnael, false);
}

void Quiz::PlayDust() {
  if (engine::ParticleEffect* dust = DustParticles.Get()) dust->Play();
}

void Quiz::satrtQuiz() {
  if (const Question* q = QuestionAt(CurrentIndex)) PutQuestionUp(*q);
}

void Quiz::showPanel() {
  const Question* q = QuestionAt(CurrentIndex);
  if (!q) return;
  SetActive(QuizPnael, true);
  SetLabel(Correct, std::to_string(q->correctAns));
  SetLabel(Wrong, std::to_string(q->wrongAns));
}

void Quiz::CorrectButton() {
  const Question* q = QuestionAt(CurrentIndex);
  if (!q) return;
  WriteOnBoard(q->correctAns);
  if (CurrentIndex > kLastWarmUpIndex) {
    StartCoroutine(LevelPass());
    return;
  }
  ++CurrentIndex;
  SetLabel(QuestionDone, std::to_string(CurrentIndex + 1));
  // A list too short to reach the deciding question: every question there was got a right answer.
  if (!HasQuestion(CurrentIndex)) {
    engine::Log::Warning("Quiz '" + GetName() + "': no question left after a correct answer; the activity passes");
    StartCoroutine(LevelPass());
    return;
  }
  StartCoroutine(NextQuestion());
}

void Quiz::WrongAnswer() {
  const Question* q = QuestionAt(CurrentIndex);
  if (!q) return;
  WriteOnBoard(q->wrongAns);
  ++missed;
  SetLabel(missesAns, std::to_string(missed));
  if (missed > kMissesAllowed) {
    StartCoroutine(LevelFail());
    return;
  }
  ++CurrentIndex;
  // Misses push the index past the fifth question; a list that ends before the next one cannot be won
  // any more, so the quiz fails rather than read past its end.
  if (!HasQuestion(CurrentIndex)) {
    engine::Log::Warning("Quiz '" + GetName() + "': no question left after a wrong answer; the activity fails");
    StartCoroutine(LevelFail());
    return;
  }
  StartCoroutine(NextQuestion());
}

engine::Routine Quiz::NextQuestion() {
  co_await engine::WaitForSeconds(kNextQuestionDelay);
  PlayDust();
  // The index as it is now: an answer given during the wait has moved it on.
  if (const Question* q = QuestionAt(CurrentIndex)) PutQuestionUp(*q);
  SetActive(HandButton, true);
  SetLabel(AnsOnBoard, "?");
}

engine::Routine Quiz::LevelPass() {
  co_await engine::WaitForSeconds(kLevelEndDelay);
  if (Tavik::ActivityManager* manager = Tavik::ActivityManager::Instance()) {
    manager->CurrentActivityComplete();
    manager->NexActivityUnlock();
  } else {
    engine::Log::Error("Quiz '" + GetName() + "': no activity manager to report the pass to");
  }
}

engine::Routine Quiz::LevelFail() {
  co_await engine::WaitForSeconds(kLevelEndDelay);
  if (Tavik::ActivityManager* manager = Tavik::ActivityManager::Instance())
    manager->CurrentActivityFailed();
  else
    engine::Log::Error("Quiz '" + GetName() + "': no activity manager to report the fail to");
}

void Quiz::OnDisable() {
  // Switching the quiz off (the time limit running out, say) must not let a pending pass or fail land.
  StopAllCoroutines();
}

void Quiz::Register(engine::reflect::Registry& r) {
  r.Component<Quiz>("Quiz")
      .Field("Question1", &Quiz::Question1)
      .Field("AnswerOnGirlHand", &Quiz::AnswerOnGirlHand)
      .Field("QuestionText", &Quiz::QuestionText)
      .Field("Correct", &Quiz::Correct)
      .Field("Wrong", &Quiz::Wrong)
      .Field("QuizPnael", &Quiz::QuizPnael)
      .Field("HandButton", &Quiz::HandButton)
      .Field("AnsOnBoard", &Quiz::AnsOnBoard)
      .Field("DustParticles", &Quiz::DustParticles)
      .Field("missesAns", &Quiz::missesAns)
      .Field("QuestionDone", &Quiz::QuestionDone)
      .Method("satrtQuiz", &Quiz::satrtQuiz)
      .Method("showPanel", &Quiz::showPanel)
      .Method("CorrectButton", &Quiz::CorrectButton)
      .Method("WrongAnswer", &Quiz::WrongAnswer);
}
