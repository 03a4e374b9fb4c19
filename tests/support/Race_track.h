#pragma once
// A race on the first circuit's scene with the game state booted: the bike waits for the
// start lights, which begin as the scene starts.
#include <gtest/gtest.h>

#include "bike/Accelaration.h"
#include "controls/Digital_buttons.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"
#include "menus/Menu_buttons.h"
#include "race/Cauge_scipt.h"
#include "race/Traffic_lights.h"
#include "support/Game_fixture.h"

class Race_track : public Game_fixture {
protected:
    kv::GameObject* bike = nullptr;
    Accelaration* drive = nullptr;
    Traffic_lights* lights = nullptr;
    Digital_buttons* buttons = nullptr;
    Menu_buttons* menu = nullptr;
    kv::Slider* throttle = nullptr;
    kv::Slider* steering = nullptr;

    // `options` runs on the game state before the race scene loads.
    template <class Options>
    void Load(Options options)
    {
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        options(*Manager());
        kv::Engine::Get().LoadSceneNow("Track_5");
        Frames(1);
        bike = kv::GameObject::Find("Motorcycle_root(Clone)");
        ASSERT_NE(bike, nullptr);
        drive = bike->GetComponent<Accelaration>();
        lights = kv::FindObjectOfType<Traffic_lights>();
        buttons = kv::FindObjectOfType<Digital_buttons>();
        menu = kv::FindObjectOfType<Menu_buttons>();
        throttle = kv::GameObject::Find("Right_slider")->GetComponent<kv::Slider>();
        steering = kv::GameObject::Find("Left_slider")->GetComponent<kv::Slider>();
    }
    void Load() { Load([](Game_manager&) {}); }
};
