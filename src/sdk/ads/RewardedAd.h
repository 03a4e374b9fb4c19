#pragma once
// A rewarded video. The reward is earned only by playing it to its end; spent once shown.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/FullScreenAd.h"
#include "sdk/ads/Reward.h"

namespace kv::sdk::ads {

class RewardedAd : public FullScreenAd<RewardedAd> {
public:
    // Shared: a playing video stays alive until its closed callback is delivered, even when
    // the game has already replaced it with the next one.
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);

    std::function<void(const std::string& message)> OnAdFailedToShow;
    std::function<void(const Reward& reward)> OnUserEarnedReward;

    void Show();
    void Destroy();

private:
    friend class FullScreenAd<RewardedAd>;
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId)) {}
};

}  // namespace kv::sdk::ads
