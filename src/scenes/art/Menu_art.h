#pragma once

// Registers the pictures of the menus and the loading screen with the sprite library.
void Register_menu_art();
