#include "sdk/ads/InterstitialAd.h"

#include "sdk/ads/AdProvider.h"

namespace kv::sdk::ads {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId)
{
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::fire(const std::shared_ptr<InterstitialAd>& ad, std::function<void()> InterstitialAd::*handler)
{
    if (ad && !ad->destroyed_ && ad.get()->*handler) (ad.get()->*handler)();
}

void InterstitialAd::LoadAd(const AdRequest&)
{
    if (destroyed_ || state_ == AdLoadState::Loading) return;
    if (state_ == AdLoadState::Loaded) {
        // Already there: answer again so a caller waiting for the callback is not left hanging.
        AdProvider::Get().post([self = weak_from_this()] { fire(self.lock(), &InterstitialAd::OnAdLoaded); });
        return;
    }
    if (state_ == AdLoadState::Shown) {
        AdProvider::Get().post([self = weak_from_this()] {
            auto ad = self.lock();
            if (ad && !ad->destroyed_ && ad->OnAdFailedToLoad) ad->OnAdFailedToLoad("Ad already shown; create a new one");
        });
        return;
    }
    state_ = AdLoadState::Loading;
    // Weak: the result of a load the game has given up on reaches nobody.
    AdProvider::Get().scheduleLoad([self = weak_from_this()](const AdProvider::LoadResult& error) {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        ad->state_ = error ? AdLoadState::Failed : AdLoadState::Loaded;
        if (!error) fire(ad, &InterstitialAd::OnAdLoaded);
        else if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad(*error);
    });
}

void InterstitialAd::Show()
{
    AdProvider& provider = AdProvider::Get();
    if (!IsLoaded() || provider.fullScreenAdShowing()) return;
    state_ = AdLoadState::Shown;
    auto self = shared_from_this();
    AdProvider::Showing s;
    s.kind = ShownAdKind::Interstitial;
    s.unitId = unitId_;
    s.card = provider.nextCard();
    s.owner = this;
    s.length = provider.config().interstitialCountdownSeconds;
    s.onClosed = [self] { fire(self, &InterstitialAd::OnAdClosed); };
    s.onLeaving = [self] { fire(self, &InterstitialAd::OnAdLeavingApplication); };
    provider.beginShow(std::move(s));
    provider.post([self] { fire(self, &InterstitialAd::OnAdOpening); });
}

void InterstitialAd::Destroy()
{
    destroyed_ = true;
    OnAdLoaded = nullptr;
    OnAdFailedToLoad = nullptr;
    OnAdOpening = nullptr;
    OnAdClosed = nullptr;
    OnAdLeavingApplication = nullptr;
    AdProvider::Get().dismiss(this);
}

}  // namespace kv::sdk::ads
