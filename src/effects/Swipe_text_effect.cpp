/*
 * Steps the Text on the same object through four frames of half a second each, so one round takes
 * two seconds, without end.
 */
#include "effects/Swipe_text_effect.h"

#include "engine/ui/Text.h"

void Swipe_text_effect::Awake() { text = GetComponent<kv::Text>(); }

void Swipe_text_effect::Start()
{
    text->text = "SWIPE";
    StartCoroutine(Animate());
}

kv::Coroutine Swipe_text_effect::Animate()
{
    for (;;) {
        for (const char* frame : {"SWIPE", "<SWIPE>", "<<SWIPE>>", "<<<SWIPE>>>"}) {
            text->text = frame;
            co_await kv::WaitForSeconds{0.5f};
        }
    }
}
