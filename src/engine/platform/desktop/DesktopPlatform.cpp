/*
 * Runs the game in an SDL window with OpenGL. Create loads SDL, finds a usable GL context and sets
 * up the renderer and its targets; then each frame pumps events into InputFeed, waits in
 * nextFrameDelta and draws in present. The state lives in Impl, where the drawable size drives
 * both the targets and the mapping of pointer positions. The frame time runs from lastFrame, which
 * nextFrameDelta sets, so present must come after it. GL objects have to be freed while the
 * context still exists.
 */
#include "engine/platform/desktop/DesktopPlatform.h"

#include <SDL.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/FingerSlots.h"
#include "engine/input/Input.h"
#include "engine/platform/desktop/GlApi.h"
#include "engine/platform/desktop/GlRenderer.h"
#include "engine/platform/desktop/SdlDevices.h"
#include "engine/platform/desktop/SdlKeys.h"
#include "engine/platform/desktop/SdlLibrary.h"
#include "engine/render/DynamicResolution.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kv {

using Clock = std::chrono::steady_clock;

// Create fills this step by step, so the destructor must cope with a window, context or device
// that was never made.
struct DesktopPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Sensor* accelerometer = nullptr;
    std::unique_ptr<GlRenderer> renderer;  // made once GL is found; freed before the context
    std::unique_ptr<SdlDevices> devices;
    int samples = 0;
    int width = 0, height = 0;  // drawable pixels
    // The multisampled set exists only when samples is above zero. A non-zero msaaFbo is what
    // present and lastRenderScale test for.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    // Software GL: frames go straight into the window's back buffer, which it keeps after a
    // swap (it copies the picture out), so a screenshot can still read it there. A copy
    // through a frame of our own would cost a pass over every pixel.
    bool direct = false;
    // False until present has drawn into the current targets, so a screenshot never reads storage
    // with undefined contents.
    bool hasFrame = false;
    bool mouseDown = false;
    FingerSlots fingers;
    Clock::time_point lastFrame{};
    bool firstFrame = true;
    double presentMs = 0;
    DynamicResolution resolution;
    double busyMs = 0;  // the last frame from the end of its wait to the end of its drawing

    // The renderer and targets go first because deleting their GL objects needs the context.
    // Devices and the sensor are closed before SDL_Quit shuts their subsystems down.
    ~Impl()
    {
        if (context) {
            renderer.reset();
            destroyTargets();
            SDL_GL_DeleteContext(context);
        }
        devices.reset();
        if (accelerometer) SDL_SensorClose(accelerometer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // GL ignores the name 0 when deleting, so this also works before any target was made. Zeroing
    // the names keeps a second call from deleting twice.
    void destroyTargets()
    {
        GLuint fbos[] = {msaaFbo, frameFbo};
        GLuint rbs[] = {msaaColor, msaaDepth, frameColor, frameDepth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(4, rbs);
        msaaFbo = msaaColor = msaaDepth = frameFbo = frameColor = frameDepth = 0;
    }

    // The new buffer stays bound on return. Zero samples means plain storage, which the blit to
    // the window and glReadPixels need.
    static GLuint renderbuffer(GLenum format, int samples, int w, int h)
    {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        return rb;
    }

    // The frame is drawn off screen and kept there, so a screenshot can read it after the swap.
    void createTargets()
    {
        // Storage has a fixed size, so a resize means new targets, and the old picture is gone
        // with them.
        destroyTargets();
        hasFrame = false;
        if (direct) return;
        // A window can shrink to nothing, but a framebuffer attachment needs at least one pixel
        // each way.
        int w = std::max(width, 1), h = std::max(height, 1);
        glGenFramebuffers(1, &frameFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        frameColor = renderbuffer(GL_RGBA8, 0, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor);
        // Without multisampling the scene is drawn straight into frameFbo, which then needs its
        // own depth. With it, frameFbo only receives the resolved colour.
        if (samples == 0) {
            frameDepth = renderbuffer(GL_DEPTH24_STENCIL8, 0, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
        } else {
            glGenFramebuffers(1, &msaaFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
            msaaColor = renderbuffer(GL_RGBA8, samples, w, h);
            msaaDepth = renderbuffer(GL_DEPTH24_STENCIL8, samples, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The size is read before createTargets uses it, and Screen is told so that game code sees the
    // same pixels as the pointer positions.
    void updateSize()
    {
        SDL_GL_GetDrawableSize(window, &width, &height);
        Screen::SetSize(width, height);
        createTargets();
    }

    // Window points to drawable pixels with the origin at the bottom-left.
    Vector2 fromWindow(int x, int y) const
    {
        // On a high-density display, an 800 x 600 window may have 1600 x 1200 pixels: point (100,
        // 50) becomes (200, 1200 - 100) = (200, 1100). The starting values of 1 and the max avoid
        // dividing by zero.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(width) / static_cast<float>(std::max(ww, 1));
        float sy = static_cast<float>(height) / static_cast<float>(std::max(wh, 1));
        return {static_cast<float>(x) * sx, static_cast<float>(height) - static_cast<float>(y) * sy};
    }

    // SDL gives fingers as 0 to 1 from the top-left, so (0.25, 0.25) on 1600 x 1200 pixels becomes
    // (400, 900).
    Vector2 fromNormalised(float x, float y) const
    {
        return {x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height)};
    }

    // The mouse reports as touch 0, so the slots are told whether it is held when a finger asks
    // for one.
    int fingerSlot(SDL_FingerID id) { return fingers.slotOf(id, mouseDown); }
};

DesktopPlatform::DesktopPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopPlatform::~DesktopPlatform() = default;

// Returns null with the reason in error if a needed step fails; once impl exists, its destructor
// undoes what was set up so far. A missing sensor is not a failure.
std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(const DesktopOptions& options, std::string& error)
{
    if (!LoadSdl(error)) return nullptr;
    // Touch and mouse stay apart: a finger never doubles as the mouse, nor the mouse as a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The second try runs only if the first fails, so a machine without sensor or controller
    // support still gets a window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR | SDL_INIT_GAMECONTROLLER) != 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return nullptr;
    }
#ifdef __GLIBC__
    // A frame allocates and frees the same large blocks over and over (the software GL's
    // bins and buffers); by default glibc hands them back to the system and faults them in
    // again every frame.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    auto impl = std::make_unique<Impl>();
    // SDL reads these attributes when the window and context are created, so they must be set
    // before the loop.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // used when drawing straight into the window
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // GL 3.3 core first; GLES 3.0 where that is all the machine has.
    const int profiles[][3] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    // The window is made anew for each profile because its pixel format is chosen from the
    // attributes in force at creation. If no window can be made at all, the other profile is not
    // tried.
    for (const auto& p : profiles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p[0]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p[1]);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p[2]);
        impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(options.width, 64), std::max(options.height, 64), flags);
        if (!impl->window) break;
        impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context) break;
        SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
    }
    if (!impl->window || !impl->context) {
        error = std::string("no GL 3.3 or GLES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (!LoadGl(error)) {
        // The context is deleted here and nulled so that ~Impl skips its GL calls, whose functions
        // were not all loaded.
        SDL_GL_DeleteContext(impl->context);
        impl->context = nullptr;
        return nullptr;
    }
    impl->renderer = std::make_unique<GlRenderer>();
    SDL_GL_SetSwapInterval(0);  // we pace frames ourselves

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = rendererName.find("llvmpipe") != std::string::npos || rendererName.find("softpipe") != std::string::npos ||
                          rendererName.find("SwiftShader") != std::string::npos;
    int samples = options.msaaSamples;
    // A negative option means choose for me: none on a software renderer, 4 otherwise. The clamp
    // then fits it to the driver, so a request for 8 where the limit is 4 gives 4.
    if (samples < 0) samples = software ? 0 : 4;
    impl->samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    // Must be settled before updateSize, because createTargets makes no targets when drawing
    // directly.
    impl->direct = software && impl->samples == 0;
    if (!impl->renderer->init(error, software)) return nullptr;
    impl->updateSize();

    // The first accelerometer found is used; pumpEvents ignores readings from other sensors.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            impl->accelerometer = SDL_SensorOpen(i);
            break;
        }
    impl->devices = std::make_unique<SdlDevices>(impl->accelerometer != nullptr);
    SDL_StartTextInput();
    // Web addresses open in the desktop's browser.
    Application::SetUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    Log::Write(std::string("Window ") + std::to_string(impl->width) + "x" + std::to_string(impl->height) + ", " + rendererName +
               ", " + (impl->samples ? std::to_string(impl->samples) + "x MSAA" : "no MSAA"));
    return std::unique_ptr<DesktopPlatform>(new DesktopPlatform(std::move(impl)));
}

// Empties the whole queue even after a request to close, so later events in it still reach the
// game. The device handler sees each event first, and what it takes goes no further.
bool DesktopPlatform::pumpEvents()
{
    Impl& s = *impl_;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (s.devices->handle(e)) continue;
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // The targets are rebuilt at once, so later pointer events in the same queue are
            // mapped with the new size.
            case SDL_WINDOWEVENT_SIZE_CHANGED: s.updateSize(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: Engine::Get().NotifyApplicationPause(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: Engine::Get().NotifyApplicationPause(false); break;
            case SDL_WINDOWEVENT_CLOSE: open = false; break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: Engine::Get().NotifyApplicationPause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: Engine::Get().NotifyApplicationPause(false); break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes from touches are skipped, as fingers arrive on their
            // own. mouseDown pairs each press with one release, so a stray release sends no
            // TouchUp.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !s.mouseDown) {
                s.mouseDown = true;
                InputFeed::TouchDown(0, s.fromWindow(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Hovering is not a touch: motion counts only while the left button is held.
            if (e.motion.which != SDL_TOUCH_MOUSEID && s.mouseDown) InputFeed::TouchMove(0, s.fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
                s.mouseDown = false;
                InputFeed::TouchUp(0, s.fromWindow(e.button.x, e.button.y));
            }
            break;
        case SDL_FINGERDOWN: InputFeed::TouchDown(s.fingerSlot(e.tfinger.fingerId), s.fromNormalised(e.tfinger.x, e.tfinger.y)); break;
        case SDL_FINGERMOTION: InputFeed::TouchMove(s.fingerSlot(e.tfinger.fingerId), s.fromNormalised(e.tfinger.x, e.tfinger.y)); break;
        case SDL_FINGERUP:
            // The slot is looked up before it is released; the other way round, the lift could be
            // reported for a different touch.
            InputFeed::TouchUp(s.fingerSlot(e.tfinger.fingerId), s.fromNormalised(e.tfinger.x, e.tfinger.y));
            s.fingers.release(e.tfinger.fingerId);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys repeat in SDL, but the game should see one press and one release. Keys
            // without a KeyCode are dropped.
            if (!e.key.repeat)
                if (KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None) {
                    if (e.type == SDL_KEYDOWN) InputFeed::KeyDown(k);
                    else InputFeed::KeyUp(k);
                }
            break;
        case SDL_TEXTINPUT: InputFeed::Text(e.text.text); break;
        case SDL_SENSORUPDATE:
            if (s.accelerometer && e.sensor.which == SDL_SensorGetInstanceID(s.accelerometer)) {
                // SDL gives m/s² with +Z out of a screen lying face up; the game wants gravities, -Z there.
                const float g = SDL_STANDARD_GRAVITY;
                // A device lying face up reads about 9.81 on z, which becomes -1.
                InputFeed::SetAcceleration({-e.sensor.data[0] / g, -e.sensor.data[1] / g, -e.sensor.data[2] / g});
            }
            break;
        default: break;
        }
    }
    return open;
}

// The first call only starts the clock and returns 0, so the time spent loading does not count as
// a frame.
float DesktopPlatform::nextFrameDelta()
{
    Impl& s = *impl_;
    auto now = Clock::now();
    if (s.firstFrame) {
        s.firstFrame = false;
        s.lastFrame = now;
        return 0.0f;
    }
    int fps = Application::targetFrameRate();
    if (fps > 0) {
        // At 50 frames per second the period is 20 ms: a frame ready after 5 ms sleeps until 18 ms
        // and spins to 20. A late frame does not wait at all.
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto due = s.lastFrame + period;
        // Sleep most of the way, then spin the last moment: sleeps overshoot by a millisecond or so.
        if (now < due) {
            auto coarse = due - std::chrono::milliseconds(2);
            if (now < coarse) std::this_thread::sleep_until(coarse);
            while (Clock::now() < due) {
            }
            now = Clock::now();
        }
    }
    float delta = std::chrono::duration<float>(now - s.lastFrame).count();
    // The next period counts from the actual time, not from when the frame was due, so a late
    // frame is not followed by a rush of short ones to catch up.
    s.lastFrame = now;
    return delta;
}

void DesktopPlatform::present()
{
    Impl& s = *impl_;
    auto start = Clock::now();
    // Drawing goes to the window itself, the multisampled target or the plain one, in that order
    // of choice.
    glBindFramebuffer(GL_FRAMEBUFFER, s.direct ? 0 : s.msaaFbo ? s.msaaFbo : s.frameFbo);
    // The scene's resolution follows the time frames take; a multisampled target (a GPU)
    // keeps it whole.
    const int fps = Application::targetFrameRate();
    // With no target rate, 60 frames per second is assumed, a budget of about 16.7 ms.
    const double budgetMs = 1000.0 / (fps > 0 ? fps : 60);
    // busyMs is still that of the previous frame here, and 0 on the first.
    float scale = s.msaaFbo ? 1.0f : s.resolution.update(s.busyMs, budgetMs, RenderSettings::renderScale());
    s.renderer->render(s.width, s.height, scale);
    if (s.msaaFbo) {
        // This blit merges the samples into frameFbo. Doing it separately from the copy to the
        // window leaves a single-sampled picture that saveScreenshot can read.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.frameFbo);
        glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (!s.direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Set before waiting captures are served, since saveScreenshot refuses to work without it.
    s.hasFrame = true;
    ScreenCapture::Fulfil(*this);
    SDL_GL_SwapWindow(s.window);
    auto end = Clock::now();
    s.presentMs = std::chrono::duration<double, std::milli>(end - start).count();
    // presentMs covers drawing alone, while busyMs also takes in the game's own work since the
    // wait ended. The wait is left out, or every frame would seem to fill its budget.
    s.busyMs = std::chrono::duration<double, std::milli>(end - s.lastFrame).count();
}

// Reads the picture kept from the last present, so the GL context must be current. False means
// there is no frame yet, as after a resize, or the file could not be written.
bool DesktopPlatform::saveScreenshot(const std::string& path)
{
    Impl& s = *impl_;
    if (!s.hasFrame) return false;
    const int w = s.width, h = s.height;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.direct ? 0 : s.frameFbo);
    // Rows are read without padding, which the row length of w * 4 used below relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom, PNG rows at the top; blending leaves alpha below one.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // With three rows, output row 0 comes from row 2, row 1 stays and row 2 comes from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[static_cast<size_t>(h - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row)) != 0;
}

int DesktopPlatform::drawableWidth() const { return impl_->width; }
int DesktopPlatform::drawableHeight() const { return impl_->height; }
int DesktopPlatform::msaaSamples() const { return impl_->samples; }
double DesktopPlatform::lastPresentMs() const { return impl_->presentMs; }
// A multisampled target is always drawn at full scale, so the controller's own value would not
// describe the frame.
float DesktopPlatform::lastRenderScale() const { return impl_->msaaFbo ? 1.0f : impl_->resolution.scale(); }
int DesktopPlatform::lastDrawCalls() const { return impl_->renderer->stats().drawCalls; }
int DesktopPlatform::lastTriangles() const { return impl_->renderer->stats().triangles; }

}  // namespace kv
