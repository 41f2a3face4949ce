#pragma once

#include <string>

namespace engine::reflect {
class Registry;
}

/// One quiz question as scene data: the text put on the board, the correct answer and the wrong answer
/// offered beside it.
struct Question {
  std::string question;
  int correctAns = 0;
  int wrongAns = 0;

  static void Register(engine::reflect::Registry& r);
};
