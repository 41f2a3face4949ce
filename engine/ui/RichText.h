#pragma once
// A label whose text may carry style tags, each kind nesting on its own:
//   <color=#RRGGBB> or <color=#RRGGBBAA> or <color=red> ... </color>
//   <b> ... </b>
//   <size=32> (pixels) or <size=150%> (of the label's size) ... </size>
// A tag that is not one of these, is malformed, or closes nothing open is shown as written.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Text.h"

namespace engine {

/// A stretch of text in one style.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  int fontSize = 0;
  bool operator==(const TextRun&) const = default;
};

class RichText final : public Text {
 public:
  /// The text cut into styled runs, starting from this label's colour and font size.
  std::vector<TextRun> Runs() const { return Parse(text, color, fontSize); }
  /// The text as shown, without its tags.
  std::string PlainText() const;

  static std::vector<TextRun> Parse(std::string_view text, Color baseColor, int baseFontSize);

  static void Register(reflect::Registry& r);
};

}  // namespace engine
