#pragma once
#include <string>

#include "sdk/ads/AdPosition.h"

namespace kv::sdk::ads {

// What an overlay draws for the banner this frame.
struct BannerState {
    bool shown = false;
    std::string text;
    AdPosition position = AdPosition::Bottom;
};

}  // namespace kv::sdk::ads
