/*
 * Checks when the launcher in a scene puts up an interstitial: on every third race start, with the
 * counter going back to zero whether or not a card appeared. The tests raise or set the game
 * manager's counter themselves, then visit a scene that holds the launcher.
 */
#include <gtest/gtest.h>

#include "services/Launch_Interstitial_ad.h"
#include "services/ads_scene.h"

using kv::sdk::ads::ShownAdKind;

namespace {

class LaunchInterstitial : public AdsScene {
protected:
    // Arrives at the scene that holds the launcher, as after a race.
    void Visit_scene()
    {
        auto* holder = kv::GameObject::Create("Interstitial_launcher");
        auto* launcher = holder->AddComponent<Launch_Interstitial_ad>();
        // Set before the first tick, so the launcher already has it when it starts.
        launcher->Frequency = 3;
        kv::Engine::Get().Tick(kFrame);
        shown = provider().fullScreenAdShowing();
        kv::GameObject::Destroy(holder);
        Play(0.1);
    }
    bool shown = false;
};

}  // namespace

TEST_F(LaunchInterstitial, ShowsOnTheThirdRaceStartSinceTheLast)
{
    Boot();
    Play(0.6);
    for (int round = 0; round < 2; ++round) {
        for (int race = 1; race <= 3; ++race) {
            SCOPED_TRACE("round " + std::to_string(round) + ", race " + std::to_string(race));
            game_manager->Interstitial_ad_counter += 1;  // what the track screen's start does
            Visit_scene();
            EXPECT_EQ(shown, race == 3);
            EXPECT_EQ(game_manager->Interstitial_ad_counter, race == 3 ? 0 : race);
        }
        provider().PassTime(3);
        // The card must be gone before the next round, or race 1 would find an advert still
        // showing.
        ASSERT_TRUE(provider().CloseShownAd());
        Play(0.6);  // the next card loads
    }
    EXPECT_EQ(kv::Log::Count("Show interstitial ad if loaded"), 2u);
}

TEST_F(LaunchInterstitial, CounterResetsEvenWhenNothingWasReady)
{
    struct Case {
        const char* name;
        double fill;
        bool withAdsManager;
    } cases[] = {
        {"no fill", 0.0, true},
        {"no advert manager in the game", 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before Fresh_engine, which hands config to the provider.
        config.fillRate = c.fill;
        Fresh_engine();
        if (c.withAdsManager) {
            Boot();
        } else {
            // ads_manager still holds the pointer from the previous case, so this case must not
            // use it.
            game_manager = kv::GameObject::Create("Game_manager")->AddComponent<Game_manager>();
            kv::Engine::Get().Tick(kFrame);
        }
        Play(0.6);
        game_manager->Interstitial_ad_counter = 3;
        Visit_scene();
        EXPECT_FALSE(shown);
        EXPECT_EQ(game_manager->Interstitial_ad_counter, 0);
    }
}
