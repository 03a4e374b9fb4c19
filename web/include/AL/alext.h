// Emscripten's OpenAL comes without the extension header. The game names one extension, the
// output limiter, and asks for it only where the device says it has it, which this one never
// does.
#pragma once
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
