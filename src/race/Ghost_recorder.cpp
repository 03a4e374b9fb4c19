/*
 * Samples the bike's pose on the race clock and moves a ghost bike through a stored lap. The lists
 * being recorded are separate from the inherited best lists, which are the file's record;
 * Shown_ghost chooses between those and a downloaded ghost. Start loads the data and creates the
 * ghost bike, Update both records and replays, and Save_best_lap_values turns the current
 * recording into the best lap. Save_point is the next sample to replay and goes back to 0 at each
 * Full_lap.
 */
#include "race/Ghost_recorder.h"

#include <algorithm>

#include "bike/Accelaration.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/Record.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/Board_ghost.h"
#include "game/Game_manager.h"
#include "race/Ghost_data.h"

namespace {
// A ghost that holds nothing cannot be replayed either.
Ghost_data Replayable(const kv::Files::Bytes& bytes)
{
    Ghost_data ghost = Ghost_data::Deserialize(bytes);
    if (ghost.Samples() == 0) throw kv::RecordError("it holds no samples");
    return ghost;
}
}  // namespace

void Ghost_recorder::Awake()
{
    // Our own bike first: online, the other rider's copy has an engine component too.
    accelaration = GetComponent<Accelaration>();
    if (!accelaration) accelaration = kv::FindObjectOfType<Accelaration>();
    game_manager = kv::FindObjectOfType<Game_manager>();
}

void Ghost_recorder::Start()
{
    Frequency = 1;
    Clear_current();
    // Comes before the player's own file is loaded, because Load_best_lap already creates the
    // ghost bike and places it at the first sample of whichever ghost is shown.
    Take_board_ghost();
    if (kv::Files::Exists(Ghost_file_path())) Load_best_lap();
    else Clear_best();
    // Covers a player with no usable lap of their own. If Load_best_lap has already made the ghost
    // bike, the second call returns without making another.
    if (board_ghost_) {
        Ghost_data_available = true;
        instantiate_ghost_bike();
    }
}

void Ghost_recorder::Take_board_ghost()
{
    auto board = Board_ghost::Take(kv::SceneManager::activeSceneName());
    if (!board) return;
    try {
        // A rejected ghost throws before the assignment, so board_ghost_ stays empty and
        // Shown_ghost falls back to the player's own best lap.
        board_ghost_ = Replayable(board->ghost);
    } catch (const kv::RecordError& e) {
        kv::Log::Write("Ghost of " + board->rider + " not used: " + e.what());
        return;
    }
    Board_rider = board->rider;
    kv::Log::Write("Racing the ghost of " + Board_rider);
}

std::string Ghost_recorder::Ghost_file_path() const
{
    // The version is part of the name, so a ghost saved under one game version is not loaded under
    // another. Scene "Hill" with version "2" ends in ghost_data_track_Hillv2.dat.
    std::string version = game_manager ? game_manager->Game_version_code : std::string();
    return kv::Application::persistentDataPath() + "/ghost_data_track_" + kv::SceneManager::activeSceneName() + "v" +
           version + ".dat";
}

void Ghost_recorder::Clear_current()
{
    for (auto* list : {&position_x, &position_y, &position_z, &rotation_x, &rotation_y, &rotation_z, &rotation_w})
        list->clear();
}

void Ghost_recorder::Clear_best()
{
    // The cast limits the assignment to the record's seven lists; the component's other fields
    // keep their values.
    static_cast<Ghost_data&>(*this) = Ghost_data{};
}

void Ghost_recorder::Load_best_lap()
{
    const std::string path = Ghost_file_path();
    if (!kv::Files::Exists(path)) return;
    // A ghost that cannot be read or holds nothing is raced without: the race matters more.
    try {
        auto bytes = kv::Files::Read(path);
        if (!bytes) throw kv::RecordError("the file cannot be opened");
        // Replayable checks the whole record before the assignment, so the best lists are not left
        // half filled by a bad file.
        static_cast<Ghost_data&>(*this) = Replayable(*bytes);
    } catch (const kv::RecordError& e) {
        kv::Log::Write("Ghost file " + path + " not used: " + e.what());
        Clear_best();
        return;
    }
    Ghost_data_available = true;
    instantiate_ghost_bike();
}

void Ghost_recorder::Save_best_lap()
{
    const std::string path = Ghost_file_path();
    // A failed write is only logged. The best lap stays in memory and can still be replayed in
    // this race.
    if (!kv::Files::WriteAtomically(path, Serialize())) kv::Log::Write("Ghost save failed: could not write " + path);
}

void Ghost_recorder::Save_best_lap_values()
{
    best_position_x = position_x;
    best_position_y = position_y;
    best_position_z = position_z;
    best_rotation_x = rotation_x;
    best_rotation_y = rotation_y;
    best_rotation_z = rotation_z;
    best_rotation_w = rotation_w;
    // Saving comes after the copy because Serialize reads the best lists, and Full_lap comes last
    // because it empties the lists just copied.
    Save_best_lap();
    Full_lap();
}

void Ghost_recorder::Full_lap()
{
    Save_point = 0;
    Clear_current();
}

void Ghost_recorder::instantiate_ghost_bike()
{
    // One ghost bike per scene, and none online, where the second bike is a real opponent.
    if (Ghost_instantiated || (game_manager && game_manager->Multiplayer_game)) return;
    const Ghost_data& shown = Shown_ghost();
    if (shown.best_position_x.empty() || !kv::Resources::Has(Ghost_template)) return;
    kv::Vector3 at{shown.best_position_x[0], shown.best_position_y[0], shown.best_position_z[0]};
    kv::Quaternion facing{shown.best_rotation_x[0], shown.best_rotation_y[0], shown.best_rotation_z[0],
                          shown.best_rotation_w[0]};
    Ghost_bike = kv::Resources::Instantiate(Ghost_template, at, facing);
    // Stays false when nothing was created, so a later call can try again.
    Ghost_instantiated = Ghost_bike != nullptr;
    target_set_ = false;
}

void Ghost_recorder::Update()
{
    const float clock = accelaration ? accelaration->Clock : 0.0f;
    // At most one sample is taken per frame. With a Frequency of 1 the first comes as soon as the
    // clock passes 0, the next after 1, then after 2; if the clock jumps ahead, the following
    // frames catch up one sample each. Without an Accelaration the clock stays at 0 and nothing is
    // recorded.
    if (Frequency_checker < clock) {
        Frequency_checker += Frequency;
        kv::Vector3 p = transform()->position();
        kv::Quaternion q = transform()->rotation();
        position_x.push_back(p.x);
        position_y.push_back(p.y);
        position_z.push_back(p.z);
        rotation_x.push_back(q.x);
        rotation_y.push_back(q.y);
        rotation_z.push_back(q.z);
        rotation_w.push_back(q.w);
        const Ghost_data& shown = Shown_ghost();
        // Replay advances together with recording. The first step aims at sample 0, where the
        // ghost already stands, and the second at sample 1, which it reaches about when the clock
        // shows 2: hence the one-second lag. Once the samples run out the target stays, and the
        // ghost waits there until Full_lap resets Save_point.
        if (Ghost_data_available && Ghost_instantiated && Ghost_bike &&
            Save_point < static_cast<int>(shown.Samples())) {
            const auto i = static_cast<size_t>(Save_point);
            target = {shown.best_position_x[i], shown.best_position_y[i], shown.best_position_z[i]};
            target_rot = {shown.best_rotation_x[i], shown.best_rotation_y[i], shown.best_rotation_z[i],
                          shown.best_rotation_w[i]};
            ++Save_point;
            // Starts from where the ghost is now, not from the previous sample, so it does not
            // jump if the last move was cut short or a new lap begins.
            startPosition = Ghost_bike->transform()->position();
            startRotation = Ghost_bike->transform()->rotation();
            t = 0;
            target_set_ = true;
        }
    }
    // The ghost bike only ever shows: nothing in the race touches it.
    if (Ghost_data_available && Ghost_instantiated && Ghost_bike && target_set_ && !kv::Application::presentationOff()) {
        t += kv::Time::deltaTime();
        // The share of the step already covered: 0.25 s into a one-second step gives 0.25. The
        // clamp holds the ghost at the target when the next sample is late, and a Frequency of
        // zero goes straight there.
        float f = std::clamp(Frequency > 0 ? t / Frequency : 1.0f, 0.0f, 1.0f);
        Ghost_bike->transform()->SetPosition(kv::Vector3::Lerp(startPosition, target, f));
        Ghost_bike->transform()->SetRotation(kv::Quaternion::Slerp(startRotation, target_rot, f));
    }
}

void Ghost_recorder::Inspect(kv::Inspector& in)
{
    in.Field("position_x", position_x);
    in.Field("position_y", position_y);
    in.Field("position_z", position_z);
    Ghost_data::Visit(*this, [&in](const char* name, auto& list) { in.Field(name, list); });
    in.Field("Frequency", Frequency);
    in.Field("Frequency_checker", Frequency_checker);
    in.Field("Save_point", Save_point);
    in.Field("Ghost_data_available", Ghost_data_available);
    in.Field("Ghost_template", Ghost_template);
    in.Field("Ghost_instantiated", Ghost_instantiated);
    in.Field("Board_rider", Board_rider);
    in.Field("t", t);
}
