/*
 * Lets callers build the main menu without including any UI headers.
 */
#pragma once

void Build_main_menu_scene();
