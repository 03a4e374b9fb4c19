/*
 * Smooths the unscaled frame time in Update and draws it as text in OnGUI.
 */
#include "effects/Fps_count.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Gui.h"
#include "engine/core/Inspector.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

// Each frame closes a tenth of the gap: an average of 20 ms meeting a 30 ms frame becomes 21 ms.
// It starts at 0, so the first readings are too low.
void Fps_count::Update() { deltaTime += (kv::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string Fps_count::Label_text() const
{
    char text[64];
    // "{0:0.0} ms ({1:0.} fps)": one decimal for the time, none for the rate, rounded.
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(deltaTime * 1000.0f),
                  static_cast<double>(1.0f / deltaTime));
    return text;
}

void Fps_count::OnGUI()
{
    int w = kv::Screen::width(), h = kv::Screen::height();
    kv::GUI::SetColor(kv::Color::white());
    kv::GUI::SetFontSize(h * 5 / 100);
    kv::GUI::SetAlignment(kv::TextAnchor::LowerRight);
    kv::GUI::Label({0, 0, static_cast<float>(w), static_cast<float>(h)}, Label_text());
    // Alignment is shared GUI state, so it is put back for labels drawn later.
    kv::GUI::SetAlignment(kv::TextAnchor::UpperLeft);
}

void Fps_count::Inspect(kv::Inspector& in) { in.Field("deltaTime", deltaTime); }
