#pragma once
// Plays the menu click and the gear change, and applies the mute option.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace kv { class AudioSource; }
class Game_manager;

class Sound_manager : public kv::Component {
    KV_COMPONENT(Sound_manager)
public:
    kv::AudioSource* Audio_source = nullptr;
    kv::AudioClipPtr Gear_sound;    // set in the scene
    kv::AudioClipPtr Button_click;  // set in the scene
    Game_manager* game_manager = nullptr;

    void Play_button_click();
    void Play_gear_sound();
    void Check_options();

    void Awake() override;
};
