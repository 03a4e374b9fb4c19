#pragma once
// The results panel "Track_finished_panel" of a race scene, laid out for a phone held in
// landscape: big lines, the record markers beside their times, one wide exit button.
namespace kv {
class GameObject;
}
class Finished_panel_script;

struct Finished_panel_ui {
    kv::GameObject* panel = nullptr;  // "Track_finished_panel"
    Finished_panel_script* script = nullptr;
};

Finished_panel_ui Build_finished_panel(kv::GameObject* canvas);
