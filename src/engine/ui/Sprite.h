#pragma once
// Pictures that Image widgets name by `sprite`. The game registers how to make each one;
// a picture is only made when a renderer first asks for it, so headless runs never pay.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace kv {

struct Sprite {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom to top, 4 bytes a pixel
    // Pixels at each edge kept unstretched when the image is drawn sliced: left, bottom, right, top.
    int border[4] = {0, 0, 0, 0};
    bool sliced() const { return border[0] || border[1] || border[2] || border[3]; }
};

class SpriteLibrary : public EngineModule {
public:
    using Maker = std::function<Sprite()>;

    static SpriteLibrary& Get() { return Engine::Get().module<SpriteLibrary>(); }

    void Register(const std::string& name, Maker maker);
    bool Has(const std::string& name) const { return makers_.count(name) > 0; }
    // Makes the picture on first use; null for an unknown name.
    const Sprite* Find(const std::string& name);

private:
    std::map<std::string, Maker> makers_;
    std::map<std::string, std::unique_ptr<Sprite>> made_;
};

}  // namespace kv
