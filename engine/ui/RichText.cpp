/*
 * Splits marked-up text into runs of one colour, weight and size. Parse looks for tags and hands
 * Parser either plain text or a tag's content; Tag changes the current style, and Text adds
 * characters in that style. Anything that is not a valid tag stays in the output as text, so
 * malformed markup loses no characters.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/reflect/Registry.h"

namespace engine {
namespace {

struct NamedColor {
  const char* name;
  Color color;
};
constexpr NamedColor kNamedColors[] = {
    {"black", {0, 0, 0, 1}},      {"blue", {0, 0, 1, 1}},        {"green", {0, 1, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
    {"red", {1, 0, 0, 1}},        {"white", {1, 1, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
  // Strips one pair of surrounding quotes, so quoted and bare values read alike.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  for (const auto& named : kNamedColors)
    if (v == named.name) return named.color;
  if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  // Reads two hex digits per channel. "#FF8000" gives 1, about 0.5 and 0, and leaves alpha at 1;
  // the nine-character form sets alpha too.
  for (std::size_t i = 0; i * 2 + 1 < v.size(); ++i) {
    const int hi = HexDigit(v[1 + i * 2]), lo = HexDigit(v[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<int> ParseSize(std::string_view v, int baseSize) {
  const bool percent = !v.empty() && v.back() == '%';
  if (percent) v.remove_suffix(1);
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The number must fill the whole value and lie in 1..1000, which also limits percentages. "12px"
  // and a lone "%" are refused.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n <= 0 || n > 1000) return std::nullopt;
  if (!percent) return n;
  // 150% of a base size of 20 gives 30.
  return static_cast<int>(std::lround(static_cast<double>(baseSize) * n / 100.0));
}

// Each tag kind nests on its own: closing a colour leaves a bold opened inside it in force.
class Parser {
 public:
  Parser(Color color, int size) : m_baseColor(color), m_baseSize(size) {}

  void Text(std::string_view s) {
    if (s.empty()) return;
    const Color color = m_colors.empty() ? m_baseColor : m_colors.back();
    const bool bold = m_bold > 0;
    const int size = m_sizes.empty() ? m_baseSize : m_sizes.back();
    // Text in an unchanged style joins the previous run, so a '<' kept as text does not split its
    // surroundings.
    if (!m_runs.empty() && m_runs.back().color == color && m_runs.back().bold == bold && m_runs.back().fontSize == size) {
      m_runs.back().text += s;
      return;
    }
    m_runs.push_back({std::string(s), color, bold, size});
  }

  // Applies a tag's text (between < and >); false when it is not a tag we know.
  bool Tag(std::string_view tag) {
    if (tag == "b") {
      // Bold is a count, so two nested openings need two closings.
      ++m_bold;
      return true;
    }
    if (tag == "/b") {
      // A closing tag with nothing open is refused, and so shows up as text.
      if (m_bold == 0) return false;
      --m_bold;
      return true;
    }
    if (tag == "/color") return Pop(m_colors);
    if (tag == "/size") return Pop(m_sizes);
    const std::size_t eq = tag.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = tag.substr(0, eq), value = tag.substr(eq + 1);
    if (name == "color") {
      const auto c = ParseColor(value);
      if (c) m_colors.push_back(*c);
      return c.has_value();
    }
    if (name == "size") {
      // Percentages refer to the base size, not the enclosing tag's, so nested ones do not
      // compound.
      const auto s = ParseSize(value, m_baseSize);
      if (s) m_sizes.push_back(*s);
      return s.has_value();
    }
    return false;
  }

  // Moves the runs out, so it is called once, after the last piece of text.
  std::vector<TextRun> Take() { return std::move(m_runs); }

 private:
  template <class T>
  static bool Pop(std::vector<T>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }

  Color m_baseColor;
  int m_baseSize;
  std::vector<Color> m_colors;
  std::vector<int> m_sizes;
  int m_bold = 0;
  std::vector<TextRun> m_runs;
};

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor, int baseFontSize) {
  Parser p(baseColor, baseFontSize);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) {
      p.Text(text.substr(i));
      break;
    }
    p.Text(text.substr(i, open - i));
    const std::size_t close = text.find('>', open + 1);
    const std::size_t nextOpen = text.find('<', open + 1);
    // The cheap checks come before Tag, so a broken tag cannot change the style. In "a < b
    // <b>c</b>" the first '<' meets another '<' before any '>', so it is text, and the result is
    // "a < b " followed by a bold "c".
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close) ||
        !p.Tag(text.substr(open + 1, close - open - 1))) {
      p.Text(text.substr(open, 1));  // not a tag: the '<' is text
      // Steps over the '<' alone, so the rest of a refused tag is scanned again and comes out as
      // text.
      i = open + 1;
      continue;
    }
    i = close + 1;
  }
  return p.Take();
}

// Joins the runs in order, dropping their styling.
std::string RichText::PlainText() const {
  std::string out;
  for (const TextRun& r : Runs()) out += r.text;
  return out;
}

void RichText::Register(reflect::Registry& r) { r.Component<RichText>("engine::RichText").Base<Text>(); }

}  // namespace engine
