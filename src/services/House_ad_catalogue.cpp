/*
 * Makes one advert card per track and then one per bike, counting up from 0 until a look-up gives
 * an empty name.
 */
#include "services/House_ad_catalogue.h"

#include <string>

#include "game/Game_manager.h"

std::vector<kv::sdk::ads::HouseAd> House_ad_catalogue::Build(const Game_manager& game_manager)
{
    std::vector<kv::sdk::ads::HouseAd> cards;
    // The name tables end where the look-ups start answering with an empty name.
    for (int track = 0;; ++track) {
        std::string name = game_manager.Check_track_name(track);
        if (name.empty()) break;
        cards.push_back({name, "Three laps against the clock. Can you beat your ghost?"});
    }
    // An empty name in mid-table would end the loop, leaving later bikes without a card.
    for (int bike = 0;; ++bike) {
        std::string name = game_manager.Check_bike_name(bike);
        if (name.empty()) break;
        cards.push_back({name + " bike", "New paint for your ride, in the bike customizer"});
    }
    return cards;
}
