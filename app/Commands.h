#pragma once

#include <string>

namespace oak {

/// Loads every scene and template under the content folder and prints every error; 0 if none, 1 if any.
int CheckContentCommand(const std::string& contentDir);
/// Prints the stored preferences, `key=value` a line, sorted by key.
int PrintPrefsCommand(const std::string& dataDir);

/// `oakrill save new|check|dump FILE`: write the default save, check one (exit 1 with the reason), or
/// print its canonical dump.
int SaveCommand(const std::string& action, const std::string& file, bool overwrite);

}  // namespace oak
