#include "race/Ghost_data.h"

#include <cmath>

#include "engine/core/Record.h"

kv::Files::Bytes Ghost_data::Serialize() const
{
    kv::RecordWriter w(Record_type);
    w.FloatArray("best_position_x", best_position_x);
    w.FloatArray("best_position_y", best_position_y);
    w.FloatArray("best_position_z", best_position_z);
    w.FloatArray("best_rotation_x", best_rotation_x);
    w.FloatArray("best_rotation_y", best_rotation_y);
    w.FloatArray("best_rotation_z", best_rotation_z);
    w.FloatArray("best_rotation_w", best_rotation_w);
    return w.bytes();
}

Ghost_data Ghost_data::Deserialize(const kv::Files::Bytes& bytes)
{
    kv::RecordReader r(bytes, Record_type);
    Ghost_data d;
    d.best_position_x = r.FloatArray("best_position_x");
    d.best_position_y = r.FloatArray("best_position_y");
    d.best_position_z = r.FloatArray("best_position_z");
    d.best_rotation_x = r.FloatArray("best_rotation_x");
    d.best_rotation_y = r.FloatArray("best_rotation_y");
    d.best_rotation_z = r.FloatArray("best_rotation_z");
    d.best_rotation_w = r.FloatArray("best_rotation_w");
    r.End();
    const std::vector<float>* lists[] = {&d.best_position_x, &d.best_position_y, &d.best_position_z, &d.best_rotation_x,
                                         &d.best_rotation_y, &d.best_rotation_z, &d.best_rotation_w};
    for (const auto* list : lists) {
        if (list->size() != d.Samples()) throw kv::RecordError("the ghost's lists differ in length");
        for (float v : *list)
            if (!std::isfinite(v)) throw kv::RecordError("the ghost holds a value that is not a number");
    }
    return d;
}
