/*
 * Keeps a material's named values in one map per type, with "_Color" routed to the `color` member
 * instead of a map. Getters look names up without inserting, so reading an absent value does not
 * make HasProperty true. The constructor seeds the standard surface values that smoothness() later
 * combines.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace kv {

Material::Material(std::string n, Color c) : name(std::move(n)), color(c)
{
    floats_["_Metallic"] = 0.0f;
    floats_["_Glossiness"] = 0.5f;
    floats_["_GlossMapScale"] = 1.0f;
    ints_["_SmoothnessTextureChannel"] = 0;
}

std::shared_ptr<Material> Material::Create(std::string name, Color color)
{
    return std::make_shared<Material>(std::move(name), color);
}

std::shared_ptr<Material> Material::CreateSky(std::string name, Color top, Color horizon, Color ground)
{
    // The horizon doubles as the main colour, so "_Color" and "_HorizonColor" start equal but are
    // stored apart.
    auto m = Create(std::move(name), horizon);
    m->SetColor("_TopColor", top);
    m->SetColor("_HorizonColor", horizon);
    m->SetColor("_GroundColor", ground);
    m->SetFloat("_Exposure", 1.0f);
    m->SetFloat("_SunSize", 0.04f);
    return m;
}

std::shared_ptr<Material> Material::Clone() const
{
    // The value maps are copied, but mainTexture is a shared pointer, so both materials refer to
    // the same texture.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

void Material::SetFloat(std::string_view p, float v) { floats_[std::string(p)] = v; }

float Material::GetFloat(std::string_view p, float fallback) const
{
    auto it = floats_.find(p);
    return it != floats_.end() ? it->second : fallback;
}

void Material::SetInt(std::string_view p, int v) { ints_[std::string(p)] = v; }

int Material::GetInt(std::string_view p, int fallback) const
{
    auto it = ints_.find(p);
    return it != ints_.end() ? it->second : fallback;
}

void Material::SetColor(std::string_view p, Color v)
{
    // A "_Color" entry in the map would never be read, since GetColor answers that name from the
    // member.
    if (p == "_Color") color = v;
    else colors_[std::string(p)] = v;
}

Color Material::GetColor(std::string_view p, Color fallback) const
{
    if (p == "_Color") return color;
    auto it = colors_.find(p);
    return it != colors_.end() ? it->second : fallback;
}

bool Material::HasProperty(std::string_view p) const
{
    return p == "_Color" || floats_.contains(p) || ints_.contains(p) || colors_.contains(p);
}

float Material::smoothness() const
{
    // With channel 1, alpha 0.8 and scale 0.5 give 0.4; the clamp catches scales that push the
    // product past 1.
    float s = GetInt("_SmoothnessTextureChannel") == 1 ? color.a * GetFloat("_GlossMapScale", 1.0f)
                                                        : GetFloat("_Glossiness", 0.5f);
    return std::clamp(s, 0.0f, 1.0f);
}

}  // namespace kv
