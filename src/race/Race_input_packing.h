#pragma once
// The input log's packing from format 2 on, before zstd: a magic, the format byte, the
// header record, then one column per control holding each step's value as its change from
// the step before, zigzagged into variable-length bytes. The sliders' values go as
// positions on their grids (Race_input_grid.h), so a held control costs a zero byte a step
// and a moving one a byte or two, and zstd squeezes the zero runs away. A slider column
// with a value off its grid goes as the values' float bits instead: every log packs exactly.
#include "engine/core/Files.h"
#include "race/Race_input.h"

namespace Race_input_packing {

// Whether the bytes start as this packing does (a log of the first packing is a record).
bool Is_packed(const kv::Files::Bytes& plain);
kv::Files::Bytes Pack(const Race_input& log);
// Throws kv::RecordError, saying why, when the bytes are not a whole packed log.
Race_input Unpack(const kv::Files::Bytes& plain);

}  // namespace Race_input_packing
