#pragma once
#include <string>

namespace kv::sdk::ads {

// The reward configured with a rewarded unit; the game decides what it is worth.
struct Reward {
    double Amount = 0;
    std::string Type;
};

}  // namespace kv::sdk::ads
