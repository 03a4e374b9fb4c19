/*
 * Creates the one object that carries the game state, the sounds, the ads, the input events and
 * the screenshot key. The saved-progress lists get their lengths here, filled with zeros, and the
 * sound clips are set right after their manager is added.
 */
#include "scenes/Boot_scene.h"

#include "effects/ScreenShot.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/Game_manager.h"
#include "game/Keep_alive.h"
#include "game/Sound_manager.h"
#include "engine/ui/EventSystem.h"
#include "services/Ads_manager.h"
#include "scenes/Sound_clips.h"

namespace {
// These counts set the list lengths below. The four per-track lists share kTracks, so one track
// index, 0 to 4, fits them all; bikes run from 0 to 10 and challenges from 0 to 2.
constexpr int kBikes = 11;
constexpr int kTracks = 5;
constexpr int kChallenges = 3;
}  // namespace

void Build_boot_scene()
{
    kv::GameObject* object = kv::GameObject::Create("Game_manager");
    object->AddComponent<kv::AudioSource>();
    auto* game_manager = object->AddComponent<Game_manager>();
    game_manager->Best_lap_time.assign(kTracks, 0.0f);
    game_manager->Best_total_time.assign(kTracks, 0.0f);
    game_manager->Track_played_counter.assign(kTracks, 0);
    game_manager->Owned_tracks.assign(kTracks, 0);
    game_manager->Owned_bikes.assign(kBikes, 0);
    game_manager->Challenges_accomplished.assign(kChallenges, 0);
    auto* sound_manager = object->AddComponent<Sound_manager>();
    sound_manager->Button_click = Sound_clips::Button_click();
    sound_manager->Gear_sound = Sound_clips::Gear_change();
    object->AddComponent<Keep_alive>();
    // Kept with the game state: the banner and the touch routing serve every scene.
    object->AddComponent<Ads_manager>();
    object->AddComponent<kv::EventSystem>();
    // Left Shift writes a screenshot in any scene.
    object->AddComponent<ScreenShot>();
}
