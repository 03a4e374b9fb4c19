/*
 * Plays rewarded, interstitial and banner ads through the overlay in engine time and checks what a
 * viewer sees, can tap and gets paid for. The fixture puts an event system in the scene and gives
 * the shared provider short timings and a single ad. Each test then loads an ad, ticks until it is
 * ready, and finds the overlay's objects by name.
 */
#include <gtest/gtest.h>

#include "app/Ui_driver.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdProvider.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/ads/RewardedAd.h"

using namespace kv;
using namespace kv::sdk::ads;

namespace {

// Steps whole frames of 1/60 s, so a span that ends inside a frame is rounded up to the end of it.
void Play(double seconds)
{
    for (double t = 0; t < seconds; t += 1.0 / 60) Engine::Get().Tick(1.0f / 60);
}

// A viewer in front of the screen, tapping what the overlay shows.
class Ad_overlay : public testing::Test {
protected:
    void SetUp() override
    {
        GameObject::Create("Events")->AddComponent<EventSystem>();
        AdProviderConfig config;
        // The tests play 0.3 s after LoadAd, three times this delay, before they count on the ad.
        config.loadDelaySeconds = 0.1;
        config.interstitialCountdownSeconds = 3;
        config.videoDurationSeconds = 5;
        AdProvider::Get().Configure(config);
        AdProvider::Get().SetCatalogue({{"Rovaniemi", "Race on the frozen lake"}});
        MobileAds::Initialize(nullptr);
        Play(0.1);
    }
    // The frames after the click let the overlay act on it before the caller looks.
    bool Tap(const std::string& object)
    {
        std::string error;
        bool ok = Ui_driver::Click(object, 1, error);
        Play(0.05);
        return ok;
    }
    bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
};

}  // namespace

TEST_F(Ad_overlay, VideoClosedEarlyEarnsNothingWatchedToTheEndEarnsOnce)
{
    int rewards = 0;
    auto video = RewardedAd::Create("unit");
    video->OnUserEarnedReward = [&](const Reward&) { ++rewards; };
    video->LoadAd(AdRequest::Builder().Build());
    Play(0.3);
    ASSERT_TRUE(video->IsLoaded());
    video->Show();
    Play(1);
    ASSERT_TRUE(Shown("Ad_card"));
    EXPECT_EQ(GameObject::Find("Ad_title")->GetComponent<Text>()->text, "Rovaniemi");
    EXPECT_TRUE(Tap("Ad_close"));
    EXPECT_FALSE(Shown("Ad_card"));
    EXPECT_EQ(rewards, 0);

    auto second = RewardedAd::Create("unit");
    second->OnUserEarnedReward = [&](const Reward&) { ++rewards; };
    second->LoadAd(AdRequest::Builder().Build());
    Play(0.3);
    second->Show();
    Play(5.2);
    EXPECT_EQ(GameObject::Find("Ad_close")->GetComponentInChildren<Text>()->text, "Close");
    Tap("Ad_close");
    // Both ads share the counter, so 1 means one reward from the second and still none from the
    // first.
    EXPECT_EQ(rewards, 1);
}

TEST_F(Ad_overlay, InterstitialClosesOnlyAfterItsCountdown)
{
    bool closed = false, left = false;
    auto card = InterstitialAd::Create("unit");
    card->OnAdClosed = [&] { closed = true; };
    card->OnAdLeavingApplication = [&] { left = true; };
    card->LoadAd(AdRequest::Builder().Build());
    Play(0.3);
    card->Show();
    Play(0.5);
    auto* close = GameObject::Find("Ad_close")->GetComponent<Button>();
    EXPECT_FALSE(close->interactable);
    // About 2.5 of the 3 seconds are left here, shown rounded up.
    EXPECT_EQ(close->gameObject()->GetComponentInChildren<Text>()->text, "Close in 3");
    Tap("Ad_close");
    EXPECT_TRUE(Shown("Ad_card"));
    // Brings the time since Show to about 3.5 s, beyond the countdown.
    Play(3);
    Tap("Ad_close");
    EXPECT_FALSE(Shown("Ad_card"));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(left);
}

TEST_F(Ad_overlay, BannerStripFollowsShowAndHide)
{
    auto banner = BannerView::Create("unit", AdSize::SmartBanner, AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    Play(0.3);
    EXPECT_TRUE(Shown("Ad_banner"));
    banner->Hide();
    Play(0.05);
    EXPECT_FALSE(Shown("Ad_banner"));
}
