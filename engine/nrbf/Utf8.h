#pragma once
// UTF-8 checks and the string escaping of the canonical dump.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::nrbf {

/// Offset of the first byte of `text` that does not belong to a well-formed UTF-8 sequence (overlong forms,
/// encoded surrogates and code points above U+10FFFF included), or nullopt if `text` is well-formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

/// Appends `text` as the canonical dump writes a string: UTF-8 as is, except `\` as `\\`, tab, line feed and
/// carriage return as `\t`, `\n`, `\r`, other control characters (U+0000 to U+001F, U+007F to U+009F) and
/// surrogates that are not part of a pair as `\uXXXX` (four upper-case hex digits). A surrogate pair written
/// as two three-byte sequences comes out as the one character it encodes; any other malformed byte as U+FFFD.
void AppendEscaped(std::string& out, std::string_view text);

}  // namespace engine::nrbf
