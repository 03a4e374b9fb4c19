#pragma once
// The ghost file's record: the best lap of a track as seven lists of floats, one entry per
// sample (world position, then orientation as a quaternion).
#include <string>
#include <vector>

#include "engine/core/Files.h"

struct Ghost_data {
    std::vector<float> best_position_x, best_position_y, best_position_z;
    std::vector<float> best_rotation_x, best_rotation_y, best_rotation_z, best_rotation_w;

    // The one list of the saved fields, in file order.
    template <class Self, class F>
    static void Visit(Self& d, F&& field)
    {
        field("best_position_x", d.best_position_x);
        field("best_position_y", d.best_position_y);
        field("best_position_z", d.best_position_z);
        field("best_rotation_x", d.best_rotation_x);
        field("best_rotation_y", d.best_rotation_y);
        field("best_rotation_z", d.best_rotation_z);
        field("best_rotation_w", d.best_rotation_w);
    }

    bool operator==(const Ghost_data&) const = default;

    static constexpr const char* Record_type = "Ghost_data";
    kv::Files::Bytes Serialize() const;
    // Throws kv::RecordError when the bytes are not a whole ghost record, or when its lists
    // differ in length: a half-written lap cannot be replayed.
    static Ghost_data Deserialize(const kv::Files::Bytes& bytes);
    size_t Samples() const { return best_position_x.size(); }
};
