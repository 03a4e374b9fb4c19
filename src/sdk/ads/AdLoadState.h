#pragma once
namespace kv::sdk::ads {

// One advert object's life: an interstitial or video is spent once shown and must be
// replaced by a new object; a banner stays Loaded and is only shown and hidden.
enum class AdLoadState { Idle, Loading, Loaded, Failed, Shown };

}  // namespace kv::sdk::ads
