#pragma once
namespace kv::sdk::ads {

// SmartBanner spans the full screen width at the height suited to the device.
enum class AdSize { SmartBanner, Banner };

}  // namespace kv::sdk::ads
