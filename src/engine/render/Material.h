#pragma once
// Surface look shared by every renderer that holds the same pointer: changing a shared
// material repaints all of them at once, which the colour themes rely on.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math/Color.h"

namespace kv {

class Texture2D;

enum class RenderMode {
    Opaque,
    Transparent,  // blended by colour alpha, drawn after the opaque meshes, far to near
};

class Material {
public:
    explicit Material(std::string name = "Material", Color color = Color::white());
    static std::shared_ptr<Material> Create(std::string name, Color color = Color::white());
    // A sky for RenderSettings: a gradient from the ground through the horizon to the zenith.
    static std::shared_ptr<Material> CreateSky(std::string name, Color top, Color horizon, Color ground);
    // A separate copy, as a renderer makes when one object needs its own colour.
    std::shared_ptr<Material> Clone() const;

    std::string name;
    Color color;  // the main colour, "_Color"
    RenderMode renderMode = RenderMode::Opaque;
    // Glows by its own light at this colour (lamps, lights of the start gantry).
    bool emissive = false;
    Color emissionColor = Color::black();
    std::shared_ptr<Texture2D> mainTexture;
    // Lit at the mesh's vertices rather than its pixels: for big matte vertex-coloured
    // surfaces of small cells (the land), where the two look alike and pixels cost most.
    bool vertexLit = false;

    bool transparent() const { return renderMode == RenderMode::Transparent; }

    // Named shader values; unknown names read as the fallback, as the host does for absent ones.
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0) const;
    void SetInt(std::string_view property, int value);
    int GetInt(std::string_view property, int fallback = 0) const;
    // "_Color" is the main colour; other names are extra colours such as the sky's.
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property, Color fallback = Color::black()) const;
    bool HasProperty(std::string_view property) const;

    float metallic() const { return GetFloat("_Metallic", 0.0f); }
    // Smoothness as the standard surface reads it: from the colour's alpha scaled by
    // "_GlossMapScale" when "_SmoothnessTextureChannel" is 1, otherwise "_Glossiness".
    float smoothness() const;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace kv
