#pragma once

#include <string>

namespace oak {

/// Loads every scene and template under the content folder and prints every error; 0 if none, 1 if any.
int CheckContentCommand(const std::string& contentDir);
/// Prints the stored preferences, `key=value` a line, sorted by key.
int PrintPrefsCommand(const std::string& dataDir);

}  // namespace oak
