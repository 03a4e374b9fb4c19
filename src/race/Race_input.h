#pragma once
// The input log of a race: per physics step, what the bike read from the controls, from the
// last step before green to the step after the finish. Replaying it through the same
// simulation gives the same race to the last bit, so a time can be checked by racing it again.
//
// On disk it is packed column by column (Race_input_packing.h) and squeezed with zstd;
// logs of the first packing, a record of run-length columns, are still read.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"

struct Input_step {
    float Throttle = 0;  // "Right_slider": asked rpm, negative brakes
    float Steering = 0;  // "Left_slider": -1..1
    bool Wheelie = false;
    bool Brake = false;  // the brake button, read only with the digital throttle
    int Gear = 0;
    bool Respawn = false;  // the reset key
    bool operator==(const Input_step&) const = default;
};

struct Race_input {
    std::string Track;  // the race scene, "Track_1".."Track_5"
    std::string Game_version_code;
    float Fixed_step = 0;
    bool Digital_brake = false;    // the brake button, not a closed throttle, brakes
    int Green_step = 0;            // the bike's physics steps before the race clock ran
    std::vector<float> Lap_ends;   // race clock at the end of each lap
    float Total_time = 0;          // the clock at the finish, as the race reported it
    std::vector<Input_step> Steps;

    bool operator==(const Race_input&) const = default;

    static constexpr const char* Record_type = "Race_input";
    // The file's bytes: the record, compressed. Empty when compressing failed.
    kv::Files::Bytes Serialize() const;
    // Throws kv::RecordError, saying why, when the bytes are not a whole, sane log.
    static Race_input Deserialize(const kv::Files::Bytes& bytes);
    // A log file as a record of run-length columns, for `korvane inspect`: nullopt when the
    // bytes are not compressed at all, kv::RecordError when they are a damaged log.
    static std::optional<kv::Files::Bytes> Readable_record(const kv::Files::Bytes& bytes);
};
