#pragma once
// What the per-level scripts share: the gameplay interface they act on and the hiding of its on-screen
// controls by index. A missing interface or entry is reported under the script's name and skipped.

#include <initializer_list>

namespace Tavik {
class UIManager;
}

namespace levels {

/// The scene's UIManager, or nullptr after logging "<script>: no UIManager to <what>".
Tavik::UIManager* Interface(const char* script, const char* what);
/// Deactivates the objects of these UIManager.ControlerButton entries, in the order given; an index
/// past the list's end is logged ("<script>: UIManager.ControlerButton has no entry N").
void HideControls(const char* script, std::initializer_list<int> indices);

}  // namespace levels
