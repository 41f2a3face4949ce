#pragma once
// Text from outside (stored keys, addresses) shown in a log line or a listing must not be able to break
// the line or fake another one.

#include <string>
#include <string_view>

namespace engine {

/// `text` with backslashes and control characters written as escapes ("\\", "\n", "\r", "\t", "\xNN"),
/// so that it stays on one line and the original can be read back. Other bytes are kept as they are.
std::string EscapeForDisplay(std::string_view text);

}  // namespace engine
