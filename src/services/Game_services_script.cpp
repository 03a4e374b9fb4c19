/*
 * Keeps the sign-in button, its caption and the leaderboards button in step with the game-services
 * client. Show_signed_in is the one place that changes them, reached from Start, from the answer
 * to a sign-in and from signing out. SingInButtonState then decides what the next click does.
 */
#include "services/Game_services_script.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspector.h"
#include "engine/ui/Text.h"
#include "game/Sound_manager.h"
#include "sdk/gameservices/Game_services_client.h"

void Game_services_script::Awake() { sound_manager = kv::FindObjectOfType<Sound_manager>(); }

void Game_services_script::Start() { CheckButtonState(); }

void Game_services_script::OnDestroy() { *alive_ = false; }

void Game_services_script::Show_signed_in(bool signed_in)
{
    if (singInButtonText) singInButtonText->text = signed_in ? "Sign out" : "Sign in";
    SingInButtonState = !signed_in;
    if (LeaderBoardsButton) LeaderBoardsButton->SetActive(signed_in);
}

void Game_services_script::CheckButtonState() { Show_signed_in(gameservices::Current().Authenticated()); }

void Game_services_script::SingIn()
{
    // The callback holds its own copy of the shared flag, so the flag can still be read after the
    // component is gone. Members are touched only once it reads true; the log line needs none.
    gameservices::Current().Authenticate([this, alive = alive_](bool success) {
        kv::Log::Write(success ? "Succesful login" : "Login failed");
        if (*alive) Show_signed_in(success);
    });
}

void Game_services_script::SingInButtonClick()
{
    if (sound_manager) sound_manager->Play_button_click();
    if (SingInButtonState)
        SingInToServices();
    else
        SingOutFromServices();
}

void Game_services_script::SingInToServices()
{
    // SingIn itself has no such check, so a caller that goes to it directly always starts a new
    // sign-in.
    if (!gameservices::Current().Authenticated()) SingIn();
}

void Game_services_script::SingOutFromServices()
{
    auto& services = gameservices::Current();
    if (!services.Authenticated()) return;
    services.Sign_out();
    Show_signed_in(false);
}

void Game_services_script::ShowLeaderBoardsButton()
{
    if (sound_manager) sound_manager->Play_button_click();
    gameservices::Current().Show_leaderboards();
}

void Game_services_script::Inspect(kv::Inspector& in) { in.Field("SingInButtonState", SingInButtonState); }
