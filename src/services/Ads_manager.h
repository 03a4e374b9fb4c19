#pragma once
// Owns the banner, the current rewarded video and the current interstitial, keeps each
// preloaded, and reports an earned reward through Rewarded_video_watched for the screen
// that asked for the video to consume.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/Banner_ads.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/Reward.h"
#include "sdk/ads/RewardedAd.h"

class Game_manager;

class Ads_manager : public kv::Component, public Banner_ads {
    KV_COMPONENT(Ads_manager)
public:
    Game_manager* game_manager = nullptr;
    std::shared_ptr<kv::sdk::ads::BannerView> bannerView;
    std::shared_ptr<kv::sdk::ads::RewardedAd> rewardedAd;
    std::shared_ptr<kv::sdk::ads::InterstitialAd> interstitial;
    bool Rewarded_video_watched = false;
    bool Failed_to_load = false;

    void Start() override;
    void OnDestroy() override;
    void Inspect(kv::Inspector& in) override;

    void RequestBanner();
    void Show_banner() override;
    void Hide_banner() override;
    void Load_rewarded_ad();
    void UserChoseToWatchAd();
    void RequestInterstitial();
    void Show_interstitial_ad();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const kv::sdk::ads::Reward& args);

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

private:
    // Production units, or the test units when the game runs as a test version.
    enum class Ad_format { Banner, Rewarded, Interstitial };
    std::string Unit_id(Ad_format format) const;
    void Prepare_house_ads();
    // A shown advert can outlive this component (the SDK keeps it until it closes), so the
    // handlers reach us through a token that dies with us.
    template <class... Args>
    std::function<void(Args...)> Handler(void (Ads_manager::*handler)(Args...));

    std::shared_ptr<Ads_manager*> alive = std::make_shared<Ads_manager*>(this);
};
