/*
 * Simulates an advert network on one clock and one callback queue. A load waits until it is due,
 * has its outcome drawn, and joins the queue that endOfFrame runs. One slot holds the full-screen
 * advert; the viewer's actions empty it and queue its handlers instead of calling them. refresh
 * moves due work into the queue, and runs at frame end, when time is passed by hand and before a
 * close.
 */
#include "sdk/ads/AdProvider.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "sdk/ads/BannerView.h"

namespace kv::sdk::ads {

AdProvider& AdProvider::Get() { return kv::Engine::Get().module<AdProvider>(); }

// Out-of-range settings are pulled in: a fill rate of 1.5 becomes 1 and a delay of -2 becomes 0.
// Reseeding restarts the fill draws. Loads already waiting keep their due time but are drawn under
// the new settings.
void AdProvider::Configure(const AdProviderConfig& config)
{
    config_ = config;
    config_.fillRate = std::clamp(config_.fillRate, 0.0, 1.0);
    config_.loadDelaySeconds = std::max(config_.loadDelaySeconds, 0.0);
    configured_ = true;
    random_.seed(config_.seed);
}

void AdProvider::SetCatalogue(std::vector<HouseAd> cards)
{
    catalogue_ = std::move(cards);
    nextCard_ = 0;
}

HouseAd AdProvider::nextCard()
{
    // Without a catalogue there is still something to show rather than an empty card.
    if (catalogue_.empty()) return {"House advert", "Thanks for playing"};
    // The counter keeps growing and the remainder wraps it: with three cards, the fourth call
    // returns the first again. The empty catalogue has already returned, so this never divides by
    // zero.
    HouseAd card = catalogue_[nextCard_ % catalogue_.size()];
    ++nextCard_;
    return card;
}

double AdProvider::now() const { return kv::Time::unscaledTimeAsDouble() + passed_; }

void AdProvider::post(std::function<void()> callback) { queue_.push_back(std::move(callback)); }

// Only the due time is fixed here; whether the load is filled is decided when it comes due.
void AdProvider::scheduleLoad(std::function<void(const LoadResult&)> finish)
{
    loads_.push_back({now() + config_.loadDelaySeconds, std::move(finish)});
}

AdProvider::LoadResult AdProvider::drawOutcome()
{
    if (config_.forceLoadFailure) return std::string("Internal error: forced failure");
    // A fill rate of 1 must never miss, so compare against a draw from [0, 1).
    double draw = static_cast<double>(random_.next()) / 4294967296.0;
    // The comparison is strict, so a rate of 0 never fills. A draw of 0.5 is filled at rate 0.6
    // but not at 0.5.
    if (draw < config_.fillRate) return std::nullopt;
    return std::string("No fill");
}

void AdProvider::refresh()
{
    double t = now();
    // Loads finish in the order they were asked for, so equal delays keep their order.
    auto due = std::stable_partition(loads_.begin(), loads_.end(), [t](const PendingLoad& l) { return l.due <= t; });
    // Due loads leave loads_ before their outcomes are queued, so another refresh in the same
    // frame cannot finish them twice.
    std::vector<PendingLoad> finished(std::make_move_iterator(loads_.begin()), std::make_move_iterator(due));
    loads_.erase(loads_.begin(), due);
    for (auto& l : finished) {
        LoadResult result = drawOutcome();
        post([finish = std::move(l.finish), result] { finish(result); });
    }

    if (showing_ && showing_->kind == ShownAdKind::RewardedVideo && !showing_->rewardPosted &&
        t - showing_->startedAt >= showing_->length) {
        // The advert stays in the slot after its end until the viewer closes it, so this flag is
        // what stops later refreshes from paying again.
        showing_->rewardPosted = true;
        if (showing_->onReward) post(showing_->onReward);
    }
}

void AdProvider::endOfFrame()
{
    refresh();
    // Callbacks may load or show again; what they cause waits for the next frame.
    std::vector<std::function<void()>> now;
    // Running a separate list also keeps the loop valid when a callback posts, since growing
    // queue_ could move its elements.
    now.swap(queue_);
    for (auto& callback : now) callback();
}

void AdProvider::PassTime(double seconds)
{
    // Negative values count as zero, so the clock cannot be turned back by hand.
    passed_ += std::max(seconds, 0.0);
    refresh();
}

// Stamps the start time itself, overwriting the caller's. It also replaces whatever is showing
// without calling its handlers, so callers check fullScreenAdShowing first.
void AdProvider::beginShow(Showing showing)
{
    showing.startedAt = now();
    showing_ = std::move(showing);
}

void AdProvider::dismiss(const void* owner)
{
    // The owner must match, so destroying an advert that is not on screen leaves another one's
    // card alone.
    if (showing_ && showing_->owner == owner) showing_.reset();
}

bool AdProvider::CloseShownAd()
{
    refresh();  // a video that just reached its end still earns before it closes
    if (!showing_) return false;
    // With a 3 s countdown, a close at 2.9 s is refused and one at 3 s succeeds.
    if (showing_->kind == ShownAdKind::Interstitial && now() - showing_->startedAt < showing_->length) return false;
    // The handler is moved out first because the reset destroys the record that holds it.
    auto closed = std::move(showing_->onClosed);
    showing_.reset();
    if (closed) post(std::move(closed));
    return true;
}

bool AdProvider::TapShownAd()
{
    // Unlike closing, a tap works during the countdown too.
    if (!showing_ || showing_->kind != ShownAdKind::Interstitial) return false;
    auto leaving = std::move(showing_->onLeaving);
    auto closed = std::move(showing_->onClosed);
    showing_.reset();
    if (leaving) post(std::move(leaving));
    // The viewer comes back to the game, not to the card.
    if (closed) post(std::move(closed));
    return true;
}

void AdProvider::addBanner(const std::weak_ptr<BannerView>& banner)
{
    // Expired entries are dropped whenever a banner is added, so the list does not grow with every
    // banner ever made.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    banners_.push_back(banner);
}

BannerState AdProvider::banner() const
{
    // One strip is reported at a time: the earliest added banner that is on screen.
    for (const auto& weak : banners_)
        if (auto b = weak.lock(); b && b->onScreen()) return {true, b->text(), b->position()};
    return {};
}

ShownAdState AdProvider::shownAd() const
{
    ShownAdState s;
    if (!showing_) return s;
    double elapsed = std::max(now() - showing_->startedAt, 0.0);
    s.kind = showing_->kind;
    s.unitId = showing_->unitId;
    s.title = showing_->card.title;
    s.subtitle = showing_->card.subtitle;
    if (s.kind == ShownAdKind::Interstitial) {
        s.secondsUntilClosable = std::max(showing_->length - elapsed, 0.0);
        s.closable = s.secondsUntilClosable <= 0;
    } else {
        // A video with no length counts as finished, which also avoids dividing by zero.
        s.videoProgress = showing_->length > 0 ? std::min(elapsed / showing_->length, 1.0) : 1.0;
        s.secondsRemaining = std::max(showing_->length - elapsed, 0.0);
        s.closable = true;
        // This follows the clock, not rewardPosted, so it can turn true before the reward handler
        // has run.
        s.rewardEarned = elapsed >= showing_->length;
    }
    return s;
}

}  // namespace kv::sdk::ads
