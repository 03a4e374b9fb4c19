#pragma once
// The game's own adverts: the house provider promotes our tracks and bikes.
#include <vector>

#include "sdk/ads/HouseAd.h"

class Game_manager;

class House_ad_catalogue {
public:
    static std::vector<kv::sdk::ads::HouseAd> Build(const Game_manager& game_manager);
};
