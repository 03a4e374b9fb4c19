/*
 * Runs the game on a browser canvas. Create sets up the WebGL2 context, then the renderer, then
 * the input, and each step relies on the one before. After that, pumpEvents keeps the drawing size
 * in step with the page, nextFrameDelta takes the time and present draws. frameDue measures from
 * the time nextFrameDelta last stored, so the two work as a pair. All state lives in Impl.
 */
#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/desktop/GlApi.h"
#include "engine/platform/desktop/GlRenderer.h"
#include "engine/platform/web/WebInput.h"
#include "engine/render/ScreenCapture.h"

namespace kv {

namespace {

// The unmasked name of the browser's GL, read from a context of its own; a software
// rasteriser (SwiftShader, llvmpipe) is better off without multisampling.
EM_JS(int, Software_gl, (), {
    var gl = document.createElement('canvas').getContext('webgl2');
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
    return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
});

// The URL arrives as an address in the program's memory, so it is turned into a JavaScript string
// first; "noopener" keeps the new page from reaching this one.
EM_JS(void, Open_url, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

struct WebPlatform::Impl {
    std::string canvas;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GlRenderer> renderer = std::make_unique<GlRenderer>();  // freed before the context
    std::unique_ptr<WebInput> input;
    double cssWidth = 0, cssHeight = 0, ratio = 0;
    int width = 0, height = 0;
    double lastFrameMs = -1;
    double secondStartedMs = 0;
    int framesThisSecond = 0;
    double fps = 0;

    // The renderer is released while its context still exists, since its GL objects belong to that
    // context.
    ~Impl()
    {
        renderer.reset();
        if (context) emscripten_webgl_destroy_context(context);
    }

    // The drawing buffer follows the canvas's size on the page and the screen's pixel density.
    void followCanvasSize()
    {
        double w = 0, h = 0;
        emscripten_get_element_css_size(canvas.c_str(), &w, &h);
        double r = emscripten_get_device_pixel_ratio();
        // Setting a canvas's size clears it and allocates its buffer again, so nothing is done
        // until the size or the density changes. The ratio starts at 0, which no real screen
        // reports, so the first call goes through.
        if (w == cssWidth && h == cssHeight && r == ratio) return;
        cssWidth = w;
        cssHeight = h;
        ratio = r;
        // Rounded to the nearest pixel, so 411.4 CSS pixels at a ratio of 2.625 give 1080. The
        // minimum of 1 keeps a collapsed canvas from producing an empty buffer.
        width = std::max(1, static_cast<int>(std::lround(w * r)));
        height = std::max(1, static_cast<int>(std::lround(h * r)));
        emscripten_set_canvas_element_size(canvas.c_str(), width, height);
        Screen::SetSize(width, height);
        input->setScale(w, h, width, height);
    }
};

WebPlatform::WebPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
WebPlatform::~WebPlatform() = default;

// Returns null with `error` filled in when the context or the renderer cannot be set up; whatever
// was built by then is freed along with the local Impl.
std::unique_ptr<WebPlatform> WebPlatform::Create(const std::string& canvas, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->canvas = canvas;
    const bool software = Software_gl() != 0;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = software ? EM_FALSE : EM_TRUE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    impl->context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    if (impl->context <= 0) {
        error = "this browser offers no WebGL2";
        // The Impl destructor destroys any handle other than 0, so a failed one must not stay
        // here.
        impl->context = 0;
        return nullptr;
    }
    emscripten_webgl_make_context_current(impl->context);
    if (!impl->renderer->init(error)) return nullptr;
    impl->input = std::make_unique<WebInput>(canvas);
    // Has to follow the creation of the input, because it passes the new scale on to it.
    impl->followCanvasSize();
    Application::SetUrlOpener([](const std::string& url) { Open_url(url.c_str()); });
    Log::Write("Canvas " + std::to_string(impl->width) + "x" + std::to_string(impl->height) + ", WebGL2, " +
               (software ? "software, no MSAA" : "MSAA"));
    return std::unique_ptr<WebPlatform>(new WebPlatform(std::move(impl)));
}

bool WebPlatform::pumpEvents()
{
    impl_->followCanvasSize();
    return true;
}

// Seconds since the previous call, and 0 on the first, when there is nothing to measure from. The
// frame rate is refreshed once at least a second has gone by: 60 frames in 1005 ms give about
// 59.7.
float WebPlatform::nextFrameDelta()
{
    Impl& s = *impl_;
    double now = emscripten_get_now();
    if (now - s.secondStartedMs >= 1000) {
        s.fps = s.framesThisSecond * 1000.0 / (now - s.secondStartedMs);
        s.framesThisSecond = 0;
        s.secondStartedMs = now;
    }
    ++s.framesThisSecond;
    float delta = s.lastFrameMs < 0 ? 0.0f : static_cast<float>((now - s.lastFrameMs) / 1000.0);
    s.lastFrameMs = now;
    return delta;
}

// With no target rate, or before the first frame, every animation frame is due.
bool WebPlatform::frameDue() const
{
    int fps = Application::targetFrameRate();
    if (fps <= 0 || impl_->lastFrameMs < 0) return true;
    // Animation frames come at the display's rate; a little early still counts as due, or a
    // 30 fps target on a 60 Hz screen would fall to 20.
    double period = 1000.0 / fps;
    return emscripten_get_now() - impl_->lastFrameMs >= period - 4.0;
}

double WebPlatform::framesPerSecond() const { return impl_->fps; }

void WebPlatform::present()
{
    Impl& s = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.renderer->render(s.width, s.height);
    // By default WebGL may drop the drawn picture once the callback returns, so anything that
    // reads the frame has to do so right after rendering.
    ScreenCapture::Fulfil(*this);
    // The browser shows the frame once the animation-frame callback returns.
}

bool WebPlatform::saveScreenshot(const std::string&) { return false; }

}  // namespace kv
