/*
 * Writes the coin count and a dollar sign into its own object's text, in Awake and on each
 * LateUpdate.
 */
#include "menus/Coins_text_updater.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"

void Coins_text_updater::Awake()
{
    text = GetComponent<kv::Text>();
    game_manager = kv::FindObjectOfType<Game_manager>();
    LateUpdate();
}

void Coins_text_updater::LateUpdate() { text->text = std::to_string(game_manager->Coins) + "$"; }
