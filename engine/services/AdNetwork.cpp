/*
 * Runs the network's delayed work and holds its settings, random draws and simulated clock. Calls
 * that report something later put an action in m_pending through Queue, stamped with a due time
 * and a running number. BeginFrame then handles automatic closing and answers, runs the actions
 * that are due, and syncs the overlay last. Times are measured on the Runtime's real-time clock.
 */
#include "engine/services/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/FullScreenAd.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

AdNetworkSettings& ConfiguredSettings() {
  static AdNetworkSettings settings;
  return settings;
}

// Advances the state on each call, so one seed yields a series of different words. The constructor
// uses it to fill the generator's four words, which must not all be zero.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `k` must be from 1 to 63, since a shift by 64 is undefined; the calls here use 7 and 45.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::RewardedInterstitial: return "rewarded interstitial";
    case AdKind::AppOpen: return "app open";
  }
  return "unknown";
}

const char* ApplicationStateName(ApplicationState state) {
  return state == ApplicationState::Background ? "Background" : "Foreground";
}

std::string ResponseInfo::ToString() const {
  return "{ ResponseId: " + responseId + ", Adapter: " + adapterClassName + " }";
}

void AdNetwork::Configure(AdNetworkSettings settings) { ConfiguredSettings() = std::move(settings); }
const AdNetworkSettings& AdNetwork::Configured() { return ConfiguredSettings(); }

AdNetwork& AdNetwork::Install(Runtime& runtime, const AdNetworkSettings& settings) {
  if (AdNetwork* network = runtime.GetSubsystem<AdNetwork>()) {
    // Only the settings change. Queued actions and the random sequence carry on, so a new seed has
    // no effect on a network that already exists.
    network->m_settings = settings;
    return *network;
  }
  // The overlay's buttons register their canvas with the event system: make it now, outside any frame.
  EventSystem::Current();
  return *runtime.AddSubsystem(std::make_unique<AdNetwork>(settings));
}

AdNetwork& AdNetwork::Current() {
  if (AdNetwork* network = Existing()) return *network;
  return Install(Runtime::Current(), Configured());
}

AdNetwork* AdNetwork::Existing() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetSubsystem<AdNetwork>() : nullptr;
}

std::uint64_t AdNetwork::NextSerial() {
  static std::uint64_t next = 1;
  return next++;
}

// The overlay is the last member: it is made once the others are initialised and destroyed before
// them.
AdNetwork::AdNetwork(AdNetworkSettings settings)
    : m_settings(std::move(settings)), m_serial(NextSerial()), m_overlay(std::make_unique<AdOverlay>(*this)) {
  std::uint64_t seed = m_settings.seed;
  for (auto& word : m_random) word = SplitMix(seed);
}

// Defined here because the header only declares AdOverlay, and m_overlay needs the complete type
// to be destroyed.
AdNetwork::~AdNetwork() = default;

double AdNetwork::RealNow() const {
  const Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->Clock().realtime : 0.0;
}

void AdNetwork::Queue(double delaySeconds, std::function<void()> action) {
  // A negative delay counts as none. The running number settles the order of actions that are due
  // at the same time.
  m_pending.push_back({RealNow() + std::max(0.0, delaySeconds), m_nextOrder++, std::move(action)});
}

bool AdNetwork::Draw(double share) {
  // xoshiro256**: the same generator family as the game's, with a sequence of its own.
  const std::uint64_t result = Rotl(m_random[1] * 5, 7) * 9;
  const std::uint64_t t = m_random[1] << 17;
  m_random[2] ^= m_random[0];
  m_random[3] ^= m_random[1];
  m_random[1] ^= m_random[2];
  m_random[0] ^= m_random[3];
  m_random[2] ^= t;
  m_random[3] = Rotl(m_random[3], 45);
  // Checked after the state has advanced, so each call uses up exactly one draw whatever the
  // share, and changing one share to 0 or 1 does not shift later draws.
  if (share >= 1) return true;
  if (share <= 0) return false;
  // The top 53 bits become a number from 0 up to but not including 1, so a share of 0.25 comes out
  // true about one time in four.
  return static_cast<double>(result >> 11) * 0x1.0p-53 < share;
}

std::optional<AdError> AdNetwork::RequestProblem(const std::string& adUnitId) const {
  // The id is checked first, so a malformed one gives code 1 even when offline.
  if (!AdNetworkSettings::IsAdUnitId(adUnitId)) return AdError{1, "Invalid ad unit id '" + adUnitId + "'."};
  if (Application::GetInternetReachability() == InternetReachability::NotReachable)
    return AdError{2, "Network error: the internet is not reachable."};
  return std::nullopt;
}

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  // The action holds a plain `this`; it waits in this network's own queue and goes away with it.
  Queue(m_settings.initDelay, [this, onComplete = std::move(onComplete)] {
    m_initialized = true;
    if (onComplete) onComplete(InitializationStatus{{{"engine.SimulatedAdNetwork", true}}});
  });
}

void AdNetwork::ExecuteOnMainThread(std::function<void()> action) { Queue(0, std::move(action)); }

AdNetwork::ListenerId AdNetwork::AddAppStateListener(std::function<void(ApplicationState)> listener) {
  m_overlay->EnsureHost();  // its pause relay feeds the notice
  const ListenerId id = m_nextListener++;
  m_appStateListeners.emplace_back(id, std::move(listener));
  return id;
}

void AdNetwork::RemoveAppStateListener(ListenerId id) {
  std::erase_if(m_appStateListeners, [id](const auto& entry) { return entry.first == id; });
}

void AdNetwork::OnPause(bool paused) {
  const ApplicationState state = paused ? ApplicationState::Background : ApplicationState::Foreground;
  // The state is captured now but the listeners are read at delivery. A pause and resume within
  // one frame therefore give two notices, in that order, and a listener added before delivery
  // still gets them.
  Queue(0, [this, state] {
    const auto listeners = m_appStateListeners;
    for (const auto& entry : listeners) entry.second(state);
  });
}

void AdNetwork::OpenAdInspector(std::function<void(const std::optional<AdError>&)> onClosed) {
  Log::Info("ad network: ad inspector opened");
  Queue(0, [onClosed = std::move(onClosed)] {
    if (onClosed) onClosed(std::nullopt);
  });
}

AdNetwork::WallClock::time_point AdNetwork::Now() const {
  // The offset is not scaled by the rate: start 1000, rate 60, 10 real seconds and an offset of
  // 3600 give 1000 + 600 + 3600 = 5200 seconds since the epoch.
  const double seconds = m_settings.clock.start + RealNow() * m_settings.clock.rate + m_clockOffset;
  return WallClock::time_point(
      std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(seconds)));
}

int AdNetwork::LiveFullScreenAdCount() const { return m_liveFullScreen; }

void AdNetwork::RunDue() {
  // What is due now, in order; anything these actions queue waits for a later frame.
  const double now = RealNow() + kTimeSlackSeconds;
  // Due actions are moved out before any runs, because an action may call Queue and so reallocate
  // m_pending.
  std::vector<Pending> due;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = m_pending.erase(it);
    } else {
      ++it;
    }
  }
  // Earlier due times go first, whatever the order of asking: of two actions queued together with
  // delays of 2 and 1 seconds, the second runs first if both are due by now.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Pending& p : due) p.action();
}

void AdNetwork::BeginFrame() {
  // These two come before RunDue, so whatever they queue without a delay is delivered in this same
  // frame.
  AutoClose();
  AutoAnswerDialogs();
  RunDue();
  m_overlay->Sync();
}

}  // namespace engine
