/*
 * Popups wait in a list on the ad network, whose front entry is the one on screen. Show appends to
 * the back, while AnswerRateUs removes the front, starts the next one's time and queues the notice
 * to the listeners.
 */
#include "engine/services/RateUsPopup.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/services/AdNetwork.h"

namespace engine {

RateUsPopup::RateUsPopup(std::string title, std::string message)
    : m_title(std::move(title)), m_message(std::move(message)) {}

void RateUsPopup::Show() const {
  AdNetwork& network = AdNetwork::Current();
  network.m_rateUsDialogs.push_back({{m_title, m_message, m_appLink}, network.RealNow(), network.m_nextDialog++});
  if (network.m_rateUsDialogs.size() == 1) Log::Info("ad network: showing the rate-us popup");
}

RateUsPopup::ListenerId RateUsPopup::AddCompletionListener(std::function<void(RateUsState)> listener) {
  AdNetwork& network = AdNetwork::Current();
  const ListenerId id = network.m_nextListener++;
  network.m_rateUsListeners.emplace_back(id, std::move(listener));
  return id;
}

void RateUsPopup::RemoveCompletionListener(ListenerId id) {
  if (AdNetwork* network = AdNetwork::Existing())
    std::erase_if(network->m_rateUsListeners, [id](const auto& entry) { return entry.first == id; });
}

// ---- The network's side -------------------------------------------------------------------------------

std::optional<AdNetwork::RateUsInfo> AdNetwork::RateUsShown() const {
  if (m_rateUsDialogs.empty()) return std::nullopt;
  return m_rateUsDialogs.front().info;
}

bool AdNetwork::AnswerRateUs(RateUsState answer) {
  if (m_rateUsDialogs.empty()) return false;
  // A value outside the three answers is refused and the popup stays up.
  if (answer != RateUsState::Rated && answer != RateUsState::Remind && answer != RateUsState::Declined) return false;
  // Copied because the erase destroys the entry, while its link is still needed below.
  const RateUsDialog dialog = m_rateUsDialogs.front();
  m_rateUsDialogs.erase(m_rateUsDialogs.begin());
  if (!m_rateUsDialogs.empty()) {
    // Until now this held the time of Show; waiting in line must not count as time on screen.
    m_rateUsDialogs.front().since = RealNow();
    Log::Info("ad network: showing the rate-us popup");
  }
  if (answer == RateUsState::Rated) Application::OpenURL(dialog.info.appLink);
  Queue(0, [this, answer] {
    // Iterates over a copy, so a listener may add or remove listeners while it runs; one removed
    // during this loop still gets this answer.
    const auto listeners = m_rateUsListeners;
    for (const auto& entry : listeners) entry.second(answer);
  });
  return true;
}

}  // namespace engine
