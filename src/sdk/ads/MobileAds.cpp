/*
 * Puts the advert overlay in place at once, but reports readiness later: the flag, held in an
 * engine module, turns true only when the provider runs the posted callback, just before the
 * completion.
 */
#include "sdk/ads/MobileAds.h"

#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdProvider.h"

namespace kv::sdk::ads {

namespace {
struct InitState : kv::EngineModule {
    bool initialized = false;
};
InitState& initState() { return kv::Engine::Get().module<InitState>(); }
}  // namespace

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> completion)
{
    AdOverlay::Ensure();
    AdProvider::Get().post([completion = std::move(completion)] {
        initState().initialized = true;
        if (completion) completion(InitializationStatus{});
    });
}

bool MobileAds::initialized() { return initState().initialized; }

}  // namespace kv::sdk::ads
