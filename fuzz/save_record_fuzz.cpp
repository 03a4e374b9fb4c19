// A save file from disk: read as the game's record, repaired into shape, printed as `inspect` does.
#include <cstddef>
#include <cstdint>

#include "engine/core/Record.h"
#include "game/PlayerData.h"
#include "game/Player_record_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kv::Files::Bytes bytes(data, data + size);
    try {
        PlayerData loaded = PlayerData::Deserialize(bytes);
        PlayerData shape;
        shape.Best_lap_time.assign(5, 0);
        shape.Best_total_time.assign(5, 0);
        shape.Track_played_counter.assign(5, 0);
        shape.Owned_tracks.assign(5, 0);
        shape.Owned_bikes.assign(11, 0);
        shape.Challenges_accomplished.assign(3, 0);
        shape.Selected_bike_color = 1;
        shape.Target_fps = 30;
        shape.Multiplayer_rank = 5;
        Repair_player_record(loaded, shape);
        // A repaired record fits: every index the menus use is there.
        if (loaded.Owned_bikes.size() != 11 || loaded.Owned_tracks.size() != 5) __builtin_trap();
        PlayerData::Deserialize(loaded.Serialize());
    } catch (const kv::RecordError&) {
    }
    try {
        kv::RecordReader::ToJson(bytes);
    } catch (const kv::RecordError&) {
    }
    return 0;
}
