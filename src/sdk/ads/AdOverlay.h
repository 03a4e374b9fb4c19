#pragma once
// Draws the house adverts over every scene: the banner strip at the bottom and the
// full-screen card of an interstitial or rewarded video, with the viewer's buttons.
#include "engine/core/Component.h"

namespace kv {
class Button;
class Image;
class Text;
}  // namespace kv

namespace kv::sdk::ads {

class AdOverlay : public kv::Component {
    KV_COMPONENT(AdOverlay)
public:
    // The overlay object, made once and kept across scenes.
    static AdOverlay* Ensure();

    void Update() override;

private:
    void Build();

    kv::GameObject* banner_ = nullptr;
    kv::Text* bannerText_ = nullptr;
    kv::GameObject* card_ = nullptr;
    kv::Text* kind_ = nullptr;
    kv::Text* title_ = nullptr;
    kv::Text* subtitle_ = nullptr;
    kv::Button* close_ = nullptr;
    kv::Text* closeLabel_ = nullptr;
    kv::Button* action_ = nullptr;
    kv::GameObject* progress_ = nullptr;
    kv::Image* progressFill_ = nullptr;
};

}  // namespace kv::sdk::ads
