/*
 * Passes taps and scripted presses through one interactable check.
 */
#include "engine/ui/Button.h"

namespace kv {

void Button::Press()
{
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace kv
