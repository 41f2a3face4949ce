#pragma once
// Small steps the skill games share: labels and objects that may be missing, and the reports to the
// level's activity manager and the gameplay interface.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RichText.h"

namespace minigame {

inline void SetLabel(const engine::Ref<engine::RichText>& label, std::string text) {
  if (engine::RichText* l = label.Get()) l->text = std::move(text);
}

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* go = object.Get()) go->SetActive(active);
}

/// CurrentActivityComplete, then NexActivityUnlock; logged as an error naming `who` without a manager.
void ReportComplete(const std::string& who);
/// CurrentActivityFailed; logged as an error naming `who` without a manager.
void ReportFailed(const std::string& who);
/// Switches the gameplay interface's touch-controls rig (nothing without an interface or a rig).
void SetInputRigEnabled(bool enabled);

}  // namespace minigame
