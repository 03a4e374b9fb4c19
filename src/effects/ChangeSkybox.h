#pragma once
// Day or night look by the device's clock: sky, sun, moon, trailer smoke, ambient light.
#include <memory>

#include "engine/core/Component.h"

namespace kv {
class Light;
class Material;
}  // namespace kv

class ChangeSkybox : public kv::Component {
    KV_COMPONENT(ChangeSkybox)
public:
    // Set in the scene.
    std::shared_ptr<kv::Material> skyboxNight;
    std::shared_ptr<kv::Material> skyboxDay;
    kv::GameObject* moon = nullptr;
    kv::GameObject* trailerSmoke = nullptr;
    kv::GameObject* sunLight = nullptr;
    kv::Light* spot = nullptr;
    bool day = false;
    float hour = 0;

    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Apply_look();
};
