#pragma once
// Placed in a scene: shows the interstitial on arrival once enough races have started.
#include "engine/core/Component.h"

class Game_manager;
class Ads_manager;

class Launch_Interstitial_ad : public kv::Component {
    KV_COMPONENT(Launch_Interstitial_ad)
public:
    Game_manager* game_manager = nullptr;
    Ads_manager* ads_manager = nullptr;
    int Frequency = 0;

    void Awake() override;
    void Start() override;
    void Inspect(kv::Inspector& in) override;
};
