#pragma once
// Shows a note on a card whose lines are all empty (a challenge with no task yet), so the
// card never stands blank under its title.
#include <vector>

#include "engine/core/Component.h"

namespace kv { class Text; }

class Empty_card_note : public kv::Component {
    KV_COMPONENT(Empty_card_note)
public:
    // Set in the scene.
    std::vector<kv::Text*> lines;
    kv::GameObject* note = nullptr;

    void LateUpdate() override;
};
