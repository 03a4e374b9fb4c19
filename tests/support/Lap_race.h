#pragma once
// A single-player race scene on "Track_5" with the game booted: the bike, its lap counter,
// gauge and ghost recorder, the track's checkpoints in travel order and the finish line.
// Laps are ridden by handing the lap counter the trigger entries a ride would make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "race/Cauge_scipt.h"
#include "race/Checkpoint_system.h"
#include "race/Ghost_recorder.h"
#include "support/Game_fixture.h"

class Lap_race : public Game_fixture {
protected:
    kv::GameObject* bike = nullptr;
    Accelaration* drive = nullptr;
    Bike_turning* lean = nullptr;
    Check_road* road = nullptr;
    Checkpoint_system* laps = nullptr;
    Cauge_scipt* gauge = nullptr;
    Ghost_recorder* ghost = nullptr;
    std::vector<kv::GameObject*> checkpoints;  // travel order
    kv::GameObject* finish = nullptr;

    int Track = 4;  // the track number of `scene`
    std::string scene = "Track_5";

    // Boots (or, with `again`, boots a new run on the same data folder) and opens the race.
    void Open_race(bool again = false, bool online = false)
    {
        if (again) Restart();
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Track = scene[6] - '1';
        Manager()->Selected_track_number = Track;
        Manager()->Multiplayer_game = online;
        Before_race();
        kv::Engine::Get().LoadSceneNow(scene);
        Frames(1);
        if (online && !kv::GameObject::Find("Motorcycle_root(Clone)")) {
            // Online the room creates the bikes; here the test stands in for it.
            kv::Transform* spawn = kv::GameObject::FindWithTag("Spawn_point")->transform();
            kv::Resources::Instantiate("Motorcycle_root", spawn->position(), spawn->rotation());
            Frames(1);
        }
        bike = kv::GameObject::Find("Motorcycle_root(Clone)");
        ASSERT_NE(bike, nullptr);
        drive = bike->GetComponent<Accelaration>();
        lean = bike->GetComponent<Bike_turning>();
        road = bike->GetComponent<Check_road>();
        laps = bike->GetComponent<Checkpoint_system>();
        gauge = bike->GetComponent<Cauge_scipt>();
        ghost = bike->GetComponent<Ghost_recorder>();
        ASSERT_TRUE(laps && gauge && ghost);
        checkpoints = laps->Check_points;
        std::sort(checkpoints.begin(), checkpoints.end(), [](auto* a, auto* b) {
            return a->name.size() != b->name.size() ? a->name.size() < b->name.size() : a->name < b->name;
        });
        ASSERT_GE(checkpoints.size(), 3u);
        finish = kv::GameObject::FindWithTag("Lap_finish_line");
        ASSERT_NE(finish, nullptr);
    }
    virtual void Before_race() {}

    // The bike stays where it is: the test moves the clock and hands in the triggers.
    void Hold_bike()
    {
        bike->GetComponent<kv::Rigidbody>()->isKinematic = true;
        road->SetEnabled(false);
        drive->SetEnabled(false);
    }

    void Enter(kv::GameObject* volume) { laps->OnTriggerEnter(volume->GetComponent<kv::Collider>()); }
    void Pass_all() { for (auto* c : checkpoints) Enter(c); }
    // A whole lap that ends when the race clock reads `clock_at_end`. Its last frame puts
    // the bike somewhere of its own, high above the track, so that each lap's recording differs.
    void Lap_ending_at(float clock_at_end)
    {
        Pass_all();
        drive->Clock = clock_at_end - 0.5f;
        bike->GetComponent<kv::Rigidbody>()->SetPosition({clock_at_end, 300, 0});
        Frames(1);
        drive->Clock = clock_at_end;
        Enter(finish);
    }
    std::string Lap_text() const { return kv::GameObject::Find("Lap_text_ui")->GetComponent<kv::Text>()->text; }
    int Log_count(const std::string& line) const
    {
        return static_cast<int>(std::count(kv::Log::Lines().begin(), kv::Log::Lines().end(), line));
    }
    std::string Ghost_file() const { return Data_path("ghost_data_track_" + scene + "v8.dat"); }
};
