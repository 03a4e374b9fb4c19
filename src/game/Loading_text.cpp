/*
 * Awake fetches the label, which Start resets and the endless Animate coroutine then rewrites,
 * going from three dots back to none.
 */
#include "game/Loading_text.h"

#include <array>

#include "engine/ui/Text.h"

void Loading_text::Awake() { text = GetComponent<kv::Text>(); }

void Loading_text::Start()
{
    text->text = "Loading";
    StartCoroutine(Animate());
}

kv::Coroutine Loading_text::Animate()
{
    static constexpr std::array<const char*, 4> kSteps{"Loading", "Loading.", "Loading..", "Loading..."};
    while (true) {
        for (const char* step : kSteps) {
            text->text = step;
            co_await kv::WaitForSeconds{0.5f};
        }
    }
}
