#pragma once
// A banner strip. It appears once loaded and stays until hidden; Show and Hide only change
// whether the loaded banner is drawn.
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdLoadState.h"
#include "sdk/ads/AdPosition.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdSize.h"

namespace kv::sdk::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    // Shared, because queued callbacks must be able to tell that the banner is gone.
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Off screen for good, and no more callbacks.
    void Destroy();

    const std::string& adUnitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    AdLoadState state() const { return state_; }
    bool visible() const { return visible_; }
    bool onScreen() const { return state_ == AdLoadState::Loaded && visible_ && !destroyed_; }
    const std::string& text() const { return text_; }

private:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);

    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    AdLoadState state_ = AdLoadState::Idle;
    bool visible_ = true;
    bool destroyed_ = false;
    std::string text_;
};

}  // namespace kv::sdk::ads
