#pragma once
// The bike on its test ground with the game state booted, stepped one physics step per frame.
#include <gtest/gtest.h>

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"
#include "support/Game_fixture.h"

class Bike_ground : public Game_fixture {
protected:
    kv::GameObject* bike = nullptr;
    Accelaration* drive = nullptr;
    Bike_turning* lean = nullptr;
    Check_road* road = nullptr;
    kv::Rigidbody* body = nullptr;
    kv::Slider* throttle = nullptr;
    kv::Slider* steering = nullptr;
    kv::Slider* pitch = nullptr;

    static constexpr float Dt = 0.02f;

    void Load(bool manual_gears = false)
    {
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Manager()->Manual_gears = manual_gears;
        // These tests ride with the throttle slider, not the throttle buttons.
        Manager()->Digital_throttle_controls = false;
        kv::Engine::Get().LoadSceneNow("Bike_test");
        Steps(1);
        bike = kv::GameObject::Find("Motorcycle_root(Clone)");
        ASSERT_NE(bike, nullptr);
        drive = bike->GetComponent<Accelaration>();
        lean = bike->GetComponent<Bike_turning>();
        road = bike->GetComponent<Check_road>();
        body = bike->GetComponent<kv::Rigidbody>();
        throttle = kv::GameObject::Find("Right_slider")->GetComponent<kv::Slider>();
        steering = kv::GameObject::Find("Left_slider")->GetComponent<kv::Slider>();
        pitch = kv::GameObject::Find("Wheelie_slider")->GetComponent<kv::Slider>();
    }

    // One frame of exactly one fixed step.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) kv::Engine::Get().Tick(Dt);
    }

    // The road contact as the test says, not as the ground says.
    void Hold_contact(bool on_road)
    {
        road->SetEnabled(false);
        road->Touches_road = on_road;
    }

    // Full throttle without the snap from idle that the wheelie gesture listens for.
    void Open_throttle(float rpm = 12000)
    {
        throttle->SetValue(8000);
        Steps(15);
        throttle->SetValue(rpm);
    }

    int Gear_sounds() const
    {
        int n = 0;
        for (auto& shot : kv::AudioSystem::Get().oneShots) n += shot.clip == "Gear_sound";
        return n;
    }
};
