#pragma once
// The game has no recordings: its clips are synthesised once at start-up.
#include "engine/audio/AudioClip.h"

namespace Sound_clips {

kv::AudioClipPtr Button_click();
kv::AudioClipPtr Gear_change();

}  // namespace Sound_clips
