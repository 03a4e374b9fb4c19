#pragma once
// The game has no recordings: its clips are synthesised once, on first use, and shared.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Sound_clips {

inline constexpr int Sample_rate = 44100;

// The engine loops are an inline four's firing pulses, each heard from pitch 1 to 3. The low
// loop at pitch 3 lands within a few percent of the high loop at pitch 1, so the change of
// loop at 6000 rpm changes the timbre but hardly the note. Each loop holds a whole number
// of four-firing cycles, so it wraps without a click.
inline constexpr int Engine_low_firing_period = 702;   // samples: 62.8 Hz, an inline four at ~1900 rpm
inline constexpr int Engine_high_firing_period = 234;  // samples: 188.5 Hz, ~5650 rpm

kv::AudioClipPtr Engine_low();   // looped, below 6000 rpm
kv::AudioClipPtr Engine_high();  // looped, above 6000 rpm
kv::AudioClipPtr Wind();         // looped; its volume follows the speed
kv::AudioClipPtr Wheel_skid();   // looped tyre squeal while the wheel spins
kv::AudioClipPtr Crash();        // one-shot: impact, then scraping along the ground
kv::AudioClipPtr Start_beep();   // short and lower, for the lights before green
kv::AudioClipPtr Go_beep();      // longer and higher, for green
kv::AudioClipPtr Button_click();
kv::AudioClipPtr Gear_change();

// Every clip above, for listening to them all at once.
std::vector<kv::AudioClipPtr> All();

}  // namespace Sound_clips
