#pragma once
// The sign-in button and the leaderboards button of a menu, with the components behind them.
namespace kv { class GameObject; }

void Build_game_services_buttons(kv::GameObject* canvas);
