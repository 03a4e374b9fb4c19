#pragma once
#include <string>

namespace kv::sdk::ads {

enum class ShownAdKind { None, Interstitial, RewardedVideo };

// The full-screen advert on screen, as an overlay draws it and a viewer operates it.
struct ShownAdState {
    ShownAdKind kind = ShownAdKind::None;
    std::string unitId;
    std::string title;
    std::string subtitle;
    double secondsUntilClosable = 0;  // interstitial countdown; 0 for videos
    double videoProgress = 0;         // 0..1 of the video played; 0 for interstitials
    double secondsRemaining = 0;      // of the video
    bool closable = false;
    bool rewardEarned = false;
};

}  // namespace kv::sdk::ads
