/*
 * Runs a box from button press to shown prize. Open_box takes one from the stock, has
 * Randomize_prize draw, pay and save, then starts the lid; Update repeats Open_lootbox while
 * Open_lootbox_bool is set, until the lid is far enough round and Show_prize prints the text kept
 * in Lootbox_prize. With the stock empty the ad panel takes over: Update polls the flags of
 * Ads_manager, and a watched video refills the stock through Ad_succesful. Since payment comes
 * before the animation, leaving the screen early does not cost the player the prize.
 */
#include "menus/Loot_box_script.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "game/Sound_manager.h"
#include "services/Ads_manager.h"

int Loot_box_script::Default_draw() { return kv::Random::Range(1, 10000); }

void Loot_box_script::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    sound_manager = kv::FindObjectOfType<Sound_manager>();
    ads_manager = kv::FindObjectOfType<Ads_manager>();
}

void Loot_box_script::Start()
{
    Loot_box_material_normal();
    // The closed pose must be recorded before Reset_lootbox runs, because that writes both values
    // back to the lid and the chest.
    Lid_original_rotation = Loot_box_lid->transform()->rotation();
    Loot_box_original_position = Chest_rigidbody->transform()->position();
    Reset_lootbox();
    Failed_to_load_panel->SetActive(false);
    Show_count();
    if (game_manager->Loot_box_count <= 0) {
        Open_box_button->interactable = false;
        Watch_add_panel->SetActive(true);
        if (ads_manager->Failed_to_load) Failed_to_load_ad();
    } else {
        Open_box_button->interactable = true;
        Watch_add_panel->SetActive(false);
    }
}

void Loot_box_script::Update()
{
    if (Open_lootbox_bool) Open_lootbox();
    if (ads_manager->Rewarded_video_watched) Ad_succesful();
    // Failed_to_load_bool is set while the failure panel is up, so this runs once per failure,
    // when Ads_manager no longer reports one.
    if (game_manager->Loot_box_count <= 0 && !ads_manager->Failed_to_load && Failed_to_load_bool) Ad_loaded_after_try();
}

void Loot_box_script::Show_count() { Lootboxcounttext->text = std::to_string(game_manager->Loot_box_count) + "x"; }

void Loot_box_script::Open_box()
{
    sound_manager->Play_button_click();
    // The second test ignores a press while the lid is still turning, which would otherwise use up
    // another box and restart the swing.
    if (game_manager->Loot_box_count <= 0 || Open_lootbox_bool) return;
    Open_box_button->interactable = false;
    game_manager->Loot_box_count = std::max(game_manager->Loot_box_count - 1, 0);
    Show_count();
    // Counted before the draw, because Randomize_prize looks for the value 3, and its Save then
    // covers the count, the stock and the prize together.
    game_manager->Opened_lootboxes += 1;
    Randomize_prize();
    Reset_lootbox();
    Open_lootbox();
    // Set after Reset_lootbox, which clears it; from here on Update keeps turning the lid.
    Open_lootbox_bool = true;
}

void Loot_box_script::Reset_lootbox()
{
    Prize_text->text = "";
    Open_lootbox_bool = false;
    // Frozen and with no speed left over, the chest goes back to its starting place whatever the
    // last opening did to it. Open_lootbox lifts the freeze.
    Chest_rigidbody->constraints = kv::RigidbodyConstraints::FreezeAll;
    Chest_rigidbody->SetVelocity({0, 0, 0});
    Chest_rigidbody->SetAngularVelocity({0, 0, 0});
    Loot_box_lid->transform()->SetRotation(Lid_original_rotation);
    Chest_rigidbody->SetPosition(Loot_box_original_position);
}

void Loot_box_script::Open_lootbox()
{
    Chest_rigidbody->constraints = kv::RigidbodyConstraints::None;
    // The scene hangs the lid so that turning it about its own up axis raises it and
    // lowers its world pitch: from 0 it wraps to just under 360 and stops below 318.
    Loot_box_lid->transform()->Rotate(kv::Vector3::up(), -20.0f * kv::Time::deltaTime());
    // 318 is 42 degrees past the wrap: a pitch of 320 keeps the lid turning, 317 ends the swing.
    if (Loot_box_lid->transform()->eulerAngles().x < 318.0f) {
        Open_lootbox_bool = false;
        if (!explosion.empty()) kv::Resources::Instantiate(explosion, Chest_rigidbody->transform()->position());
        Show_prize();
    }
}

void Loot_box_script::Show_prize()
{
    if (game_manager->Loot_box_count <= 0) {
        Open_box_button->interactable = false;
        // The ad panel comes two seconds later, so the prize written below is seen first.
        StartCoroutine(Watch_ad_panel_timer());
    } else {
        Open_box_button->interactable = true;
    }
    Prize_text->text = Lootbox_prize;
    Open_lootbox_bool = false;
}

void Loot_box_script::Randomize_prize()
{
    // Of the numbers 1 to 9999, 4999 give 200 coins, 3000 give 1000 coins, 1000 give tokens, and
    // 500 each give a bike or a track: about 50, 30, 10, 5 and 5 percent if drawn evenly. A number
    // outside that range matches no branch, pays nothing and leaves the old text in Lootbox_prize,
    // so a replaced Draw must stay within it.
    Random_number = Draw();
    if (game_manager->Opened_lootboxes == 3) {
        // The third box ever opened always holds a bike, to show players what boxes can give.
        Random_number = 9200;
        Loot_box_material_legendary();
        Won_bike();
    } else if (Random_number >= 1 && Random_number <= 4999) {
        Loot_box_material_normal();
        game_manager->Coins += 200;
        Lootbox_prize = "200 coins";
    } else if (Random_number >= 5000 && Random_number <= 7999) {
        Loot_box_material_normal();
        game_manager->Coins += 1000;
        Lootbox_prize = "1000 coins";
    } else if (Random_number >= 8000 && Random_number <= 8999) {
        Loot_box_material_rare();
        game_manager->Multiplayer_tokens += 10;
        Lootbox_prize = "10 multiplayer tokens";
    } else if (Random_number >= 9000 && Random_number <= 9499) {
        Loot_box_material_legendary();
        Won_bike();
    } else if (Random_number >= 9500 && Random_number <= 9999) {
        Loot_box_material_legendary();
        Won_track();
    }
    game_manager->Save();
}

// Gives the first bike not yet owned: with 1, 1, 0, 0 that is index 2. The coins are paid at the
// last index, and only if that bike is owned too, since finding a free one returns early. The
// caller saves.
void Loot_box_script::Won_bike()
{
    auto& owned = game_manager->Owned_bikes;
    for (size_t j = 0; j < owned.size(); ++j) {
        kv::Log::Write("Checking bikes: " + std::to_string(j));
        if (owned[j] == 0) {
            owned[j] = 1;
            Lootbox_prize = "New bike :" + game_manager->Check_bike_name(static_cast<int>(j));
            return;
        }
        if (j + 1 == owned.size()) {
            Lootbox_prize = "Big win! 10000$";
            game_manager->Coins += 10000;
        }
    }
}

// Follows the same search as Won_bike, on the track list, with the same coins when every track is
// owned.
void Loot_box_script::Won_track()
{
    auto& owned = game_manager->Owned_tracks;
    for (size_t j = 0; j < owned.size(); ++j) {
        kv::Log::Write("Checking tracks: " + std::to_string(j));
        if (owned[j] == 0) {
            owned[j] = 1;
            Lootbox_prize = "New track :" + game_manager->Check_track_name(static_cast<int>(j));
            return;
        }
        if (j + 1 == owned.size()) {
            Lootbox_prize = "Big win! 10000$";
            game_manager->Coins += 10000;
        }
    }
}

void Loot_box_script::Watch_ad_to_get_boxes()
{
    sound_manager->Play_button_click();
    ads_manager->UserChoseToWatchAd();
}

void Loot_box_script::Ad_succesful()
{
    // Cleared at once, since Update calls this whenever it finds the flag set; left set, it would
    // refill the stock every frame.
    ads_manager->Rewarded_video_watched = false;
    // Sets the stock to 3 rather than adding 3 to it.
    game_manager->Loot_box_count = 3;
    Show_count();
    Watch_add_panel->SetActive(false);
    Open_box_button->interactable = true;
    game_manager->Save();
}

kv::Coroutine Loot_box_script::Watch_ad_panel_timer()
{
    co_await kv::WaitForSeconds{2.0f};
    Watch_add_panel->SetActive(true);
    // Read after the wait, so a load that fails during those two seconds is still reported.
    // Skipped if the failure panel is already up.
    if (ads_manager->Failed_to_load && !Failed_to_load_bool) Failed_to_load_ad();
}

void Loot_box_script::Failed_to_load_ad()
{
    Failed_to_load_panel->SetActive(true);
    Try_button->interactable = true;
    // Tells Update to watch for the failure to clear and then hide the panel.
    Failed_to_load_bool = true;
}

void Loot_box_script::Try_again_button()
{
    sound_manager->Play_button_click();
    ads_manager->Load_rewarded_ad();
    // Locked until Try_again_delay ends three seconds later, so quick presses do not pile up ad
    // requests.
    Try_button->interactable = false;
    StartCoroutine(Try_again_delay());
}

kv::Coroutine Loot_box_script::Try_again_delay()
{
    co_await kv::WaitForSeconds{3.0f};
    Try_button->interactable = true;
}

void Loot_box_script::Ad_loaded_after_try()
{
    Failed_to_load_bool = false;
    Failed_to_load_panel->SetActive(false);
}

void Loot_box_script::Exit_from_loot()
{
    sound_manager->Play_button_click();
    game_manager->Scene_name_to_loader = Scene_names::Main_menu;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Loot_box_script::Chest_color(int r, int g, int b)
{
    // Each channel is cut to one byte, so values must stay within 0 to 255; 256 would become 0.
    Loot_box_material->color = kv::Color(kv::Color32(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                                     static_cast<std::uint8_t>(b), 255));
    Loot_box_material->SetInt("_SmoothnessTextureChannel", 1);
    Loot_box_material->SetFloat("_Metallic", 0.727f);
    Loot_box_material->SetFloat("_GlossMapScale", 0.481f);
}

void Loot_box_script::Loot_box_material_normal() { Chest_color(12, 13, 0); }
void Loot_box_script::Loot_box_material_rare() { Chest_color(0, 17, 3); }
void Loot_box_script::Loot_box_material_legendary() { Chest_color(17, 4, 0); }

void Loot_box_script::Inspect(kv::Inspector& in)
{
    in.Field("explosion", explosion);
    in.Field("Lid_original_rotation", Lid_original_rotation);
    in.Field("Loot_box_original_position", Loot_box_original_position);
    in.Field("Open_lootbox_bool", Open_lootbox_bool);
    in.Field("Lootbox_prize", Lootbox_prize);
    in.Field("Random_number", Random_number);
    in.Field("Failed_to_load_bool", Failed_to_load_bool);
}
