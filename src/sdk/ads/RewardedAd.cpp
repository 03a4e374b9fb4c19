/*
 * Shows a rewarded video through the shared provider and reports its steps by posted callbacks.
 * Show() either posts a failure or hands the provider a record of the showing, whose lambdas share
 * ownership of the advert.
 */
#include "sdk/ads/RewardedAd.h"

#include "sdk/ads/AdProvider.h"

namespace kv::sdk::ads {

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId)
{
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

void RewardedAd::Show()
{
    AdProvider& provider = AdProvider::Get();
    auto self = shared_from_this();
    auto failToShow = [&](std::string message) {
        provider.post([self, message] { fire(self, &RewardedAd::OnAdFailedToShow, message); });
    };
    if (!IsLoaded()) return failToShow("Ad is not ready to be shown");
    // The video stays loaded: it can still be shown once the screen is free.
    if (provider.fullScreenAdShowing()) return failToShow("Another full-screen ad is showing");
    // Marked as spent before the forced failure is tested, so that failure uses the video up,
    // unlike the two refusals above.
    state_ = AdLoadState::Shown;
    if (provider.config().forceShowFailure) return failToShow("Internal error: forced failure");

    AdProvider::Showing s;
    s.kind = ShownAdKind::RewardedVideo;
    s.unitId = unitId_;
    s.card = provider.nextCard();
    s.owner = this;
    s.length = provider.config().videoDurationSeconds;
    // Copied at the start of the showing, so a later change of the configuration does not alter
    // what this video pays.
    Reward reward{provider.config().rewardAmount, provider.config().rewardType};
    s.onReward = [self, reward] {
        if (!self->destroyed_ && self->OnUserEarnedReward) self->OnUserEarnedReward(reward);
    };
    s.onClosed = [self] { fire(self, &RewardedAd::OnAdClosed); };
    provider.beginShow(std::move(s));
    provider.post([self] { fire(self, &RewardedAd::OnAdOpening); });
}

void RewardedAd::Destroy()
{
    OnAdFailedToShow = nullptr;
    OnUserEarnedReward = nullptr;
    destroyCommon();
}

}  // namespace kv::sdk::ads
