#include "services/Launch_Interstitial_ad.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "game/Game_manager.h"
#include "services/Ads_manager.h"

void Launch_Interstitial_ad::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    ads_manager = kv::FindObjectOfType<Ads_manager>();
}

void Launch_Interstitial_ad::Start()
{
    if (!game_manager || game_manager->Interstitial_ad_counter < Frequency) return;
    if (ads_manager) ads_manager->Show_interstitial_ad();
    // Reset even when nothing was ready, so a missing advert does not make every later
    // visit try again; the next save of the player record keeps it.
    game_manager->Interstitial_ad_counter = 0;
}

void Launch_Interstitial_ad::Inspect(kv::Inspector& in) { in.Field("Frequency", Frequency); }
