#include "scenes/Game_services_buttons.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scenes/Menu_screen.h"
#include "scenes/Ui_builder.h"
#include "services/Game_services_script.h"
#include "services/Game_services_setup.h"

using namespace Ui_builder;

void Build_game_services_buttons(kv::GameObject* canvas)
{
    auto* script = canvas->AddComponent<Game_services_script>();
    // Top right, under the corner a coin balance takes on other screens.
    kv::Button* sign_in = Button(canvas, "SingInButtonClick", "Sign in", Box{{1, 1}, {1, 1}, {-40, -120}, {170, 72}, {1, 1}},
                                 Colors::Quiet, [script] { script->SingInButtonClick(); }, 28);
    script->singInButtonText = Menu_screen::Label_of(sign_in, "singInButtonText");
    kv::Button* boards = Button(canvas, "LeaderBoardsButton", "", Box{{1, 1}, {1, 1}, {-226, -120}, {72, 72}, {1, 1}},
                                Colors::Quiet, [script] { script->ShowLeaderBoardsButton(); });
    Picture(boards->gameObject(), "Trophy", Fill(10), "icon_trophy")->raycastTarget = false;
    script->LeaderBoardsButton = boards->gameObject();
    script->LeaderBoardsButton->SetActive(false);

    // Its own object: it outlives the menu once it has set the client up.
    kv::GameObject::Create("Game_services")->AddComponent<Game_services_setup>();
}
