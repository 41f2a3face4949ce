/*
 * Keeps one process-wide width and height in file-local variables; SetSize raises each to at least
 * 1, so the getters never return zero or less.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

namespace engine {
namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
Vec2 Screen::Size() { return {static_cast<float>(g_width), static_cast<float>(g_height)}; }

void Screen::SetSize(int width, int height) {
  g_width = std::max(1, width);
  g_height = std::max(1, height);
}

}  // namespace engine
