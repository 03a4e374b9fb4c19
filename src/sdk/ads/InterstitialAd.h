#pragma once
// A full-screen card between scenes. Spent once shown: load a new one for the next time.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/FullScreenAd.h"

namespace kv::sdk::ads {

class InterstitialAd : public FullScreenAd<InterstitialAd> {
public:
    // Shared: the provider keeps a shown card alive until its closed callback is delivered,
    // even when the game has already replaced it.
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);

    std::function<void()> OnAdLeavingApplication;

    // Does nothing unless loaded and the screen is free of other full-screen adverts.
    void Show();
    void Destroy();

private:
    friend class FullScreenAd<InterstitialAd>;
    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId)) {}
};

}  // namespace kv::sdk::ads
