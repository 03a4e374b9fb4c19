/*
 * Shows the note only while each non-null line is empty; an empty list shows it too.
 */
#include "menus/Empty_card_note.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

void Empty_card_note::LateUpdate()
{
    if (!note) return;
    bool empty = true;
    for (kv::Text* line : lines)
        if (line && !line->text.empty()) empty = false;
    if (note->activeSelf() != empty) note->SetActive(empty);
}
