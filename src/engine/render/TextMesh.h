#pragma once
// Text drawn in the 3D scene, in the object's XY plane and readable from its -Z side (the
// side a camera looking along +Z sees). One line is characterSize × fontSize / 10 units tall.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "engine/core/TextAnchor.h"

namespace kv {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
    KV_COMPONENT(TextMesh)
public:
    std::string text;
    int fontSize = 0;  // 0: the font's default of 13
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;  // where the object's origin sits on the text
    TextAlignment alignment = TextAlignment::Left;
    Color color = Color::white();
    bool bold = false;

    // The em height in local units.
    float emSize() const { return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 13) * 0.1f; }
};

}  // namespace kv
