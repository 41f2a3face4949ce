/*
 * Keeps one index within the option list, mirrors the chosen text in the caption, and opens the
 * list as the event system's popup. After Show registers the dropdown there, new presses skip
 * normal routing and their releases arrive in OnPopupTap, which tests them against the rows from
 * OptionScreenRect. Both SetValue variants go through Set, so clamping and the caption are handled
 * in one place.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int Dropdown::ClampIndex(int index) const {
  if (options.empty()) return 0;
  return math::Clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int index, bool notify) {
  index = ClampIndex(index);
  const bool changed = index != value;
  value = index;
  // Runs even when the index is unchanged, so setting the same index again picks up edited option
  // texts.
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(value);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.Get())
    caption->text = options.empty() ? std::string() : options[static_cast<std::size_t>(value)];
}

void Dropdown::Show() {
  if (m_expanded || !IsInteractable()) return;
  EventSystem* es = EventSystem::Existing();
  if (!es) return;
  // Set after the event system is found: without one the list stays closed, and a later Show can
  // still open it.
  m_expanded = true;
  es->OpenPopup(*this);
}

void Dropdown::Hide() {
  if (!m_expanded) return;
  m_expanded = false;
  if (EventSystem* es = EventSystem::Existing()) es->ClosePopup(*this);
}

Rect Dropdown::OptionScreenRect(int index) const {
  auto* rt = GetGameObject()->GetComponent<RectTransform>();
  // The maximum lies below the minimum, so Contains fails and OnPopupTap matches no row.
  if (!rt) return Rect{{0, 0}, {-1, -1}};
  const Rect r = rt->ScreenRect();
  const float h = r.Height();
  const float n = static_cast<float>(options.size());
  const bool below = r.min.y - n * h >= 0;
  const float i = static_cast<float>(index);
  Rect row = r;
  // With a 30 pixel high box at y 100..130 and three options, 100 - 90 = 10 fits: row 0 is 70..100
  // and row 2 is 10..40.
  if (below) {
    row.max.y = r.min.y - i * h;
    row.min.y = row.max.y - h;
  } else {
    // Counted from the far end so option 0 stays on top: for a box at 40..70 with three options,
    // row 0 is 130..160 and row 2 is 70..100.
    row.min.y = r.max.y + (n - 1 - i) * h;
    row.max.y = row.min.y + h;
  }
  return row;
}

void Dropdown::Awake() {
  Selectable::Awake();
  value = ClampIndex(value);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&) { Show(); }

void Dropdown::OnPopupTap(Vec2 screenPoint) {
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (OptionScreenRect(i).Contains(screenPoint)) {
      // Closed before the value changes, so an onValueChanged listener sees a collapsed dropdown
      // and may call Show again.
      Hide();
      SetValue(i);
      return;
    }
  Hide();
}

void Dropdown::Register(reflect::Registry& r) {
  r.Component<Dropdown>("engine::Dropdown")
      .Base<Selectable>()
      .Field("options", &Dropdown::options)
      .Field("value", &Dropdown::value)
      .Field("captionText", &Dropdown::captionText)
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Method("SetValue", &Dropdown::SetValue)
      .Method("Show", &Dropdown::Show)
      .Method("Hide", &Dropdown::Hide);
}

}  // namespace engine
