#pragma once
// A rewarded video. The reward is earned only by playing it to its end; spent once shown.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdLoadState.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/Reward.h"

namespace kv::sdk::ads {

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    // Shared: a playing video stays alive until its closed callback is delivered, even when
    // the game has already replaced it with the next one.
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId);

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string& message)> OnAdFailedToShow;
    std::function<void(const Reward& reward)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == AdLoadState::Loaded && !destroyed_; }
    void Show();
    void Destroy();

    const std::string& adUnitId() const { return unitId_; }
    AdLoadState state() const { return state_; }

private:
    explicit RewardedAd(std::string adUnitId) : unitId_(std::move(adUnitId)) {}
    static void fire(const std::shared_ptr<RewardedAd>& ad, std::function<void()> RewardedAd::*handler);
    static void fireMessage(const std::shared_ptr<RewardedAd>& ad,
                            std::function<void(const std::string&)> RewardedAd::*handler, const std::string& message);

    std::string unitId_;
    AdLoadState state_ = AdLoadState::Idle;
    bool destroyed_ = false;
};

}  // namespace kv::sdk::ads
