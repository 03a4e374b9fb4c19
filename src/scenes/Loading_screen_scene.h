/*
 * Gives other code the single call that builds this screen.
 */
#pragma once

void Build_loading_screen_scene();
