/*
 * Plays short sounds at a tenth of full volume, and none when its object has no audio source.
 */
#include "game/Sound_manager.h"

#include "engine/audio/AudioSource.h"
#include "game/Game_manager.h"

void Sound_manager::Awake()
{
    Audio_source = GetComponent<kv::AudioSource>();
    game_manager = GetComponent<Game_manager>();
}

void Sound_manager::Play_button_click()
{
    if (Audio_source) Audio_source->PlayOneShot(Button_click, 0.1f);
}

void Sound_manager::Play_gear_sound()
{
    if (Audio_source) Audio_source->PlayOneShot(Gear_sound, 0.1f);
}

// Needs the game state on the same object, and a new call after the option changes.
void Sound_manager::Check_options() { kv::AudioListener::SetVolume(game_manager->Mute_all_sounds ? 0.0f : 1.0f); }
