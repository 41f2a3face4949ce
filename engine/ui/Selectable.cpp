/*
 * Turns pointer presses into a state and a tint. A press stores its pointer's id in m_pressedBy,
 * State works out Disabled, Pressed or Normal from that id and the interactable checks on each
 * call, and CurrentTint maps the state to a colour. Awake links the target graphic back to this
 * control as its tint source.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(*GetGameObject());
}

SelectionState Selectable::State() const {
  // Disabled wins over a held press, so a control switched off while held shows the disabled
  // colour.
  if (!IsInteractable()) return SelectionState::Disabled;
  return m_pressedBy != kNoPointer ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
  switch (State()) {
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Disabled: return disabledColor;
    case SelectionState::Normal: break;
  }
  return normalColor;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetGameObject()->GetComponent<Graphic>();
  if (Graphic* g = targetGraphic.Get()) g->m_tintSource = this;
}

void Selectable::OnDisable() { m_pressedBy = kNoPointer; }

void Selectable::OnPointerDown(const PointerEventData& e) {
  // The first pointer owns the press; a second finger is ignored until that one lifts.
  if (IsInteractable() && m_pressedBy == kNoPointer) m_pressedBy = e.pointerId;
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // Only the owner releases: with finger 1 holding, lifting finger 2 changes nothing.
  // Interactability is not asked, so a control switched off in mid-press still lets go.
  if (m_pressedBy == e.pointerId) m_pressedBy = kNoPointer;
}

void Selectable::Register(reflect::Registry& r) {
  r.AbstractComponent<Selectable>("engine::Selectable")
      .Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Method("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace engine
