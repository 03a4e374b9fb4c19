#pragma once
// Entry point of the advert SDK.
#include <functional>

namespace kv::sdk::ads {

struct InitializationStatus {
    bool ready = true;
};

class MobileAds {
public:
    // The completion arrives with the next engine frame, like every other callback.
    static void Initialize(std::function<void(const InitializationStatus&)> completion);
    static bool initialized();
};

}  // namespace kv::sdk::ads
