/*
 * Checks the key once a frame and raises the counter before building the path, so the first press
 * of a run writes number 1.
 */
#include "effects/ScreenShot.h"

#include "engine/core/Application.h"
#include "engine/core/Inspector.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenCapture.h"

void ScreenShot::Update()
{
    if (!kv::Input::GetKeyDown(kv::KeyCode::LeftShift)) return;
    ++counter;
    kv::ScreenCapture::CaptureScreenshot(kv::Application::persistentDataPath() + "/Screenshot" + std::to_string(counter) +
                                         ".png");
}

void ScreenShot::Inspect(kv::Inspector& in) { in.Field("counter", counter); }
