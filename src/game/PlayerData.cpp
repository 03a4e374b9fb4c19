#include "game/PlayerData.h"

#include "engine/core/Record.h"

kv::Files::Bytes PlayerData::Serialize() const
{
    kv::RecordWriter w(Record_type);
    w.Int("Selected_bike_color", Selected_bike_color);
    w.FloatArray("Best_lap_time", Best_lap_time);
    w.FloatArray("Best_total_time", Best_total_time);
    w.Int("Coins", Coins);
    w.Int("Loot_box_count", Loot_box_count);
    w.IntArray("Owned_bikes", Owned_bikes);
    w.IntArray("Owned_tracks", Owned_tracks);
    w.Int("Opened_lootboxes", Opened_lootboxes);
    w.Int("Multiplayer_tokens", Multiplayer_tokens);
    w.Bool("Use_tilt_controls", Use_tilt_controls);
    w.Bool("Invert_throttle", Invert_throttle);
    w.Bool("Invert_turning", Invert_turning);
    w.Bool("Mute_all_sounds", Mute_all_sounds);
    w.Bool("Digital_turning_controls", Digital_turning_controls);
    w.Bool("Digital_throttle_controls", Digital_throttle_controls);
    w.Bool("Manual_gears", Manual_gears);
    w.Int("Target_fps", Target_fps);
    w.Bool("Show_fps_count", Show_fps_count);
    w.Int("Interstitial_ad_counter", Interstitial_ad_counter);
    w.IntArray("Challenges_accomplished", Challenges_accomplished);
    w.String("Game_version_code", Game_version_code);
    w.IntArray("Track_played_counter", Track_played_counter);
    w.Int("Multiplayer_wins", Multiplayer_wins);
    w.Int("Multiplayer_losses", Multiplayer_losses);
    w.Int("Multiplayer_rank", Multiplayer_rank);
    w.Int("Multiplayer_points", Multiplayer_points);
    w.Bool("gameIsRated", gameIsRated);
    return w.bytes();
}

PlayerData PlayerData::Deserialize(const kv::Files::Bytes& bytes)
{
    kv::RecordReader r(bytes, Record_type);
    PlayerData d;
    d.Selected_bike_color = r.Int("Selected_bike_color");
    d.Best_lap_time = r.FloatArray("Best_lap_time");
    d.Best_total_time = r.FloatArray("Best_total_time");
    d.Coins = r.Int("Coins");
    d.Loot_box_count = r.Int("Loot_box_count");
    d.Owned_bikes = r.IntArray("Owned_bikes");
    d.Owned_tracks = r.IntArray("Owned_tracks");
    d.Opened_lootboxes = r.Int("Opened_lootboxes");
    d.Multiplayer_tokens = r.Int("Multiplayer_tokens");
    d.Use_tilt_controls = r.Bool("Use_tilt_controls");
    d.Invert_throttle = r.Bool("Invert_throttle");
    d.Invert_turning = r.Bool("Invert_turning");
    d.Mute_all_sounds = r.Bool("Mute_all_sounds");
    d.Digital_turning_controls = r.Bool("Digital_turning_controls");
    d.Digital_throttle_controls = r.Bool("Digital_throttle_controls");
    d.Manual_gears = r.Bool("Manual_gears");
    d.Target_fps = r.Int("Target_fps");
    d.Show_fps_count = r.Bool("Show_fps_count");
    d.Interstitial_ad_counter = r.Int("Interstitial_ad_counter");
    d.Challenges_accomplished = r.IntArray("Challenges_accomplished");
    d.Game_version_code = r.String("Game_version_code");
    d.Track_played_counter = r.IntArray("Track_played_counter");
    d.Multiplayer_wins = r.Int("Multiplayer_wins");
    d.Multiplayer_losses = r.Int("Multiplayer_losses");
    d.Multiplayer_rank = r.Int("Multiplayer_rank");
    d.Multiplayer_points = r.Int("Multiplayer_points");
    d.gameIsRated = r.Bool("gameIsRated");
    r.End();
    return d;
}
