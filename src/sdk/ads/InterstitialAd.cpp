/*
 * Shows a loaded interstitial once, by handing the provider a record with its card, countdown and
 * handlers. The provider then runs the countdown and queues the handlers.
 */
#include "sdk/ads/InterstitialAd.h"

#include "sdk/ads/AdProvider.h"

namespace kv::sdk::ads {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId)
{
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::Show()
{
    AdProvider& provider = AdProvider::Get();
    // When not loaded, or while another full-screen advert is up, this returns without any
    // callback and the advert keeps its state.
    if (!IsLoaded() || provider.fullScreenAdShowing()) return;
    state_ = AdLoadState::Shown;
    // The handlers hold a strong pointer, so the advert lives while on screen even if the game
    // lets go of it.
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
    // Queued at once, so the opening handler runs before that of any later close or tap.
    provider.post([self] { fire(self, &InterstitialAd::OnAdOpening); });
}

void InterstitialAd::Destroy()
{
    OnAdLeavingApplication = nullptr;
    destroyCommon();
}

}  // namespace kv::sdk::ads
