/*
 * Draws the simulated ad network's state as interface objects and sends taps back to it. Sync
 * compares what the network currently shows with the objects built earlier, then builds, keeps or
 * removes them for banners, the full-screen ad, the consent form and the rate-us popup. Taps
 * change nothing here: they call the network, and the next Sync shows the result. A persistent
 * host object carries the canvas and passes application pauses on. Pieces are assembled while
 * staged and go live only when complete.
 */
#include "engine/services/AdOverlay.h"

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/FullScreenAd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Above any canvas of the game's.
constexpr int kOverlaySortingOrder = 32000;
constexpr Color kAdColour{0.10f, 0.12f, 0.20f, 1};
constexpr Color kBannerColour{0.16f, 0.36f, 0.62f, 1};
// Partly transparent, so the game stays visible behind the consent form and the rate-us popup.
constexpr Color kDimColour{0, 0, 0, 0.6f};
constexpr Color kPanelColour{0.95f, 0.95f, 0.95f, 1};
constexpr Color kButtonColour{0.20f, 0.45f, 0.85f, 1};
constexpr Color kLightText{1, 1, 1, 1};
constexpr Color kDarkText{0.1f, 0.1f, 0.1f, 1};

// Exists because pause notices arrive at live behaviours; it hands them to the overlay's static
// function and keeps no state.
class AppStateRelay final : public Behaviour {
 public:
  void OnApplicationPause(bool paused) override { AdOverlay::ForwardPause(paused); }
};

/// Takes interface taps (click) and the autoplay driver's object taps (mouse up).
class OverlayButton final : public Behaviour, public PointerHandler {
 public:
  // May be left empty, in which case taps are ignored.
  std::function<void()> onTap;
  void OnPointerClick(const PointerEventData&) override { Tap(); }
  void OnMouseUp() override { Tap(); }

 private:
  void Tap() {
    if (auto action = onTap) action();  // a copy: the action may rebuild the overlay
  }
};

// The object belongs to the persistent scene and is not live yet. The caller finishes its
// components and children before GoLive is called.
GameObject* Staged(const std::string& name) {
  Runtime& rt = Runtime::Current();
  return rt.CreateStaged(name, rt.PersistentScene());
}

// By default all three points are the centre of the parent.
struct Placement {
  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  Vec2 position{0};
  Vec2 size{0};
};

// Anchors in opposite corners with no extra size make the piece as large as its parent.
Placement Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
// Anchor and pivot are the same point, so the position is the distance between matching points of
// parent and piece. With anchor {1, 1} and position {-20, -20}, the piece's top right corner lies
// 20 units inside the parent's.
Placement At(Vec2 anchor, Vec2 position, Vec2 size) { return {anchor, anchor, anchor, position, size}; }

// Without a parent the piece stays a root, to be placed under the canvas later by Attach.
GameObject* Piece(GameObject* parent, const std::string& name, const Placement& p) {
  GameObject* go = Staged(name);
  if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
  auto* rect = go->AddComponent<RectTransform>();
  rect->anchorMin = p.anchorMin;
  rect->anchorMax = p.anchorMax;
  rect->pivot = p.pivot;
  rect->anchoredPosition = p.position;
  rect->sizeDelta = p.size;
  return go;
}

GameObject* Panel(GameObject* parent, const std::string& name, const Placement& p, Color colour) {
  GameObject* go = Piece(parent, name, p);
  go->AddComponent<Image>()->color = colour;
  return go;
}

void Label(GameObject* parent, const std::string& text, int fontSize, Color colour, const Placement& p = Stretch()) {
  auto* label = Piece(parent, "Label", p)->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = TextAlignment::MiddleCenter;
  label->color = colour;
  // A label stretched over a button lies in front of it and must not catch the tap meant for the
  // button.
  label->raycastTarget = false;
}

GameObject* Button(GameObject* parent, const std::string& name, const std::string& text, const Placement& p,
                   std::function<void()> onTap, Color colour = kButtonColour) {
  GameObject* go = Panel(parent, name, p, colour);
  go->AddComponent<OverlayButton>()->onTap = std::move(onTap);
  Label(go, text, 24, kLightText);
  return go;
}

/// Attaches a piece built staged to the live canvas and makes it live.
GameObject* Attach(GameObject* piece, GameObject* canvas) {
  piece->GetTransform()->SetParent(canvas->GetTransform(), false);
  Runtime::Current().GoLive({piece});
  return piece;
}

// Clears the reference even if its object is already gone, so calling it again on an empty
// reference does nothing.
void Remove(Ref<GameObject>& object) {
  if (GameObject* go = object.Get()) Runtime::Current().DestroyImmediate(go);
  object.Reset();
}

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

// Existing may return null; the notice is then dropped, and no network is created just to receive
// it.
void AdOverlay::ForwardPause(bool paused) {
  if (AdNetwork* network = AdNetwork::Existing()) network->OnPause(paused);
}

void AdOverlay::EnsureHost() {
  if (m_host) return;
  GameObject* host = Staged("AdNetwork");
  host->AddComponent<AppStateRelay>();
  Runtime::Current().GoLive({host});
  m_host = host;
}

// Creates host and canvas on first use and again if they have gone. The canvas is a child of the
// host, so the host has to exist first.
GameObject* AdOverlay::Canvas() {
  EnsureHost();
  if (!m_canvas) {
    GameObject* go = Staged("Overlay");
    go->GetTransform()->SetParent(m_host->GetTransform(), false);
    go->AddComponent<RectTransform>();
    go->AddComponent<engine::Canvas>()->sortingOrder = kOverlaySortingOrder;
    Runtime::Current().GoLive({go});
    m_canvas = go;
  }
  // One canvas unit per pixel, whatever the window size.
  m_canvas->GetComponent<engine::Canvas>()->referenceResolution = Screen::Size();
  return m_canvas.Get();
}

void AdOverlay::Sync() {
  const bool anything = m_network.m_showing || !m_network.VisibleBanners().empty() || m_network.m_consentShown ||
                        !m_network.m_rateUsDialogs.empty();
  // Until something is shown, no objects are created. Once a canvas exists the work goes on even
  // with nothing to show, because the steps below also remove what is left over.
  if (!anything && !m_canvas) return;
  GameObject* canvas = Canvas();
  SyncBanners(canvas);
  SyncFullScreen(canvas);
  SyncConsent(canvas);
  SyncRateUs(canvas);
}

void AdOverlay::SyncFullScreen(GameObject* canvas) {
  const auto& shown = m_network.m_showing;
  // The serial tells one showing from the next, so a second ad of the same kind still replaces the
  // first one's objects.
  if (shown && m_fullScreen && m_fullScreenFor == shown->serial) return;
  Remove(m_fullScreen);
  if (!shown) return;
  GameObject* ad = Panel(nullptr, "FullScreenAd", Stretch(), kAdColour);
  // The whole panel counts as the ad; the close button added after it has its own action. The
  // network is looked up at tap time, so no pointer to it is stored.
  ad->AddComponent<OverlayButton>()->onTap = [] {
    if (AdNetwork* network = AdNetwork::Existing()) network->TapAd();
  };
  Label(ad, "Test Ad\n" + Capitalised(AdKindName(shown->ad->Kind())), 48, kLightText);
  Button(ad, "Close", "Close", At({1, 1}, {-20, -20}, {140, 60}), [] {
    if (AdNetwork* network = AdNetwork::Existing()) network->TapClose();
  });
  m_fullScreen = Attach(ad, canvas);
  m_fullScreenFor = shown->serial;
}

void AdOverlay::SyncBanners(GameObject* canvas) {
  const std::vector<AdNetwork::BannerInfo> visible = m_network.VisibleBanners();
  // Drops banners that are no longer visible, and also entries whose object has been destroyed, so
  // that the loop below builds those again.
  std::erase_if(m_banners, [&](auto& entry) {
    for (const auto& b : visible)
      if (b.id == entry.first && entry.second) return false;
    Remove(entry.second);
    return true;
  });
  for (const AdNetwork::BannerInfo& b : visible) {
    Ref<GameObject>* object = nullptr;
    for (auto& entry : m_banners)
      if (entry.first == b.id) object = &entry.second;
    if (!object) {
      // A copy, because the tap action outlives both `b` and the list it refers to.
      const int id = b.id;
      // Placed with zero size for now; the code after this block sets the real rectangle, for new
      // and old banners alike.
      GameObject* banner = Panel(nullptr, "Banner" + std::to_string(id), At({0, 0}, {0, 0}, {0, 0}), kBannerColour);
      banner->AddComponent<OverlayButton>()->onTap = [id] {
        if (AdNetwork* network = AdNetwork::Existing()) network->TapBanner(id);
      };
      Label(banner,
            "Test Ad " + std::to_string(static_cast<int>(b.screenRect.Width())) + "x" +
                std::to_string(static_cast<int>(b.screenRect.Height())),
            20, kLightText);
      m_banners.emplace_back(id, Attach(banner, canvas));
      // Taken only after the insertion, which may move the vector's elements. The pointer is used
      // within this pass of the loop and no longer.
      object = &m_banners.back().second;
    }
    // Kept in place every frame: the screen size, and with it the position, may change.
    auto* rect = (*object)->GetComponent<RectTransform>();
    // With anchor and pivot at the lower left and one canvas unit per pixel, the screen
    // rectangle's corner and size can be used without conversion.
    rect->pivot = {0, 0};
    rect->anchoredPosition = b.screenRect.min;
    rect->sizeDelta = b.screenRect.Size();
  }
}

void AdOverlay::SyncConsent(GameObject* canvas) {
  if (!m_network.m_consentShown) {
    Remove(m_consent);
    return;
  }
  // The form's content is fixed, so unlike the ad and the popup it needs no serial: one that
  // exists is already right.
  if (m_consent) return;
  GameObject* form = Panel(nullptr, "ConsentForm", Stretch(), kDimColour);
  GameObject* panel = Panel(form, "Panel", At({0.5f, 0.5f}, {0, 0}, {720, 400}), kPanelColour);
  Label(panel, "Your privacy", 32, kDarkText, At({0.5f, 1}, {0, -50}, {680, 60}));
  Label(panel,
        "We and our partners use data to show personalised ads.\nDo you consent to the use of your data?", 22,
        kDarkText, At({0.5f, 0.5f}, {0, 20}, {680, 160}));
  // The buttons hang on the full-screen form, but the panel shares its centre. At 300 wide and 170
  // from the centre they span 20 to 320 on each side, within the panel's 360.
  Button(form, "Consent", "Consent", At({0.5f, 0.5f}, {-170, -130}, {300, 70}), [] {
    if (AdNetwork* network = AdNetwork::Existing()) network->AnswerConsentForm(true);
  });
  Button(form, "DoNotConsent", "Do not consent", At({0.5f, 0.5f}, {170, -130}, {300, 70}), [] {
    if (AdNetwork* network = AdNetwork::Existing()) network->AnswerConsentForm(false);
  });
  m_consent = Attach(form, canvas);
}

void AdOverlay::SyncRateUs(GameObject* canvas) {
  const auto& dialogs = m_network.m_rateUsDialogs;
  // Only the first waiting dialog is drawn. When it leaves the queue the front serial changes, and
  // the popup is rebuilt for the next one.
  if (!dialogs.empty() && m_rateUs && m_rateUsFor == dialogs.front().serial) return;
  Remove(m_rateUs);
  if (dialogs.empty()) return;
  const AdNetwork::RateUsInfo& info = dialogs.front().info;
  GameObject* popup = Panel(nullptr, "RateUs", Stretch(), kDimColour);
  GameObject* panel = Panel(popup, "Panel", At({0.5f, 0.5f}, {0, 0}, {720, 400}), kPanelColour);
  Label(panel, info.title, 32, kDarkText, At({0.5f, 1}, {0, -50}, {680, 60}));
  Label(panel, info.message, 22, kDarkText, At({0.5f, 0.5f}, {0, 20}, {680, 160}));
  // Three buttons 200 wide at a spacing of 230 leave gaps of 30 and end 330 from the centre,
  // inside the panel's half width of 360.
  const struct {
    const char* name;
    float x;
    RateUsState answer;
  } buttons[] = {{"Rate", -230, RateUsState::Rated}, {"Remind", 0, RateUsState::Remind},
                 {"Decline", 230, RateUsState::Declined}};
  for (const auto& b : buttons) {
    // Copied out of the table, which is gone by the time the button is tapped.
    const RateUsState answer = b.answer;
    Button(popup, b.name, b.name, At({0.5f, 0.5f}, {b.x, -130}, {200, 70}), [answer] {
      if (AdNetwork* network = AdNetwork::Existing()) network->AnswerRateUs(answer);
    });
  }
  m_rateUs = Attach(popup, canvas);
  m_rateUsFor = dialogs.front().serial;
}

}  // namespace engine
