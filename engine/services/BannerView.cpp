/*
 * Keeps banners as records inside the network, with the view as a handle that finds its record by
 * number. Construction registers the record, LoadAd queues a load, and a load that succeeds makes
 * the banner visible unless it is hidden or destroyed. Show, Hide and Destroy just set flags on
 * the record, and VisibleBanners turns those flags into a list with screen rectangles. Events are
 * raised from queued callbacks, not inside the call that caused them.
 */
#include "engine/services/BannerView.h"

#include <algorithm>

#include "engine/services/AdNetwork.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

Vec2 SizeInPixels(AdSize size) {
  switch (size) {
    case AdSize::Banner: return {320, 50};
    case AdSize::MediumRectangle: return {300, 250};
    case AdSize::SmartBanner: {
      const int h = Screen::Height();
      // The height steps with the screen's: 400 gives 32, 401 to 720 gives 50, and 721 or more
      // gives 90.
      return {static_cast<float>(Screen::Width()), h <= 400 ? 32.0f : (h <= 720 ? 50.0f : 90.0f)};
    }
  }
  return {320, 50};
}

}  // namespace

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : m_adUnitId(std::move(adUnitId)), m_size(size) {
  Register(true, position, 0, 0);
}

BannerView::BannerView(std::string adUnitId, AdSize size, int x, int y) : m_adUnitId(std::move(adUnitId)), m_size(size) {
  Register(false, AdPosition::Top, x, y);
}

void BannerView::Register(bool hasPosition, AdPosition position, int x, int y) {
  AdNetwork& network = AdNetwork::Current();
  // The serial ties the view to this network, so that a view outliving it cannot touch a record
  // with the same number in a later one.
  m_network = network.m_serial;
  AdNetwork::BannerRecord record;
  record.adUnitId = m_adUnitId;
  record.size = m_size;
  if (hasPosition) record.position = position;
  record.pixelX = x;
  record.pixelY = y;
  m_id = network.AddBanner(std::move(record));
}

BannerView::~BannerView() { Destroy(); }

AdNetwork* BannerView::Network() const {
  AdNetwork* network = AdNetwork::Existing();
  return network && network->m_serial == m_network ? network : nullptr;
}

void BannerView::LoadAd(const AdRequest& request) {
  if (AdNetwork* network = m_destroyed ? nullptr : Network()) network->LoadBanner(m_id, shared_from_this(), request);
}

void BannerView::Show() {
  if (AdNetwork* network = m_destroyed ? nullptr : Network())
    if (AdNetwork::BannerRecord* r = network->FindBanner(m_id)) r->hidden = false;
}

void BannerView::Hide() {
  if (AdNetwork* network = m_destroyed ? nullptr : Network())
    if (AdNetwork::BannerRecord* r = network->FindBanner(m_id)) r->hidden = true;
}

void BannerView::Destroy() {
  if (m_destroyed) return;
  // The flag is set first, so a second call, such as the destructor's after an explicit Destroy,
  // stops at the check above. The record is merely marked here; AddBanner erases it once the view
  // is gone too.
  m_destroyed = true;
  if (AdNetwork* network = Network())
    if (AdNetwork::BannerRecord* r = network->FindBanner(m_id)) r->destroyed = true;
}

bool BannerView::IsDestroyed() const { return m_destroyed; }

// ---- The network's side -------------------------------------------------------------------------------

int AdNetwork::AddBanner(BannerRecord record) {
  // Records of views that are destroyed and gone can no longer be reached.
  std::erase_if(m_banners, [](const BannerRecord& r) { return r.destroyed && r.view.expired(); });
  // Numbers keep counting up and are not reused after an erase, so a queued callback holding an
  // old number finds nothing rather than another banner.
  record.id = m_nextBannerId++;
  m_banners.push_back(std::move(record));
  return m_banners.back().id;
}

// The pointer goes into a vector, so it is good only until the next AddBanner, which may erase or
// move records. Callbacks therefore keep the number and look it up again.
AdNetwork::BannerRecord* AdNetwork::FindBanner(int id) {
  for (BannerRecord& r : m_banners)
    if (r.id == id) return &r;
  return nullptr;
}

const AdNetwork::BannerRecord* AdNetwork::FindBanner(int id) const {
  return const_cast<AdNetwork*>(this)->FindBanner(id);
}

void AdNetwork::LoadBanner(int id, const std::shared_ptr<BannerView>& view, const AdRequest& request) {
  BannerRecord* record = FindBanner(id);
  if (!record) return;
  record->view = view;
  record->keywords = request.keywords;
  const std::uint64_t load = m_nextLoad++;
  // The newest load wins: if loads 7 and 8 are both queued for a banner, the callback of 7 sees 8
  // in the record and drops out without an event.
  record->loadRequest = load;
  std::optional<AdError> error = RequestProblem(record->adUnitId);
  // Drawn even when the request already has an error, so that a bad request uses up one draw like
  // a good one.
  const bool filled = Draw(m_settings.banner.fill);
  if (!error && !filled) error = AdError{3, "No fill."};
  Queue(m_settings.banner.loadDelay, [this, id, load, error = std::move(error), paid = m_settings.paid] {
    BannerRecord* r = FindBanner(id);
    if (!r || r->destroyed || r->loadRequest != load) return;  // destroyed, or reloaded since
    std::shared_ptr<BannerView> v = r->view.lock();
    if (!v) return;
    // A failed load leaves the loaded flag alone, so a banner that was showing from an earlier
    // load stays up.
    if (error) {
      v->OnBannerAdLoadFailed.Raise(*error);
      return;
    }
    // Set before the events go out, because a handler may create a banner and so move the record
    // that r points to. The local shared_ptr keeps the view alive through the handlers.
    r->loaded = true;
    v->OnBannerAdLoaded.Raise();
    v->OnAdImpressionRecorded.Raise();
    v->OnAdPaid.Raise(paid);
  });
}

// Returns false for a banner that is not visible; otherwise the click reaches the view's handlers
// later, if the view still exists by then.
bool AdNetwork::TapBanner(int bannerId) {
  const BannerRecord* r = FindBanner(bannerId);
  if (!r || r->destroyed || !r->loaded || r->hidden) return false;
  Queue(0, [this, bannerId] {
    BannerRecord* record = FindBanner(bannerId);
    if (!record) return;
    if (std::shared_ptr<BannerView> v = record->view.lock()) v->OnAdClicked.Raise();
  });
  return true;
}

Rect AdNetwork::BannerScreenRect(const BannerRecord& record) const {
  const Vec2 screen = Screen::Size();
  const Vec2 size = SizeInPixels(record.size);
  // Top-left corner, counted from the top left as the SDK does.
  Vec2 topLeft{0, 0};
  if (!record.position) {
    topLeft = {static_cast<float>(record.pixelX), static_cast<float>(record.pixelY)};
  } else {
    const float left = 0, centre = (screen.x - size.x) * 0.5f, right = screen.x - size.x;
    const float top = 0, middle = (screen.y - size.y) * 0.5f, bottom = screen.y - size.y;
    switch (*record.position) {
      case AdPosition::Top: topLeft = {centre, top}; break;
      case AdPosition::Bottom: topLeft = {centre, bottom}; break;
      case AdPosition::TopLeft: topLeft = {left, top}; break;
      case AdPosition::TopRight: topLeft = {right, top}; break;
      case AdPosition::BottomLeft: topLeft = {left, bottom}; break;
      case AdPosition::BottomRight: topLeft = {right, bottom}; break;
      case AdPosition::Center: topLeft = {centre, middle}; break;
    }
  }
  Rect rect;
  // Flips to a rectangle whose y grows upwards. On a screen 1920 high, a banner 50 high at the top
  // has topLeft.y 0 and gets min.y 1870 and max.y 1920; at the bottom, topLeft.y is 1870 and min.y
  // becomes 0.
  rect.min = {topLeft.x, screen.y - topLeft.y - size.y};
  rect.max = rect.min + size;
  return rect;
}

std::vector<AdNetwork::BannerInfo> AdNetwork::VisibleBanners() const {
  std::vector<BannerInfo> out;
  for (const BannerRecord& r : m_banners)
    if (!r.destroyed && r.loaded && !r.hidden) 
      out.push_back({r.id, r.size, r.adUnitId, r.keywords, BannerScreenRect(r)});
  return out;
}

int AdNetwork::LiveBannerCount() const {
  return static_cast<int>(
      std::count_if(m_banners.begin(), m_banners.end(), [](const BannerRecord& r) { return !r.destroyed; }));
}

}  // namespace engine
