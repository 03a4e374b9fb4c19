#pragma once
// The loot box screen: opens a chest from the stock, draws and pays the prize at once,
// swings the lid open, bursts and shows the prize; refills the stock by a rewarded video.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv {
class Button;
class Material;
class Rigidbody;
class Text;
}  // namespace kv
class Ads_manager;
class Game_manager;
class Sound_manager;

class Loot_box_script : public kv::Component {
    KV_COMPONENT(Loot_box_script)
public:
    Game_manager* game_manager = nullptr;
    Sound_manager* sound_manager = nullptr;
    Ads_manager* ads_manager = nullptr;

    // Set in the scene.
    kv::GameObject* Loot_box_lid = nullptr;
    kv::Rigidbody* Chest_rigidbody = nullptr;
    std::string explosion;  // the template copied where the chest bursts open
    std::shared_ptr<kv::Material> Loot_box_material;
    kv::Text* Prize_text = nullptr;
    kv::Text* Lootboxcounttext = nullptr;
    kv::Button* Open_box_button = nullptr;
    kv::GameObject* Watch_add_panel = nullptr;
    kv::GameObject* Failed_to_load_panel = nullptr;
    kv::Button* Try_button = nullptr;

    kv::Quaternion Lid_original_rotation;
    kv::Vector3 Loot_box_original_position;
    bool Open_lootbox_bool = false;
    std::string Lootbox_prize;
    int Random_number = 0;
    bool Failed_to_load_bool = false;
    // The prize draw, 1 to 9999; the engine's random numbers unless a test chooses.
    std::function<int()> Draw = [] { return Default_draw(); };

    void Open_box();
    void Exit_from_loot();
    void Watch_ad_to_get_boxes();
    void Try_again_button();

    void Open_lootbox();
    void Reset_lootbox();
    void Show_prize();
    void Randomize_prize();
    void Won_bike();
    void Won_track();
    void Ad_succesful();
    void Failed_to_load_ad();
    void Ad_loaded_after_try();
    void Loot_box_material_normal();
    void Loot_box_material_rare();
    void Loot_box_material_legendary();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

    static int Default_draw();

private:
    kv::Coroutine Watch_ad_panel_timer();
    kv::Coroutine Try_again_delay();
    void Show_count();
    void Chest_color(int r, int g, int b);
};
