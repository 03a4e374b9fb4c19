#pragma once

// The first scene: the one game-state object that lives for the whole run.
void Build_boot_scene();
