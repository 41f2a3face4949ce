#pragma once

#include <string>

namespace engine {

/// Hands `address` to the desktop's opener (xdg-open, found on PATH) as its one argument, without a
/// shell, and returns without waiting for it. The opener runs detached (it is never our zombie), with
/// stdin from /dev/null and none of our other file descriptors. Returns false, with a logged error, if the
/// opener cannot be found or started. The caller checks the address first (Application::OpenURL).
bool OpenWithDesktop(const std::string& address);

}  // namespace engine
