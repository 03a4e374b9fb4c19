#pragma once
// A menu screen reached as the player reaches it: boot, main menu, then the loading screen
// to the screen, with the player record prepared in between.
#include <filesystem>
#include <functional>
#include <string>

#include "app/Ui_driver.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "support/Game_fixture.h"

class Menu_screen_test : public Game_fixture {
protected:
    // A point of the screen with no button under it, where swipes and double taps land.
    static constexpr kv::Vector2 Open_area{640, 420};

    // A new run of the game for a new player: nothing saved from an earlier case.
    void Fresh_start()
    {
        for (const auto& entry : std::filesystem::directory_iterator(Data_path("")))
            std::filesystem::remove_all(entry.path());
        Restart();
    }
    void Open(const std::string& scene, const std::function<void(Game_manager&)>& prepare = {})
    {
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        if (prepare) prepare(*Manager());
        Manager()->Scene_name_to_loader = scene;
        kv::SceneManager::LoadScene("Loading_screen");
        ASSERT_TRUE(Run_until_scene(scene));
        Frames(2);
    }
    void Click(const std::string& object)
    {
        std::string error;
        ASSERT_TRUE(Ui_driver::Click(object, 1, error)) << error;
        Frames(2);
    }
    std::string Text(const std::string& object)
    {
        kv::GameObject* found = kv::GameObject::Find(object);
        if (!found) return "<" + object + " not shown>";
        return found->GetComponent<kv::Text>()->text;
    }
    bool Shown(const std::string& object) { return kv::GameObject::Find(object) != nullptr; }
    bool Interactable(const std::string& object)
    {
        return kv::GameObject::Find(object)->GetComponent<kv::Button>()->interactable;
    }
    // A finger put down and dragged dx pixels sideways before it lifts.
    void Swipe(float dx)
    {
        kv::InputFeed::TouchDown(0, Open_area);
        Frames(1);
        kv::InputFeed::TouchMove(0, {Open_area.x + dx, Open_area.y});
        Frames(1);
        kv::InputFeed::TouchUp(0, {Open_area.x + dx, Open_area.y});
        Frames(2);
    }
    // Two taps whose touches begin `gap_frames` frames apart.
    void Double_tap(int gap_frames)
    {
        kv::InputFeed::TouchDown(0, Open_area);
        Frames(1);
        kv::InputFeed::TouchUp(0, Open_area);
        Frames(gap_frames - 1);
        kv::InputFeed::TouchDown(0, Open_area);
        Frames(1);
        kv::InputFeed::TouchUp(0, Open_area);
        Frames(1);
    }
};
