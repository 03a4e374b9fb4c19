/*
 * Exercises rewarded videos, interstitials and banners against the one AdProvider, on simulated
 * engine frames instead of real waiting. A test loads adverts through the SDK classes, runs frames
 * with Play, then compares the callbacks gathered in Events with the state the provider reports as
 * on screen. The fixture configures the provider before each test, and a test that alters its
 * config passes it to Configure again before going on. Callbacks are expected from a frame and not
 * from inside the call that caused them, so frames have to run between an action and the check of
 * its events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/ads/AdProvider.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/ads/RewardedAd.h"

using namespace kv::sdk::ads;

namespace {

constexpr float kFrame = 1.0f / 60;

// Runs whole frames until at least the given time has passed, so a length between frames rounds
// up: Play(0.1) is 6 ticks and Play(0.6) is 36. No real time is waited for.
void Play(double seconds)
{
    for (double t = 0; t < seconds; t += kFrame) kv::Engine::Get().Tick(kFrame);
}

// Every callback of one advert, as the game would see them, in arrival order.
struct Events {
    std::vector<std::string> seen;
    void add(std::string e) { seen.push_back(std::move(e)); }
    bool has(const std::string& e) const { return std::find(seen.begin(), seen.end(), e) != seen.end(); }
};

// The handlers hold a reference to ev, not a copy, so ev must outlive every callback the advert
// can still deliver. The tests declare their Events before the adverts for this reason.
std::shared_ptr<RewardedAd> Video(Events& ev)
{
    auto ad = RewardedAd::Create("unit-rewarded");
    ad->OnAdLoaded = [&] { ev.add("loaded"); };
    ad->OnAdFailedToLoad = [&](const std::string& m) { ev.add("failed:" + m); };
    ad->OnAdOpening = [&] { ev.add("opening"); };
    ad->OnAdFailedToShow = [&](const std::string& m) { ev.add("failedToShow:" + m); };
    ad->OnUserEarnedReward = [&](const Reward& r) { ev.add("reward:" + std::to_string(static_cast<int>(r.Amount)) + " " + r.Type); };
    ad->OnAdClosed = [&] { ev.add("closed"); };
    return ad;
}

// Unlike Video, this sets no handler for a failed show, so such a failure would leave no trace in
// the events.
std::shared_ptr<InterstitialAd> Card(Events& ev)
{
    auto ad = InterstitialAd::Create("unit-interstitial");
    ad->OnAdLoaded = [&] { ev.add("loaded"); };
    ad->OnAdFailedToLoad = [&](const std::string& m) { ev.add("failed:" + m); };
    ad->OnAdOpening = [&] { ev.add("opening"); };
    ad->OnAdClosed = [&] { ev.add("closed"); };
    ad->OnAdLeavingApplication = [&] { ev.add("leaving"); };
    return ad;
}

class HouseAds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests' play times are chosen around these values: 0.6 s gets past the load delay of
        // 0.5 s, 5.1 s past the end of a video, and 3 s is the countdown an interstitial must run
        // through.
        config.loadDelaySeconds = 0.5;
        config.videoDurationSeconds = 5;
        config.interstitialCountdownSeconds = 3;
        config.rewardAmount = 10;
        config.rewardType = "coins";
        provider().Configure(config);
        provider().SetCatalogue({{"Rovaniemi", "Ride the frozen north"}, {"Violet bike", "New paint"}});
    }
    static AdProvider& provider() { return AdProvider::Get(); }
    AdProviderConfig config;
};

}  // namespace

TEST_F(HouseAds, FillRateDecidesLoadsAndForcedFailureOverridesIt)
{
    struct Case {
        const char* name;
        double fill;
        bool forced;
        int expectedFilled;  // of 40 loads
    } cases[] = {
        {"never filled", 0.0, false, 0},
        {"always filled", 1.0, false, 40},
        {"forced failure beats full fill", 1.0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written for every case, since config is carried over from the case
        // before and a forced failure would otherwise stay on.
        config.fillRate = c.fill;
        config.forceLoadFailure = c.forced;
        provider().Configure(config);
        Events ev;
        // Keeps all 40 adverts alive until their loads have answered; a load whose advert is
        // released delivers no callback.
        std::vector<std::shared_ptr<RewardedAd>> ads;
        for (int i = 0; i < 40; ++i) {
            ads.push_back(Video(ev));
            ads.back()->LoadAd(AdRequest::Builder().Build());
        }
        // One second is twice the load delay, so all the answers are in before they are counted.
        Play(1);
        int filled = 0;
        for (auto& ad : ads) filled += ad->IsLoaded();
        EXPECT_EQ(filled, c.expectedFilled);
        EXPECT_EQ(ev.seen.size(), 40u);  // every load answers exactly once
        if (c.expectedFilled == 0) {
            EXPECT_TRUE(ev.has(c.forced ? "failed:Internal error: forced failure" : "failed:No fill"));
        }
    }
}

TEST_F(HouseAds, PartialFillIsMixedAndRepeatsPerSeed)
{
    // Runs 32 loads at a fill rate of one half and returns one character for each, 1 for filled
    // and 0 for not, in load order. Configuring with the same seed has to restart the provider's
    // sequence, or the second call with 7 would go on from where the first stopped and give
    // another pattern.
    auto outcomes = [&](std::uint32_t seed) {
        config.fillRate = 0.5;
        config.seed = seed;
        provider().Configure(config);
        Events ev;
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 32; ++i) {
            ads.push_back(Card(ev));
            ads.back()->LoadAd(AdRequest::Builder().Build());
        }
        Play(1);
        std::string pattern;
        for (auto& ad : ads) pattern += ad->IsLoaded() ? '1' : '0';
        return pattern;
    };
    std::string first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    // Both outcomes must occur, as a provider that ignored the rate and gave one answer throughout
    // would also repeat itself. With a fixed seed this check cannot come and go between runs.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(HouseAds, CallbacksArriveFromTheFrameAfterTheDelayNeverInsideTheCall)
{
    config.loadDelaySeconds = 0;  // even an instant provider answers from the frame
    provider().Configure(config);
    Events ev;
    bool initialised = false;
    MobileAds::Initialize([&](const InitializationStatus&) { initialised = true; });
    auto ad = Video(ev);
    ad->LoadAd(AdRequest::Builder().Build());
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(ev.seen.empty());
    EXPECT_FALSE(ad->IsLoaded());
    kv::Engine::Get().Tick(kFrame);
    EXPECT_TRUE(initialised);
    EXPECT_EQ(ev.seen, std::vector<std::string>{"loaded"});

    ad->Show();
    // Still only the earlier "loaded": Show returns before "opening" is reported, and the next
    // tick delivers it.
    EXPECT_EQ(ev.seen.size(), 1u);
    kv::Engine::Get().Tick(kFrame);
    EXPECT_TRUE(ev.has("opening"));

    // Showing a spent video fails, and says so from the frame too.
    ad->Show();
    EXPECT_FALSE(ev.has("failedToShow:Ad is not ready to be shown"));
    kv::Engine::Get().Tick(kFrame);
    EXPECT_TRUE(ev.has("failedToShow:Ad is not ready to be shown"));
}

TEST_F(HouseAds, LoadTakesTheConfiguredRealTimeEvenWhenGameTimeIsStopped)
{
    config.loadDelaySeconds = 1.0;
    provider().Configure(config);
    kv::Time::SetTimeScale(0);  // a paused race must not hold adverts back
    Events ev;
    auto ad = Card(ev);
    ad->LoadAd(AdRequest::Builder().Build());
    // 0.9 s of frames stays short of the 1 s delay and the further 0.2 s makes 1.1 s, so the load
    // must answer between the two checks although scaled time stands still.
    Play(0.9);
    EXPECT_TRUE(ev.seen.empty());
    Play(0.2);
    EXPECT_EQ(ev.seen, std::vector<std::string>{"loaded"});
}

TEST_F(HouseAds, VideoEarnsOnlyWhenWatchedToItsEnd)
{
    struct Case {
        const char* name;
        // Seconds of frames after Show, against a video of 5 s. The 12 s case shows that the
        // reward comes once and that the video stays up until it is closed.
        double watched;
        std::vector<std::string> expected;
    } cases[] = {
        {"closed early", 2.0, {"loaded", "opening", "closed"}},
        {"watched to the end", 5.1, {"loaded", "opening", "reward:10 coins", "closed"}},
        {"left on screen long after the end", 12.0, {"loaded", "opening", "reward:10 coins", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events ev;
        auto ad = Video(ev);
        ad->LoadAd(AdRequest::Builder().Build());
        Play(0.6);
        ad->Show();
        Play(c.watched);
        ShownAdState s = provider().shownAd();
        EXPECT_EQ(s.kind, ShownAdKind::RewardedVideo);
        // Either catalogue entry may be picked, so the test doesn't depend on which one comes up.
        EXPECT_TRUE(s.title == "Rovaniemi" || s.title == "Violet bike") << s.title;
        // A video can be closed from early on, at the price of the reward; an interstitial makes
        // the viewer wait instead.
        EXPECT_TRUE(s.closable);
        // 2 s watched gives 2 / 5 = 0.4, and 5.1 s gives 1.02, held at 1. The tolerance of 0.02 is
        // 0.1 s of video, or six frames, which leaves room for the frame in which the advert
        // opens.
        EXPECT_NEAR(s.videoProgress, std::min(c.watched / 5.0, 1.0), 0.02);
        EXPECT_TRUE(provider().CloseShownAd());
        // The close is accepted at once but its callback needs a frame, hence the short run before
        // the events are compared.
        Play(0.1);
        EXPECT_EQ(ev.seen, c.expected);
        EXPECT_EQ(provider().shownAd().kind, ShownAdKind::None);
        EXPECT_FALSE(ad->IsLoaded());  // spent
    }
}

TEST_F(HouseAds, ClosingAtTheLastMomentStillEarns)
{
    // The viewer closes between frames just after the end: the end must not be lost.
    Events ev;
    auto ad = Video(ev);
    ad->LoadAd(AdRequest::Builder().Build());
    Play(0.6);
    ad->Show();
    Play(4.9);
    // Moves the provider's clock without an engine frame: 4.9 + 0.2 = 5.1 s is past the end at 5
    // s. The reward is then earned but not yet reported when the close comes, and both have to
    // reach the game in the frames that follow.
    provider().PassTime(0.2);
    EXPECT_TRUE(provider().shownAd().rewardEarned);
    provider().CloseShownAd();
    Play(0.1);
    EXPECT_TRUE(ev.has("reward:10 coins"));
}

TEST_F(HouseAds, InterstitialClosesOnlyAfterItsCountdown)
{
    Events ev;
    auto ad = Card(ev);
    ad->LoadAd(AdRequest::Builder().Build());
    Play(0.6);
    ad->Show();
    Play(1.0);
    ShownAdState s = provider().shownAd();
    EXPECT_EQ(s.kind, ShownAdKind::Interstitial);
    EXPECT_EQ(s.unitId, "unit-interstitial");
    EXPECT_FALSE(s.closable);
    // 3 s of countdown less the 1 s played leaves 2 s, give or take three frames.
    EXPECT_NEAR(s.secondsUntilClosable, 2.0, 0.05);
    // A refused close returns false and leaves the advert up, so the same call can succeed after
    // the countdown.
    EXPECT_FALSE(provider().CloseShownAd());
    // Takes the countdown to about 3.1 s, just past its 3 s, with no frame run, so that the next
    // lines can tell the accepted close from its callback, which waits for the Tick.
    provider().PassTime(2.1);
    EXPECT_TRUE(provider().shownAd().closable);
    EXPECT_TRUE(provider().CloseShownAd());
    EXPECT_FALSE(ev.has("closed"));
    kv::Engine::Get().Tick(kFrame);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(HouseAds, TappingTheCardLeavesTheAppAndDismissesIt)
{
    Events ev;
    auto ad = Card(ev);
    ad->LoadAd(AdRequest::Builder().Build());
    Play(0.6);
    ad->Show();
    Play(0.5);
    // The tap comes 0.5 s into the 3 s countdown, when a plain close would still be refused. It
    // must dismiss the card all the same, with "leaving" reported before "closed".
    EXPECT_TRUE(provider().TapShownAd());
    Play(0.1);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"loaded", "opening", "leaving", "closed"}));
    EXPECT_FALSE(provider().fullScreenAdShowing());
}

TEST_F(HouseAds, OneFullScreenAdAtATime)
{
    Events videoEvents, cardEvents;
    auto card = Card(cardEvents);
    auto video = Video(videoEvents);
    card->LoadAd(AdRequest::Builder().Build());
    video->LoadAd(AdRequest::Builder().Build());
    Play(0.6);
    // The order of the two Show calls decides: the first takes the screen and the second is turned
    // away, even though no frame has run between them.
    card->Show();
    video->Show();
    Play(0.1);
    EXPECT_TRUE(videoEvents.has("failedToShow:Another full-screen ad is showing"));
    EXPECT_TRUE(video->IsLoaded());  // not spent: it can play once the card is gone
    EXPECT_EQ(provider().shownAd().kind, ShownAdKind::Interstitial);
}

TEST_F(HouseAds, ForcedShowFailureSpendsTheVideo)
{
    config.forceShowFailure = true;
    provider().Configure(config);
    Events ev;
    auto ad = Video(ev);
    ad->LoadAd(AdRequest::Builder().Build());
    Play(0.6);
    ad->Show();
    Play(0.1);
    // There is no "opening" before the failure. Unlike a refusal because another advert is
    // showing, this failure uses the video up, so the game has to load a new one.
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"loaded", "failedToShow:Internal error: forced failure"}));
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_FALSE(provider().fullScreenAdShowing());
}

TEST_F(HouseAds, PlayingVideoOutlivesTheGamesReferenceButAnAbandonedLoadReachesNobody)
{
    Events playing, abandoned;
    auto ad = Video(playing);
    ad->LoadAd(AdRequest::Builder().Build());
    Play(0.6);
    ad->Show();
    // From here on nothing in the test holds the video, so the rest of its callbacks depend on the
    // SDK keeping it alive while it is on screen.
    ad.reset();  // the game already asked for the next video
    auto other = Video(abandoned);
    other->LoadAd(AdRequest::Builder().Build());
    other.reset();
    // Covers both the 5 s video and the 0.5 s load of the released advert, which by now would have
    // answered if it still could.
    Play(5.1);
    provider().CloseShownAd();
    Play(0.6);
    EXPECT_EQ(playing.seen, (std::vector<std::string>{"loaded", "opening", "reward:10 coins", "closed"}));
    EXPECT_TRUE(abandoned.seen.empty());
}

TEST_F(HouseAds, DestroyedAdvertsGoQuiet)
{
    Events ev;
    auto shown = Video(ev);
    shown->LoadAd(AdRequest::Builder().Build());
    Play(0.6);
    shown->Show();
    // No frame has run since Show, so even the pending "opening" must be dropped along with the
    // later callbacks.
    shown->Destroy();
    EXPECT_FALSE(provider().fullScreenAdShowing());
    auto loading = Card(ev);
    loading->LoadAd(AdRequest::Builder().Build());
    loading->Destroy();
    // Longer than the 5 s video and the 0.5 s load together, so a callback that survived either
    // Destroy would show up. The single "loaded" is the first video's; a second one would be the
    // card's.
    Play(6);
    EXPECT_EQ(ev.seen, std::vector<std::string>{"loaded"});  // nothing after the destroy
}

TEST_F(HouseAds, BannerIsABottomStripShownOnceLoadedAndUntilHidden)
{
    Events ev;
    auto banner = BannerView::Create("unit-banner", AdSize::SmartBanner, AdPosition::Bottom);
    banner->OnAdLoaded = [&] { ev.add("loaded"); };
    banner->LoadAd(AdRequest::Builder().Build());
    EXPECT_FALSE(provider().banner().shown);
    Play(0.6);
    BannerState s = provider().banner();
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.position, AdPosition::Bottom);
    // The strip joins title and text of the first catalogue entry with a dash.
    EXPECT_EQ(s.text, "Rovaniemi - Ride the frozen north");
    banner->Hide();
    EXPECT_FALSE(provider().banner().shown);
    banner->Show();
    EXPECT_TRUE(provider().banner().shown);
    // Releasing the last reference takes the banner down, whereas a full-screen video goes on
    // without one.
    banner.reset();
    EXPECT_FALSE(provider().banner().shown);
    EXPECT_EQ(ev.seen, std::vector<std::string>{"loaded"});
}

TEST_F(HouseAds, UnfilledBannerStaysOffScreen)
{
    config.fillRate = 0;
    provider().Configure(config);
    std::string message;
    auto banner = BannerView::Create("unit-banner", AdSize::SmartBanner, AdPosition::Bottom);
    banner->OnAdFailedToLoad = [&](const std::string& m) { message = m; };
    banner->LoadAd(AdRequest::Builder().Build());
    // Asks for the banner before the load has answered; with no fill, the request must not bring
    // up an empty strip later.
    banner->Show();
    Play(0.6);
    EXPECT_EQ(message, "No fill");
    EXPECT_FALSE(provider().banner().shown);
}
