#pragma once
// Screen-space drawing for the UI: filled (optionally rounded) rectangles, images with a
// fill amount, and text in a box. Pixels with the origin at the bottom-left, like touches.
// Commands are drawn in order, later ones on top.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Gui.h"
#include "engine/core/math/Color.h"
#include "engine/core/TextAnchor.h"
#include "engine/render/Matrix4x4.h"

namespace kv {

class Texture2D;

enum class FillMethod { Horizontal, Vertical, Radial360 };

struct ImageStyle {
    Color color = Color::white();
    std::shared_ptr<Texture2D> texture;  // none: a plain coloured shape
    float cornerRadius = 0;              // pixels
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1; 1 shows all of it
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
    // 2 top, 3 left, where the sweep starts.
    int fillOrigin = 0;
    bool clockwise = true;  // radial sweep direction
};

struct TextStyle {
    Color color = Color::white();
    float fontSize = 14;  // pixels per em
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1;
};

struct DrawCommand2D {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    Rect rect;
    ImageStyle image;
    std::string text;
    TextStyle textStyle;
    Rect clip;  // width < 0: no clipping
    // Screen pixels of the rect to where they are drawn, for turned widgets.
    bool transformed = false;
    Matrix4x4 transform;
};

class DrawList2D {
public:
    void FillRect(Rect rect, Color color, float cornerRadius = 0);
    void Image(Rect rect, const ImageStyle& style);
    void Text(Rect rect, std::string text, const TextStyle& style);
    // Cuts later commands to a box (scroll areas, masks) until PopClip.
    void PushClip(Rect rect);
    void PopClip();
    // Draws later commands through a transform of their pixels (a turned widget) until
    // ClearTransform.
    void SetTransform(const Matrix4x4& transform);
    void ClearTransform();

    const std::vector<DrawCommand2D>& commands() const { return commands_; }
    void Clear();

private:
    Rect currentClip() const;
    std::vector<DrawCommand2D> commands_;
    std::vector<Rect> clips_;
    bool transformed_ = false;
    Matrix4x4 transform_;
};

}  // namespace kv
