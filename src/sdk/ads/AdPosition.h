#pragma once
namespace kv::sdk::ads {

enum class AdPosition { Bottom, Top };

}  // namespace kv::sdk::ads
