#pragma once
// The native rate-us popup: a dialog with a title, a message and the buttons Rate, Remind and Decline.
// Rate opens the popup's app link (through Application::OpenURL). Every answer is reported to the
// completion listeners at the start of a later frame. Popups shown while one is up wait their turn.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/services/AdData.h"

namespace engine {

class RateUsPopup {
 public:
  using ListenerId = std::uint32_t;

  RateUsPopup(std::string title, std::string message);
  void SetAppLink(std::string address) { m_appLink = std::move(address); }
  const std::string& AppLink() const { return m_appLink; }
  /// Puts the popup on screen (on the current network).
  void Show() const;

  /// The plugin's completion notice, on the current network; listeners are called in the order added.
  static ListenerId AddCompletionListener(std::function<void(RateUsState)> listener);
  /// Nothing when the network is gone.
  static void RemoveCompletionListener(ListenerId id);

 private:
  std::string m_title;
  std::string m_message;
  std::string m_appLink;
};

}  // namespace engine
