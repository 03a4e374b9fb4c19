/*
 * Plays the advert manager against the house-ad provider frame by frame and judges it by its
 * public flags, the ad objects it holds and the lines its handlers log. The usual order is Boot,
 * then 0.6 seconds of frames so that the fixture's half-second load delay has run out, then the
 * action under test and more frames for its handlers. A change to config means nothing until it is
 * handed to the provider again, which Reconfigure does. A replaced ad is recognised by comparing
 * the manager's current object with one kept from before.
 */
#include <gtest/gtest.h>

#include "engine/core/Inspector.h"
#include "services/ads_scene.h"

using kv::Log;
using kv::sdk::ads::ShownAdKind;

namespace {

// The amount and the type come from rewardAmount and rewardType in the fixture's SetUp. Change
// them together with this line, or the tests that expect a count of zero would pass without
// proving anything.
const char* kRewardLine = "HandleRewardedAdRewarded event received for 10 coins";

class AdsManager : public AdsScene {
protected:
    // Plays the loaded video for some seconds, then the viewer closes it.
    void Watch(double seconds)
    {
        ads_manager->UserChoseToWatchAd();
        Play(seconds);
        // The kind is read after the whole wait, so the video must stay up until it is closed. A
        // failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(provider().shownAd().kind, ShownAdKind::RewardedVideo);
        provider().CloseShownAd();
        // Handlers run from the engine's frames, so the six ticks played here deliver the closing
        // events before the caller looks at flags or log.
        Play(0.1);
    }
};

}  // namespace

TEST_F(AdsManager, StartsTheSdkAndPreloadsAllThreeFromTheRightUnits)
{
    struct Case {
        bool testVersion;
        const char* banner;
        const char* rewarded;
        const char* interstitial;
    } cases[] = {
        {false, "korvane-house-banner", "korvane-house-rewarded", "korvane-house-interstitial"},
        {true, "korvane-test-banner", "korvane-test-rewarded", "korvane-test-interstitial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testVersion ? "test version" : "production");
        // Boot creates the Game_manager object anew, so each row needs an engine without the
        // objects of the row before.
        Fresh_engine();
        Boot(c.testVersion);
        EXPECT_TRUE(Log::Contains("Ads initialized"));
        // Unit ids can be checked before any load ends: the advert manager has had one frame,
        // while a load takes half a second.
        EXPECT_EQ(ads_manager->bannerView->adUnitId(), c.banner);
        EXPECT_EQ(ads_manager->rewardedAd->adUnitId(), c.rewarded);
        EXPECT_EQ(ads_manager->interstitial->adUnitId(), c.interstitial);
        Play(0.6);
        EXPECT_TRUE(ads_manager->rewardedAd->IsLoaded());
        EXPECT_TRUE(ads_manager->interstitial->IsLoaded());
        EXPECT_TRUE(Log::Contains("HandleRewardedAdLoaded event received"));
        EXPECT_TRUE(Log::Contains("HandleAdLoaded event received"));
        // The banner is on screen from its load until something hides it.
        EXPECT_TRUE(provider().banner().shown);
        EXPECT_EQ(provider().banner().position, kv::sdk::ads::AdPosition::Bottom);
    }
}

TEST_F(AdsManager, VideoWatchedToTheEndRaisesTheFlagOnceAndPreloadsTheNext)
{
    Boot();
    Play(0.6);
    auto first = ads_manager->rewardedAd;
    Watch(5.2);
    EXPECT_TRUE(ads_manager->Rewarded_video_watched);
    EXPECT_EQ(Log::Count(kRewardLine), 1u);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdOpening event received"));
    EXPECT_TRUE(Log::Contains("HandleRewardedAdClosed event received"));

    // The asking screen consumes the flag; nothing raises it again.
    ads_manager->Rewarded_video_watched = false;
    // One second serves two checks: it is longer than the replacement's 0.5 second load, and it
    // leaves time for a wrongly repeated reward to show up.
    Play(1);
    EXPECT_FALSE(ads_manager->Rewarded_video_watched);
    EXPECT_EQ(Log::Count(kRewardLine), 1u);
    EXPECT_NE(ads_manager->rewardedAd, first);
    EXPECT_TRUE(ads_manager->rewardedAd->IsLoaded());
}

TEST_F(AdsManager, VideoClosedEarlyGrantsNothingAndPreloadsTheNext)
{
    Boot();
    Play(0.6);
    auto first = ads_manager->rewardedAd;
    // Two seconds is too short to earn the reward that 5.2 seconds earns in the test above.
    Watch(2.0);
    EXPECT_FALSE(ads_manager->Rewarded_video_watched);
    EXPECT_EQ(Log::Count(kRewardLine), 0u);
    Play(0.6);
    EXPECT_NE(ads_manager->rewardedAd, first);
    EXPECT_TRUE(ads_manager->rewardedAd->IsLoaded());
    EXPECT_FALSE(ads_manager->Rewarded_video_watched);
}

TEST_F(AdsManager, RewardSurvivesTheLobbyAskingForTheNextVideoWhileOneIsPlaying)
{
    Boot();
    Play(0.6);
    // The lobby's button shows the video and at once asks for the next one.
    ads_manager->UserChoseToWatchAd();
    // This replaces the ad object the manager holds, so the reward has to arrive from a video the
    // manager no longer points to.
    ads_manager->Load_rewarded_ad();
    Play(5.2);
    provider().CloseShownAd();
    Play(0.1);
    EXPECT_TRUE(ads_manager->Rewarded_video_watched);
    EXPECT_EQ(Log::Count(kRewardLine), 1u);
}

TEST_F(AdsManager, FailedLoadIsFlaggedUntilALaterLoadSucceeds)
{
    // The fill rate must reach the provider before Boot, because the manager starts its loads
    // there.
    config.fillRate = 0;
    Reconfigure();
    Boot();
    Play(0.6);
    EXPECT_TRUE(ads_manager->Failed_to_load);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(Log::Contains("HandleFailedToReceiveAd event received with message: No fill"));

    // Nothing to watch: the button does nothing at all.
    ads_manager->UserChoseToWatchAd();
    Play(0.1);
    EXPECT_FALSE(provider().fullScreenAdShowing());

    // The retry button asks again once adverts are available.
    config.fillRate = 1;
    Reconfigure();
    ads_manager->Load_rewarded_ad();
    // Asking again does not clear the flag. It stays up for the 0.5 seconds of the load and drops
    // when the load succeeds.
    EXPECT_TRUE(ads_manager->Failed_to_load);
    Play(0.6);
    EXPECT_FALSE(ads_manager->Failed_to_load);
    EXPECT_TRUE(ads_manager->rewardedAd->IsLoaded());
}

TEST_F(AdsManager, FailedInterstitialLoadIsNotRetried)
{
    config.fillRate = 0;
    Reconfigure();
    Boot();
    Play(0.6);
    auto failed = ads_manager->interstitial;
    config.fillRate = 1;
    Reconfigure();
    // Adverts are available again and two seconds is four load delays, so a retry would have
    // finished by now and replaced the object.
    Play(2);
    EXPECT_EQ(ads_manager->interstitial, failed);
    EXPECT_FALSE(ads_manager->interstitial->IsLoaded());
    ads_manager->Show_interstitial_ad();
    Play(0.1);
    // This line is logged even with nothing loaded, so it proves the call and not that a card
    // appeared.
    EXPECT_TRUE(Log::Contains("Show interstitial ad if loaded"));
    EXPECT_FALSE(provider().fullScreenAdShowing());
}

TEST_F(AdsManager, VideoThatFailsToShowIsReplaced)
{
    config.forceShowFailure = true;
    Reconfigure();
    Boot();
    Play(0.6);
    auto spent = ads_manager->rewardedAd;
    ads_manager->UserChoseToWatchAd();
    // These 36 frames cover both the failure event and the replacement's 0.5 second load. The
    // forced failure concerns showing only, so the replacement still loads.
    Play(0.6);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdFailedToShow event received with message: Internal error: forced failure"));
    EXPECT_NE(ads_manager->rewardedAd, spent);
    EXPECT_TRUE(ads_manager->rewardedAd->IsLoaded());
    EXPECT_FALSE(ads_manager->Rewarded_video_watched);
}

TEST_F(AdsManager, HandlersRunFromTheFrameNotInsideTheCalls)
{
    config.loadDelaySeconds = 0;
    Reconfigure();
    Boot();
    Play(0.1);
    // Emptying the log lets the next check show that neither call runs a handler before it
    // returns. With a load delay of zero, one tick is then enough for both events.
    Log::Clear();
    ads_manager->UserChoseToWatchAd();
    ads_manager->Load_rewarded_ad();
    EXPECT_TRUE(Log::Lines().empty());
    kv::Engine::Get().Tick(kFrame);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdOpening event received"));
    EXPECT_TRUE(Log::Contains("HandleRewardedAdLoaded event received"));
}

TEST_F(AdsManager, BannerShowAndHide)
{
    Boot();
    Play(0.6);
    ads_manager->Hide_banner();
    EXPECT_EQ(Log::Lines().back(), "Hide_banner");
    // No frame is played between the call and the check: hiding and showing the banner take effect
    // at once.
    EXPECT_FALSE(provider().banner().shown);
    ads_manager->Show_banner();
    EXPECT_EQ(Log::Lines().back(), "Show_banner");
    EXPECT_TRUE(provider().banner().shown);
    EXPECT_FALSE(provider().banner().text.empty());
}

TEST_F(AdsManager, InterstitialShownClosedAndReplaced)
{
    Boot();
    Play(0.6);
    auto shown = ads_manager->interstitial;
    ads_manager->Show_interstitial_ad();
    Play(0.5);
    EXPECT_TRUE(Log::Contains("HandleAdOpened event received"));
    kv::sdk::ads::ShownAdState card = provider().shownAd();
    EXPECT_EQ(card.kind, ShownAdKind::Interstitial);
    EXPECT_FALSE(card.title.empty());  // one of the game's tracks or bikes
    EXPECT_FALSE(Log::Contains("HandleAdLeavingApplication event received"));
    EXPECT_TRUE(provider().TapShownAd());
    // The test never calls CloseShownAd, so the tap alone leads to the closed event. The same wait
    // also covers the load of the next card.
    Play(0.6);
    EXPECT_TRUE(Log::Contains("HandleAdLeavingApplication event received"));
    EXPECT_TRUE(Log::Contains("HandleAdClosed event received"));
    EXPECT_NE(ads_manager->interstitial, shown);
    EXPECT_TRUE(ads_manager->interstitial->IsLoaded());
}

TEST_F(AdsManager, FlagsAreReadableByPath)
{
    Boot();
    Play(0.6);
    Watch(5.2);
    std::string error;
    EXPECT_EQ(kv::ReadFieldByPath("Game_manager/Ads_manager.Rewarded_video_watched", error), "true") << error;
    EXPECT_EQ(kv::ReadFieldByPath("Game_manager/Ads_manager.Failed_to_load", error), "false") << error;
}

TEST_F(AdsManager, NothingCallsBackIntoARemovedManager)
{
    Boot();
    Play(0.6);
    ads_manager->UserChoseToWatchAd();
    ads_manager->Load_rewarded_ad();  // the playing video is now held only by the SDK
    game_manager->gameObject()->RemoveComponent(ads_manager);
    // This is the watching time that earns a reward elsewhere, so a count of zero means the event
    // did not reach the removed manager. From the removal on, only the provider and the log are
    // asked.
    Play(5.2);
    provider().CloseShownAd();
    Play(0.6);
    EXPECT_EQ(Log::Count(kRewardLine), 0u);
    EXPECT_FALSE(provider().banner().shown);
}
