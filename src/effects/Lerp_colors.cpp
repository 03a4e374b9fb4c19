/*
 * Blends an image between two colours fixed in Start, with t running back and forth between 0 and
 * 1. The image and the game manager must both exist by then.
 */
#include "effects/Lerp_colors.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/Game_manager.h"

void Lerp_colors::Awake()
{
    image = GetComponent<kv::Image>();
    game_manager = kv::FindObjectOfType<Game_manager>();
}

void Lerp_colors::Start()
{
    // Taken before Update starts overwriting the image's colour.
    current_color = image->color;
    // Keeps a fifth of the theme colour: a channel of 200 becomes 40.
    lerp_color = kv::Color::Lerp(kv::Color(game_manager->UI_lerp_color), kv::Color::black(), 0.8f);
}

void Lerp_colors::Update()
{
    // Ten seconds each way.
    t += (lerp_direction ? -1.0f : 1.0f) * kv::Time::deltaTime() / 10.0f;
    if (t < 0) lerp_direction = false;
    if (t > 1) lerp_direction = true;
    image->color = kv::Color::Lerp(kv::Color(current_color), kv::Color(lerp_color), t);
}

void Lerp_colors::Inspect(kv::Inspector& in)
{
    in.Field("current_color", current_color);
    in.Field("lerp_color", lerp_color);
    in.Field("t", t);
    in.Field("lerp_direction", lerp_direction);
}
