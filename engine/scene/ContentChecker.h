#pragma once

#include <string>
#include <vector>

#include "engine/reflect/LoadContext.h"

namespace engine {

/// Loads every scene and template under the content folder without making anything live, and returns
/// every error found. Needs a Runtime (the objects are built and thrown away).
std::vector<reflect::LoadError> CheckAllContent();

/// Checks one scene file by name, as a load would.
std::vector<reflect::LoadError> CheckScene(const std::string& name);

}  // namespace engine
