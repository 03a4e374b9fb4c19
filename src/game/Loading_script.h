#pragma once
// Loads the scene named in Game_manager in the background behind a progress bar, and shows
// or hides the advert banner on the way.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace kv { class Slider; }
class Banner_ads;
class Game_manager;

class Loading_script : public kv::Component {
    KV_COMPONENT(Loading_script)
public:
    kv::Slider* Loading_bar = nullptr;  // set in the scene
    Game_manager* game_manager = nullptr;
    Banner_ads* ads_manager = nullptr;
    std::shared_ptr<kv::AsyncOperation> operation;

    void Awake() override;
    void Start() override;

private:
    kv::Coroutine Load_in_background();
};
