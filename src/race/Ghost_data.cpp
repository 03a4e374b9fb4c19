/*
 * Writes and reads the ghost record, accepting only lists of equal length with finite values, so
 * replay can use one index for all seven. An empty record passes here.
 */
#include "race/Ghost_data.h"

#include <cmath>

#include "engine/core/RecordFields.h"

kv::Files::Bytes Ghost_data::Serialize() const { return kv::WriteRecord(*this); }

Ghost_data Ghost_data::Deserialize(const kv::Files::Bytes& bytes)
{
    Ghost_data d = kv::ReadRecord<Ghost_data>(bytes);
    Visit(d, [&d](const char*, const std::vector<float>& list) {
        if (list.size() != d.Samples()) throw kv::RecordError("the ghost's lists differ in length");
        for (float v : list)
            if (!std::isfinite(v)) throw kv::RecordError("the ghost holds a value that is not a number");
    });
    return d;
}
