#pragma once
// A choice among text options. Tapping it opens the list of options as rows of its own height under it
// (over it when they would leave the screen); while open, the next tap anywhere closes the list, choosing
// the row it lands on.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/PopupHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown final : public Selectable, public PopupHandler {
 public:
  std::vector<std::string> options;
  /// Index of the chosen option; write it through SetValue. Brought into range when it wakes.
  int value = 0;
  /// Shows the chosen option (optional).
  Ref<Text> captionText;
  /// Fired with the new index when SetValue or a tap on a row changes it.
  reflect::EventListOf<int> onValueChanged;

  /// Clamps to the options (0 with none) and fires onValueChanged when the index changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void Show();
  void Hide();
  bool IsExpanded() const { return m_expanded; }
  /// Where row `index` of the open list is on the screen, in pixels.
  Rect OptionScreenRect(int index) const;
  /// Writes the chosen option into captionText.
  void RefreshShownValue();

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnPopupTap(Vec2 screenPoint) override;

  static void Register(reflect::Registry& r);

 private:
  int ClampIndex(int index) const;
  void Set(int index, bool notify);
  bool m_expanded = false;
};

}  // namespace engine
