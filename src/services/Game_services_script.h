#pragma once
// The menu's game-services buttons: sign in or out, with the caption saying which, and the
// leaderboards button, shown only while signed in.
#include <memory>

#include "engine/core/Component.h"

namespace kv { class Text; }
class Sound_manager;

class Game_services_script : public kv::Component {
    KV_COMPONENT(Game_services_script)
public:
    Sound_manager* sound_manager = nullptr;
    // Set in the scene.
    kv::Text* singInButtonText = nullptr;
    kv::GameObject* LeaderBoardsButton = nullptr;

    bool SingInButtonState = true;  // true: the button signs in

    void CheckButtonState();
    void SingIn();
    void SingInButtonClick();
    void SingInToServices();
    void SingOutFromServices();
    void ShowLeaderBoardsButton();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Show_signed_in(bool signed_in);
    // The sign-in answer may come after the menu has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
