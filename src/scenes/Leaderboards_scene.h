/*
 * Builds the leaderboard table with its track arrows and ghost buttons.
 */
#pragma once

void Build_leaderboards_scene();
