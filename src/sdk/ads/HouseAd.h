#pragma once
#include <string>

namespace kv::sdk::ads {

// One card of the house catalogue: what an interstitial or video promotes.
struct HouseAd {
    std::string title;
    std::string subtitle;
};

}  // namespace kv::sdk::ads
