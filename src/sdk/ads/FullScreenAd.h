#pragma once
// What interstitials and rewarded videos share: the load cycle and the handlers that every
// full-screen advert has, delivered from the frame and never to a destroyed advert.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdLoadState.h"
#include "sdk/ads/AdProvider.h"
#include "sdk/ads/AdRequest.h"

namespace kv::sdk::ads {

template <class Ad>
class FullScreenAd : public std::enable_shared_from_this<Ad> {
public:
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

    void LoadAd(const AdRequest&)
    {
        if (destroyed_ || state_ == AdLoadState::Loading) return;
        AdProvider& provider = AdProvider::Get();
        auto weak = this->weak_from_this();
        if (state_ == AdLoadState::Loaded) {
            // Already there: answer again so a caller waiting for the callback is not left hanging.
            provider.post([weak] { fire(weak.lock(), &Ad::OnAdLoaded); });
            return;
        }
        if (state_ == AdLoadState::Shown) {
            provider.post([weak] { fire(weak.lock(), &Ad::OnAdFailedToLoad, std::string("Ad already shown; create a new one")); });
            return;
        }
        state_ = AdLoadState::Loading;
        // Weak: the result of a load the game has given up on reaches nobody.
        provider.scheduleLoad([weak](const AdProvider::LoadResult& error) {
            auto ad = weak.lock();
            if (!ad || ad->destroyed_) return;
            ad->state_ = error ? AdLoadState::Failed : AdLoadState::Loaded;
            if (error) fire(ad, &Ad::OnAdFailedToLoad, *error);
            else fire(ad, &Ad::OnAdLoaded);
        });
    }

    bool IsLoaded() const { return state_ == AdLoadState::Loaded && !destroyed_; }
    const std::string& adUnitId() const { return unitId_; }
    AdLoadState state() const { return state_; }

protected:
    explicit FullScreenAd(std::string adUnitId) : unitId_(std::move(adUnitId)) {}

    // Runs a handler unless the advert was destroyed before the callback came due.
    template <class Handler, class... Args>
    static void fire(const std::shared_ptr<Ad>& ad, Handler handler, const Args&... args)
    {
        if (ad && !ad->destroyed_ && (*ad).*handler) ((*ad).*handler)(args...);
    }

    // Marks the advert dead and drops the shared handlers; the subclass drops its own.
    void destroyCommon()
    {
        destroyed_ = true;
        OnAdLoaded = nullptr;
        OnAdFailedToLoad = nullptr;
        OnAdOpening = nullptr;
        OnAdClosed = nullptr;
        AdProvider::Get().dismiss(static_cast<const Ad*>(this));  // the same owner the show registered
    }

    std::string unitId_;
    AdLoadState state_ = AdLoadState::Idle;
    bool destroyed_ = false;
};

}  // namespace kv::sdk::ads
