/*
 * Sets up the scene the UI tests share, and offers helpers that place widgets and play touches on
 * them. SetUp must run before anything is placed, since canvasObject, the default parent, is null
 * until then; a derived fixture calls it first in its own SetUp. The touch helpers feed an event
 * and run a frame, so a test can check the result on its next line.
 */
#pragma once
// A screen-covering canvas with an event system, and widgets placed in pixels.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace kv::testing {

class UiScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set again for each test, because some tests change the screen size and the pixel
        // positions hold at this one alone.
        Screen::SetSize(1280, 720);
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<CanvasScaler>();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // At the reference resolution a canvas unit is a pixel, so this is the screen rect.
    static GameObject* Place(const std::string& name, Rect r, GameObject* parent)
    {
        GameObject* o = GameObject::Create(name, parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // The rectangle is measured from the parent's bottom-left corner, so for a nested object
        // it is relative to that parent, not to the screen.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    GameObject* Place(const std::string& name, Rect r) { return Place(name, r, canvasObject); }

    template <class W>
    W* Widget(const std::string& name, Rect r, GameObject* parent = nullptr)
    {
        GameObject* o = Place(name, r, parent ? parent : canvasObject);
        // Added before the widget, so the object already has a graphic when the widget joins it.
        o->AddComponent<Image>();
        return o->AddComponent<W>();
    }

    static void Frame(float dt = 1.0f / 60.0f) { Engine::Get().Tick(dt); }
    static void Down(int finger, Vector2 p) { InputFeed::TouchDown(finger, p); Frame(); }
    static void Move(int finger, Vector2 p) { InputFeed::TouchMove(finger, p); Frame(); }
    static void Up(int finger, Vector2 p) { InputFeed::TouchUp(finger, p); Frame(); }
    // Press and release take a frame each, so a tap lasts two frames.
    static void Tap(Vector2 p) { Down(0, p); Up(0, p); }

    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace kv::testing
