/*
 * Decodes UTF-8 one sequence at a time and builds two text services on that. FindInvalidUtf8 walks
 * a string with surrogates refused and stops at the first bad byte, while AppendEscaped accepts
 * encoded surrogates, joins pairs and replaces bad bytes, so malformed text does not stop it. Both
 * rely on DecodeAt returning length 0 for malformed input and otherwise the number of bytes to
 * advance.
 */
#include "engine/nrbf/Utf8.h"

#include <cstdint>
#include <cstring>

namespace engine::nrbf {
namespace {

struct Decoded {
  std::uint32_t codePoint = 0;
  std::size_t length = 0;  // 0: malformed at this byte
};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// Decodes one sequence at `i`. With `allowSurrogates`, ED A0..BF xx decodes to the surrogate it encodes.
Decoded DecodeAt(std::string_view s, std::size_t i, bool allowSurrogates) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = at(i);
  if (b < 0x80) return {b, 1};
  std::size_t length = 0;
  std::uint32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only start overlong forms of code points below 0x80.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    cp = b & 0x0F;
    // E0 80 80 would be an overlong U+0000; starting at A0 makes U+0800 the smallest three-byte
    // result.
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED && !allowSurrogates) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    cp = b & 0x07;
    // F0 90 starts at U+10000, and F4 8F ends at U+10FFFF, the last code point.
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  // Must precede the reads below, which would otherwise run past the end on a truncated sequence.
  if (s.size() - i < length) return {};
  if (at(i + 1) < low || at(i + 1) > high) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(at(i + k))) return {};
    // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (at(i + k) & 0x3F);
  }
  return {cp, length};
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUnicodeEscape(std::string& out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

bool IsHighSurrogate(std::uint32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

}  // namespace

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Eight ASCII bytes at a time: most names and strings are nothing else.
    if (text.size() - i >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      // A set top bit marks a non-ASCII byte, and the mask tests all eight whatever the byte
      // order.
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    Decoded d = DecodeAt(text, i, false);
    if (d.length == 0) return i;
    i += d.length;
  }
  return std::nullopt;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    Decoded d = DecodeAt(text, i, true);
    if (d.length == 0) {
      AppendUtf8(out, 0xFFFD);
      // Moving on by a single byte means that a truncated E2 82 at the end yields two replacement
      // characters.
      ++i;
      continue;
    }
    i += d.length;
    std::uint32_t cp = d.codePoint;
    if (IsHighSurrogate(cp) && i < text.size()) {
      Decoded next = DecodeAt(text, i, true);
      // If this does not match, `next` is not consumed and the loop decodes it again on its own.
      if (next.length != 0 && IsLowSurrogate(next.codePoint)) {
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (next.codePoint - 0xDC00));
        i += next.length;
        continue;
      }
    }
    switch (cp) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || IsHighSurrogate(cp) || IsLowSurrogate(cp))
          AppendUnicodeEscape(out, cp);
        else if (cp < 0x80)
          out += static_cast<char>(cp);
        else
          out.append(text.data() + i - d.length, d.length);
    }
  }
}

}  // namespace engine::nrbf
