#include "sdk/ads/RewardedAd.h"

#include "sdk/ads/AdProvider.h"

namespace kv::sdk::ads {

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string adUnitId)
{
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(adUnitId)));
}

void RewardedAd::fire(const std::shared_ptr<RewardedAd>& ad, std::function<void()> RewardedAd::*handler)
{
    if (ad && !ad->destroyed_ && ad.get()->*handler) (ad.get()->*handler)();
}

void RewardedAd::fireMessage(const std::shared_ptr<RewardedAd>& ad,
                             std::function<void(const std::string&)> RewardedAd::*handler, const std::string& message)
{
    if (ad && !ad->destroyed_ && ad.get()->*handler) (ad.get()->*handler)(message);
}

void RewardedAd::LoadAd(const AdRequest&)
{
    if (destroyed_ || state_ == AdLoadState::Loading) return;
    AdProvider& provider = AdProvider::Get();
    if (state_ == AdLoadState::Loaded) {
        provider.post([self = weak_from_this()] { fire(self.lock(), &RewardedAd::OnAdLoaded); });
        return;
    }
    if (state_ == AdLoadState::Shown) {
        provider.post([self = weak_from_this()] {
            fireMessage(self.lock(), &RewardedAd::OnAdFailedToLoad, "Ad already shown; create a new one");
        });
        return;
    }
    state_ = AdLoadState::Loading;
    // Weak: the result of a load the game has given up on reaches nobody.
    provider.scheduleLoad([self = weak_from_this()](const AdProvider::LoadResult& error) {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        ad->state_ = error ? AdLoadState::Failed : AdLoadState::Loaded;
        if (error) fireMessage(ad, &RewardedAd::OnAdFailedToLoad, *error);
        else fire(ad, &RewardedAd::OnAdLoaded);
    });
}

void RewardedAd::Show()
{
    AdProvider& provider = AdProvider::Get();
    auto self = shared_from_this();
    auto failToShow = [&](std::string message) {
        provider.post([self, message] { fireMessage(self, &RewardedAd::OnAdFailedToShow, message); });
    };
    if (!IsLoaded()) return failToShow("Ad is not ready to be shown");
    // The video stays loaded: it can still be shown once the screen is free.
    if (provider.fullScreenAdShowing()) return failToShow("Another full-screen ad is showing");
    state_ = AdLoadState::Shown;
    if (provider.config().forceShowFailure) return failToShow("Internal error: forced failure");

    AdProvider::Showing s;
    s.kind = ShownAdKind::RewardedVideo;
    s.unitId = unitId_;
    s.card = provider.nextCard();
    s.owner = this;
    s.length = provider.config().videoDurationSeconds;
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
    destroyed_ = true;
    OnAdLoaded = nullptr;
    OnAdFailedToLoad = nullptr;
    OnAdOpening = nullptr;
    OnAdFailedToShow = nullptr;
    OnUserEarnedReward = nullptr;
    OnAdClosed = nullptr;
    AdProvider::Get().dismiss(this);
}

}  // namespace kv::sdk::ads
