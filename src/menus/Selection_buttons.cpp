/*
 * Runs the shop-like screens where the player browses tracks or bikes, buys them and picks one.
 * Start reads the active scene's name once, and later handlers branch on it to work with either
 * Track_selector or Bike_customizer. Arrows and swipes move the selection there, then a
 * Right_and_left_common method turns the result into labels, price and lock panel. Use_button and
 * Back_button act on those labels, so whatever changes a label also changes what the next press
 * does. A purchase therefore takes two presses, with Check_if_buying_sure between them.
 */
#include "menus/Selection_buttons.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "game/Sound_manager.h"
#include "menus/Bike_customizer.h"
#include "menus/Track_selector.h"

void Selection_buttons::Awake() { sound_manager = kv::FindObjectOfType<Sound_manager>(); }

bool Selection_buttons::Track_screen() const { return scene == Scene_names::Select_track; }
bool Selection_buttons::Bike_screen() const { return scene == Scene_names::Customize_bike; }

void Selection_buttons::Show_coins() { coins_text->text = std::to_string(game_manager->Coins) + "$"; }

void Selection_buttons::Start()
{
    Locked_text->text = "Locked";
    price_text->text = "";
    Legendary_text->text = "";
    Rare_text->text = "";
    Lock_panel->SetActive(false);

    track_selector = kv::FindObjectOfType<Track_selector>();
    game_manager = kv::FindObjectOfType<Game_manager>();
    bike_customizer = kv::FindObjectOfType<Bike_customizer>();
    // Must be set before the first Bike_screen or Track_screen call, since both compare this
    // stored name.
    scene = kv::SceneManager::activeSceneName();
    Show_coins();

    if (Bike_screen()) {
        bike_customizer->Color_button();
        Right_and_left_common_customize_bike();
        header_text->text = "CUSTOMIZE BIKE";
        use_button_text->text = "Use";
        kv::Log::Write("Bike_customizer_start");
    }
    if (Track_screen()) {
        use_button_text->text = "Start";
        header_text->text = "SELECT  TRACK";
        // Relies on Track_selector having found its game manager in Awake, because the details are
        // read from there.
        track_selector->Check_track_details();
    }
}

void Selection_buttons::Update_header_text()
{
    if (Bike_screen()) header_text->text = bike_customizer->bike_text;
}

void Selection_buttons::Right_button()
{
    sound_manager->Play_button_click();
    if (Bike_screen()) {
        bike_customizer->Right_button();
        Right_and_left_common_customize_bike();
    }
    if (Track_screen()) {
        track_selector->selection += 1;
        // Wraps past the end: with 5 tracks, going right from 5 gives 6, which becomes 1.
        if (track_selector->selection > track_selector->Track_count) track_selector->selection = 1;
        // Refreshes track_available and track_price, which the next call reads; in the other order
        // the lock panel would describe the previous track.
        track_selector->Check_track_details();
        Right_and_left_common_track_selector();
    }
}

void Selection_buttons::Left_button()
{
    sound_manager->Play_button_click();
    if (Bike_screen()) {
        bike_customizer->Left_button();
        Right_and_left_common_customize_bike();
    }
    if (Track_screen()) {
        track_selector->selection -= 1;
        // Wraps the other way: going left from 1 gives 0, which becomes the last track.
        if (track_selector->selection < 1) track_selector->selection = track_selector->Track_count;
        track_selector->Check_track_details();
        Right_and_left_common_track_selector();
    }
}

void Selection_buttons::Right_and_left_common_track_selector()
{
    // Depends on Check_track_details having run for the current selection. This method only
    // displays its results and changes neither coins nor ownership.
    if (track_selector->track_available) {
        Lock_panel->SetActive(false);
        price_text->text = "";
        use_button_text->text = "Start";
        use_button->interactable = true;
        back_button_text->text = "Back";
    } else {
        Lock_panel->SetActive(true);
        Locked_text->text = "LOCKED";
        price_text->text = std::to_string(track_selector->track_price) + "$";
        use_button_text->text = "Unlock";
        // Having exactly the price is enough: at 20000, a player with 19999 coins gets a disabled
        // button and one with 20000 an enabled one. Update tests the same flag, so a double tap
        // cannot get round it.
        use_button->interactable = game_manager->Coins >= track_selector->track_price;
    }
}

void Selection_buttons::Right_and_left_common_customize_bike()
{
    // Bike_customizer must already have moved to the new bike, as name, price and availability are
    // all read from it.
    header_text->text = bike_customizer->bike_text;
    if (bike_customizer->Bike_available) {
        Lock_panel->SetActive(false);
        use_button_text->text = "Use";
        back_button_text->text = "Back";
        price_text->text = "";
        use_button->interactable = true;
    } else {
        Lock_panel->SetActive(true);
        Locked_text->text = "LOCKED";
        use_button_text->text = "Unlock";
        use_button->interactable = game_manager->Coins >= bike_customizer->bike_price;
        price_text->text = std::to_string(bike_customizer->bike_price) + "$";
    }
    // Set for locked and owned bikes alike; the empty string clears the mark left by the bike
    // shown before.
    Rare_text->text = bike_customizer->Bike_rare ? "RARE" : "";
    Legendary_text->text = bike_customizer->Bike_legendary ? "LEGENDARY" : "";
}

void Selection_buttons::Use_button()
{
    sound_manager->Play_button_click();
    // A copy, because the branches below rewrite the button's text; the decision rests on the
    // label as it was when pressed.
    const std::string label = use_button_text->text;
    if (Bike_screen()) {
        if (label == "Yes") {
            use_button_text->text = "Use";
            back_button_text->text = "Back";
            bike_customizer->Unlock_bike_button();
            // Replaces the "Use" label set above if the bike is still locked after the attempt.
            Right_and_left_common_customize_bike();
            Show_coins();
            game_manager->Save();
        } else if (label == "Use") {
            bike_customizer->Use_buy_button();
            game_manager->Save();
            // Choosing a bike also leaves the screen, through the same path as the back button, so
            // the choice is saved first.
            Back_button();
        } else if (label == "Unlock") {
            Check_if_buying_sure();
        }
    }
    if (Track_screen()) {
        if (label == "Yes") {
            use_button_text->text = "Start";
            // The locked case of the refresh below does not touch the back button, so "No" has to
            // be cleared here in case the unlock did not go through.
            back_button_text->text = "Back";
            // Reruns Check_track_details after paying, so the refresh that follows sees the track
            // as available and shows "Start".
            track_selector->Unlock_track();
            Right_and_left_common_track_selector();
            Show_coins();
            game_manager->Save();
        } else if (label == "Start") {
            track_selector->Start_race();
        } else if (label == "Unlock") {
            Check_if_buying_sure();
        }
    }
}

void Selection_buttons::Check_if_buying_sure()
{
    // Asks for confirmation through labels alone. No coins are spent until Use_button finds "Yes",
    // and "No" makes Back_button put the locked labels back.
    use_button_text->text = "Yes";
    back_button_text->text = "No";
    Locked_text->text = "Confirm to use";
}

void Selection_buttons::Back_button()
{
    sound_manager->Play_button_click();
    const std::string label = back_button_text->text;
    if (label == "Back") {
        // The destination is stored before the loading screen is opened; the same pair of steps
        // starts a race.
        game_manager->Scene_name_to_loader = Scene_names::Main_menu;
        kv::SceneManager::LoadScene(Scene_names::Loading_screen);
    } else if (label == "No") {
        use_button_text->text = "Unlock";
        back_button_text->text = "Back";
        Locked_text->text = "LOCKED";
    }
}

void Selection_buttons::Update()
{
    if (kv::Input::touchCount() <= 0) return;
    // Only the first touch is followed; further fingers are ignored.
    kv::Touch touch = kv::Input::GetTouch(0);
    switch (touch.phase) {
    case kv::TouchPhase::Began: {
        // A tap on a button is that button's own: counting it towards a double tap would
        // press the use button as well (a quick "Unlock", "Yes" would also start the race).
        bool on_button = kv::EventSystem::HandlerObjectAt(touch.position) != nullptr;
        // Tested before the window is opened below, so the first tap cannot count as its own
        // second tap.
        if (!on_button && direction.x > -100 && direction.y < 100 && Double_touch_checker && use_button->interactable)
            Use_button();
        // Not restarted while a window is open, so extra taps do not lengthen it.
        if (!Double_touch_checker && !on_button) StartCoroutine(Check_double_touch());
        startPos = touch.position;
        break;
    }
    case kv::TouchPhase::Moved:
        // Measured from where the finger came down, not from the last frame, so a slow drag adds
        // up to a swipe.
        direction = touch.position - startPos;
        break;
    case kv::TouchPhase::Ended:
        // From x 500 to 380 the direction is -120, which moves on by one; stopping at 420 gives
        // -80 and does nothing. Exactly 100 either way is not yet a swipe.
        if (direction.x < -100) Right_button();  // a swipe to the left brings the next item
        if (direction.x > 100) Left_button();
        // A tap may have no Moved phase to overwrite the direction, so without this reset it would
        // repeat the last swipe when lifted.
        direction = {0, 0};
        break;
    default:
        break;
    }
}

kv::Coroutine Selection_buttons::Check_double_touch()
{
    // The flag marks the 0.2 second window in which another tap counts as a double tap.
    Double_touch_checker = true;
    co_await kv::WaitForSeconds{0.2f};
    Double_touch_checker = false;
}

void Selection_buttons::Inspect(kv::Inspector& in)
{
    in.Field("scene", scene);
    in.Field("startPos", startPos);
    in.Field("direction", direction);
    in.Field("Double_touch_checker", Double_touch_checker);
}
