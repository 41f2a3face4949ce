#pragma once
// The consent component's form. A loaded form is shown once; the player's answer (or, headless, the
// settings' answer time) dismisses it, after which the consent status is Obtained.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/services/AdData.h"

namespace engine {

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<AdError> error)>;
  /// Gets a form, or an error when no form is available (no update yet, none configured) or the settings'
  /// "consent.formError" is set, at the start of a later frame.
  static void Load(LoadCallback done);
  /// Shows the form; `onDismissed` gets no error once it is answered, or an error at once (next frame)
  /// when this form has been shown before or another form is on screen.
  void Show(std::function<void(const std::optional<AdError>&)> onDismissed);

 private:
  ConsentForm() = default;
  bool m_used = false;
  std::uint64_t m_network = 0;
};

}  // namespace engine
