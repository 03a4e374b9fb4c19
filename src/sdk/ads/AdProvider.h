#pragma once
// The local house-ad provider behind the advert SDK. It decides fills, times loads and shown
// adverts on the engine's real clock, and queues every callback for the end of the engine
// frame so that the game always receives them on the main thread and never from inside the
// call that caused them. It also holds what is on screen, for an overlay to draw and for a
// viewer (a player, a test, a script) to operate.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/ads/AdProviderConfig.h"
#include "sdk/ads/BannerState.h"
#include "sdk/ads/HouseAd.h"
#include "sdk/ads/ShownAdState.h"

namespace kv::sdk::ads {

class BannerView;

class AdProvider : public kv::EngineModule {
public:
    static AdProvider& Get();

    void Configure(const AdProviderConfig& config);
    const AdProviderConfig& config() const { return config_; }
    // Whether anyone configured this run; the game fills in its defaults only then.
    bool configured() const { return configured_; }
    void SetCatalogue(std::vector<HouseAd> cards);
    const std::vector<HouseAd>& catalogue() const { return catalogue_; }

    // On screen now.
    BannerState banner() const;
    ShownAdState shownAd() const;
    bool fullScreenAdShowing() const { return showing_.has_value(); }

    // The viewer's actions. Close succeeds once the advert allows it (an interstitial after
    // its countdown, a video at any time, earning nothing before its end). Tap is the
    // interstitial's call-to-action: the viewer leaves the app and the card goes away.
    bool CloseShownAd();
    bool TapShownAd();
    // Lets real time pass for the adverts without running frames; callbacks it causes still
    // arrive with the next frame.
    void PassTime(double seconds);

    // Seconds on the provider's clock: the engine's real time plus time passed by hand.
    double now() const;
    size_t pendingCallbacks() const { return queue_.size(); }

    void endOfFrame() override;

    // --- used by the advert objects ---
    using LoadResult = std::optional<std::string>;  // an error message, or nothing when filled
    void scheduleLoad(std::function<void(const LoadResult&)> finish);
    void post(std::function<void()> callback);
    HouseAd nextCard();
    struct Showing {
        ShownAdKind kind = ShownAdKind::None;
        std::string unitId;
        HouseAd card;
        const void* owner = nullptr;
        std::function<void()> onReward;   // videos: posted once the end is reached
        std::function<void()> onClosed;
        std::function<void()> onLeaving;  // interstitials: the call-to-action was tapped
        double startedAt = 0;
        double length = 0;  // countdown of an interstitial, duration of a video
        bool rewardPosted = false;
    };
    void beginShow(Showing showing);
    // A destroyed advert leaves the screen without further callbacks.
    void dismiss(const void* owner);
    void addBanner(const std::weak_ptr<BannerView>& banner);

private:
    struct PendingLoad {
        double due;
        std::function<void(const LoadResult&)> finish;
    };
    // Completes due loads and the end of a playing video; idempotent.
    void refresh();
    LoadResult drawOutcome();

    AdProviderConfig config_;
    bool configured_ = false;
    kv::RandomState random_;
    std::vector<HouseAd> catalogue_;
    size_t nextCard_ = 0;
    double passed_ = 0;
    std::vector<PendingLoad> loads_;
    std::vector<std::function<void()>> queue_;
    std::optional<Showing> showing_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

}  // namespace kv::sdk::ads
