#pragma once
// The online duel's part of the bike's gauge display: both riders' names, the opponent's
// lap rows, the lost banner and the chat line that opens after the result.
namespace kv {
class GameObject;
}
class Cauge_scipt;

void Build_duel_hud(kv::GameObject* gauge_canvas, Cauge_scipt& gauge);
