/*
 * Both directions hand the work to the engine's record templates, typed on PlayerData.
 */
#include "game/PlayerData.h"

#include "engine/core/RecordFields.h"

kv::Files::Bytes PlayerData::Serialize() const { return kv::WriteRecord(*this); }

PlayerData PlayerData::Deserialize(const kv::Files::Bytes& bytes) { return kv::ReadRecord<PlayerData>(bytes); }
