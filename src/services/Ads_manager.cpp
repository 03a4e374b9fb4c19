/*
 * Runs the banner, the rewarded video and the interstitial through the ads SDK. Start settles the
 * provider's settings and catalogue first, then initializes the SDK and requests all three
 * adverts. The rewarded video and the interstitial are each replaced when their closed event
 * arrives, so the next one is already loading before it is wanted. Their events come back through
 * Handler, which stops delivering once OnDestroy has dropped the token. Other code learns the
 * outcome from two flags, Failed_to_load and Rewarded_video_watched.
 */
#include "services/Ads_manager.h"

#include <cmath>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "sdk/ads/AdProvider.h"
#include "sdk/ads/MobileAds.h"
#include "services/House_ad_catalogue.h"

using namespace kv::sdk::ads;

namespace {

// Whole amounts read "10", others as short as they round-trip ("2.5").
std::string Amount_text(double amount)
{
    // 10.0 passes and reads "10", while 2.5 fails the floor test and goes to ShortestText. The
    // 1e15 bound keeps the cast well inside the range of long long, and infinities and NaN are
    // ruled out by isfinite before they can reach it.
    if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
        return std::to_string(static_cast<long long>(amount));
    return kv::ShortestText(amount);
}

}  // namespace

template <class... Args>
std::function<void(Args...)> Ads_manager::Handler(void (Ads_manager::*handler)(Args...))
{
    // The lambda holds a weak_ptr to the token instead of a bare this. Once alive is reset, lock
    // gives null and the event is dropped without touching the component.
    return [token = std::weak_ptr<Ads_manager*>(alive), handler](Args... args) {
        if (auto self = token.lock()) ((*self)->*handler)(args...);
    };
}

void Ads_manager::Start()
{
    // This look-up comes first because both the catalogue and the choice of unit ids below read
    // game_manager.
    game_manager = kv::FindObjectOfType<Game_manager>();
    Prepare_house_ads();
    MobileAds::Initialize([](const InitializationStatus&) {});
    kv::Log::Write("Ads initialized");
    RequestBanner();
    Load_rewarded_ad();
    RequestInterstitial();
}

void Ads_manager::Prepare_house_ads()
{
    AdProvider& provider = AdProvider::Get();
    // A test or script that set the provider up first keeps its settings.
    if (!provider.configured()) {
        const Ad_provider_settings& s = Build_config::Get().Ad_provider;
        AdProviderConfig c;
        c.fillRate = s.Fill_rate;
        c.loadDelaySeconds = s.Load_delay;
        c.forceLoadFailure = s.Fail_loads;
        c.forceShowFailure = s.Fail_shows;
        c.seed = s.Seed;
        c.interstitialCountdownSeconds = s.Interstitial_countdown;
        c.videoDurationSeconds = s.Video_duration;
        c.rewardAmount = s.Reward_amount;
        c.rewardType = s.Reward_type;
        provider.Configure(c);
    }
    // The catalogue is checked apart from the settings, so a provider that was configured earlier
    // but has no cards still gets ours. Without a Game_manager there are no names to build from
    // and the catalogue is left as it is.
    if (provider.catalogue().empty() && game_manager) provider.SetCatalogue(House_ad_catalogue::Build(*game_manager));
}

std::string Ads_manager::Unit_id(Ad_format format) const
{
    const Build_config& config = Build_config::Get();
    const Ad_unit_ids& ids = format == Ad_format::Banner     ? config.Banner_unit
                             : format == Ad_format::Rewarded ? config.Rewarded_unit
                                                             : config.Interstitial_unit;
    // Without a Game_manager the production unit is used.
    return game_manager && game_manager->Test_version ? ids.test : ids.production;
}

void Ads_manager::OnDestroy()
{
    // Nothing of ours stays on screen or calls back once we are gone.
    if (bannerView) bannerView->Destroy();
    if (rewardedAd) rewardedAd->Destroy();
    if (interstitial) interstitial->Destroy();
    // From here on every callback made by Handler finds an expired token. That covers a replaced
    // rewarded video too, which the calls above do not reach because rewardedAd no longer points
    // at it.
    alive.reset();
}

void Ads_manager::RequestBanner()
{
    bannerView = BannerView::Create(Unit_id(Ad_format::Banner), AdSize::SmartBanner, AdPosition::Bottom);
    bannerView->LoadAd(AdRequest::Builder().Build());
}

void Ads_manager::Show_banner()
{
    if (bannerView) bannerView->Show();
    kv::Log::Write("Show_banner");
}

void Ads_manager::Hide_banner()
{
    if (bannerView) bannerView->Hide();
    kv::Log::Write("Hide_banner");
}

void Ads_manager::Load_rewarded_ad()
{
    // The previous video is only dropped, not destroyed: it may be playing right now and
    // still owes its reward.
    rewardedAd = RewardedAd::Create(Unit_id(Ad_format::Rewarded));
    // The handlers are attached before LoadAd, so an answer that comes straight away still finds
    // them.
    rewardedAd->OnAdLoaded = Handler(&Ads_manager::HandleRewardedAdLoaded);
    rewardedAd->OnAdFailedToLoad = Handler(&Ads_manager::HandleRewardedAdFailedToLoad);
    rewardedAd->OnAdOpening = Handler(&Ads_manager::HandleRewardedAdOpening);
    rewardedAd->OnAdFailedToShow = Handler(&Ads_manager::HandleRewardedAdFailedToShow);
    rewardedAd->OnUserEarnedReward = Handler(&Ads_manager::HandleUserEarnedReward);
    rewardedAd->OnAdClosed = Handler(&Ads_manager::HandleRewardedAdClosed);
    rewardedAd->LoadAd(AdRequest::Builder().Build());
}

void Ads_manager::UserChoseToWatchAd()
{
    // Does nothing while no video is ready. A screen can read Failed_to_load to tell a failed load
    // from one still under way.
    if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void Ads_manager::RequestInterstitial()
{
    // Assigning here lets go of the previous interstitial, so this is called at the start and
    // again once the shown one has closed.
    interstitial = InterstitialAd::Create(Unit_id(Ad_format::Interstitial));
    interstitial->OnAdLoaded = Handler(&Ads_manager::HandleOnAdLoaded);
    interstitial->OnAdFailedToLoad = Handler(&Ads_manager::HandleOnAdFailedToLoad);
    interstitial->OnAdOpening = Handler(&Ads_manager::HandleOnAdOpened);
    interstitial->OnAdClosed = Handler(&Ads_manager::HandleOnAdClosed);
    interstitial->OnAdLeavingApplication = Handler(&Ads_manager::HandleOnAdLeavingApplication);
    interstitial->LoadAd(AdRequest::Builder().Build());
}

void Ads_manager::Show_interstitial_ad()
{
    kv::Log::Write("Show interstitial ad if loaded");
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void Ads_manager::HandleRewardedAdLoaded()
{
    kv::Log::Write("HandleRewardedAdLoaded event received");
    // Cleared on success, so the flag tells how the latest finished load went.
    Failed_to_load = false;
}

void Ads_manager::HandleRewardedAdFailedToLoad(const std::string& message)
{
    kv::Log::Write("HandleRewardedAdFailedToLoad event received with message: " + message);
    // No new request is made from here, since loads that keep failing would then follow one
    // another without end. The flag leaves the retry to a screen, through Load_rewarded_ad.
    Failed_to_load = true;
}

void Ads_manager::HandleRewardedAdOpening() { kv::Log::Write("HandleRewardedAdOpening event received"); }

// The event may come from an older video after rewardedAd has moved on to a newer one. If that
// newer one is already loaded it is kept, and a new request is made only when nothing is ready to
// show.
void Ads_manager::HandleRewardedAdFailedToShow(const std::string& message)
{
    kv::Log::Write("HandleRewardedAdFailedToShow event received with message: " + message);
    // A video that failed to show is spent; without a new one the watch buttons would stay
    // dead and, with no load failure either, no screen would offer a retry.
    if (!rewardedAd || !rewardedAd->IsLoaded()) Load_rewarded_ad();
}

void Ads_manager::HandleRewardedAdClosed()
{
    kv::Log::Write("HandleRewardedAdClosed event received");
    // The next video is requested whether or not the reward was earned, since closing early ends
    // this one as well.
    Load_rewarded_ad();
}

void Ads_manager::HandleUserEarnedReward(const Reward& args)
{
    kv::Log::Write("HandleRewardedAdRewarded event received for " + Amount_text(args.Amount) + " " + args.Type);
    // This class sets the flag but never clears it. The screen that grants the reward has to set
    // it back to false, or one video would count again later. The amount and type go only to the
    // log.
    Rewarded_video_watched = true;
}

void Ads_manager::HandleOnAdLoaded() { kv::Log::Write("HandleAdLoaded event received"); }

void Ads_manager::HandleOnAdFailedToLoad(const std::string& message)
{
    kv::Log::Write("HandleFailedToReceiveAd event received with message: " + message);
}

void Ads_manager::HandleOnAdOpened() { kv::Log::Write("HandleAdOpened event received"); }

void Ads_manager::HandleOnAdClosed()
{
    kv::Log::Write("HandleAdClosed event received");
    RequestInterstitial();
}

void Ads_manager::HandleOnAdLeavingApplication() { kv::Log::Write("HandleAdLeavingApplication event received"); }

void Ads_manager::Inspect(kv::Inspector& in)
{
    in.Field("Rewarded_video_watched", Rewarded_video_watched);
    in.Field("Failed_to_load", Failed_to_load);
}
