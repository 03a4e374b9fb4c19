#pragma once
// A full-screen card between scenes. Spent once shown: load a new one for the next time.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdLoadState.h"
#include "sdk/ads/AdRequest.h"

namespace kv::sdk::ads {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    // Shared: the provider keeps a shown card alive until its closed callback is delivered,
    // even when the game has already replaced it.
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == AdLoadState::Loaded && !destroyed_; }
    // Does nothing unless loaded and the screen is free of other full-screen adverts.
    void Show();
    void Destroy();

    const std::string& adUnitId() const { return unitId_; }
    AdLoadState state() const { return state_; }

private:
    explicit InterstitialAd(std::string adUnitId) : unitId_(std::move(adUnitId)) {}
    // Runs a handler unless the advert was destroyed before the callback came due.
    static void fire(const std::shared_ptr<InterstitialAd>& ad, std::function<void()> InterstitialAd::*handler);

    std::string unitId_;
    AdLoadState state_ = AdLoadState::Idle;
    bool destroyed_ = false;
};

}  // namespace kv::sdk::ads
