/*
 * Keeps one banner's load state and visibility, from which the provider works out what to draw.
 * Creation registers the banner with the provider, which holds it weakly, so the caller's pointer
 * keeps it alive. Load results arrive through the provider's queue and are dropped if the banner
 * has gone or been destroyed by then.
 */
#include "sdk/ads/BannerView.h"

#include "sdk/ads/AdProvider.h"

namespace kv::sdk::ads {

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<BannerView> banner(new BannerView(std::move(adUnitId), size, position));
    AdProvider::Get().addBanner(banner);
    return banner;
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : unitId_(std::move(adUnitId)), size_(size), position_(position)
{
}

void BannerView::LoadAd(const AdRequest&)
{
    if (destroyed_ || state_ == AdLoadState::Loading) return;
    // A reload keeps the old strip up until the new one arrives.
    bool wasLoaded = state_ == AdLoadState::Loaded;
    // A reload leaves the state at Loaded, which keeps onScreen true; if it fails, the old text
    // stays up.
    if (!wasLoaded) state_ = AdLoadState::Loading;
    std::weak_ptr<BannerView> self = weak_from_this();
    AdProvider::Get().scheduleLoad([self, wasLoaded](const AdProvider::LoadResult& error) {
        auto b = self.lock();
        if (!b || b->destroyed_) return;
        if (error) {
            if (!wasLoaded) b->state_ = AdLoadState::Failed;
            if (b->OnAdFailedToLoad) b->OnAdFailedToLoad(*error);
            return;
        }
        HouseAd card = AdProvider::Get().nextCard();
        // "Title" and "Sub" give "Title - Sub"; without a subtitle the dash is left out.
        b->text_ = card.subtitle.empty() ? card.title : card.title + " - " + card.subtitle;
        b->state_ = AdLoadState::Loaded;
        if (b->OnAdLoaded) b->OnAdLoaded();
    });
}

void BannerView::Show() { visible_ = true; }
void BannerView::Hide() { visible_ = false; }

void BannerView::Destroy()
{
    destroyed_ = true;
    visible_ = false;
    OnAdLoaded = nullptr;
    OnAdFailedToLoad = nullptr;
}

}  // namespace kv::sdk::ads
