#pragma once
// The loosely typed values a room carries: event payloads, room properties, instantiation
// data. Both ends read them by position or key and test the type they expect.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace kv::net {

using Value = std::variant<bool, std::int32_t, float, std::string, std::vector<bool>, std::vector<std::int32_t>,
                           std::vector<float>, std::vector<std::string>>;

// An event's content, read by position.
using Payload = std::vector<Value>;

// Room properties: string key to boxed value.
using Properties = std::map<std::string, Value>;

}  // namespace kv::net
