#pragma once
#include <cstdint>
#include <string>

namespace kv::sdk::ads {

// How the local house-ad provider behaves, so that every callback path can be produced on
// purpose: no fill, slow loads, broken loads and broken shows.
struct AdProviderConfig {
    double fillRate = 1.0;           // chance 0..1 that a load is filled
    double loadDelaySeconds = 1.0;   // real seconds from LoadAd to its callback
    bool forceLoadFailure = false;   // every load fails, whatever the fill rate
    bool forceShowFailure = false;   // every rewarded Show fails and spends the video
    std::uint32_t seed = 1;          // fill draws are repeatable per seed
    double interstitialCountdownSeconds = 3.0;  // the card cannot be closed before this
    double videoDurationSeconds = 5.0;          // watched to the end earns the reward
    double rewardAmount = 1.0;
    std::string rewardType = "Reward";
};

}  // namespace kv::sdk::ads
