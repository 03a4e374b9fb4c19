/*
 * Start empties the bar and launches a coroutine that loads the target scene, held back from
 * activation until progress reaches 0.9; the banner is shown for three menu targets and hidden for
 * tracks.
 */
#include "game/Loading_script.h"

#include <algorithm>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/Banner_ads.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"

void Loading_script::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    ads_manager = kv::FindObjectOfType<Banner_ads>();
}

void Loading_script::Start()
{
    Loading_bar->SetValue(0);
    StartCoroutine(Load_in_background());
    const std::string& target = game_manager->Scene_name_to_loader;
    if (ads_manager && (target == Scene_names::Main_menu || target == Scene_names::Select_track ||
                        target == Scene_names::Launcher))
        ads_manager->Show_banner();
}

kv::Coroutine Loading_script::Load_in_background()
{
    kv::Time::SetTimeScale(1);
    // A copy, so that the target stays the same over the frames this coroutine waits through.
    const std::string target = game_manager->Scene_name_to_loader;
    operation = kv::SceneManager::LoadSceneAsync(target);
    operation->allowSceneActivation = false;
    while (!operation->isDone()) {
        // Progress rests at 0.9 while activation is held back, so that value has to fill the bar:
        // 0.45 gives 0.5 and 0.9 gives 1.
        Loading_bar->SetValue(std::clamp(operation->progress() / 0.9f, 0.0f, 1.0f));
        if (operation->progress() == 0.9f) {
            if (ads_manager && Scene_names::Is_track(target)) ads_manager->Hide_banner();
            operation->allowSceneActivation = true;
        }
        co_await kv::NextFrame{};
    }
}
