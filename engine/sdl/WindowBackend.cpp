#include "WindowBackend.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/ImageCodec.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

bool chosenVideoDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

bool isInvisibleDriver(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

std::string noDisplayReason() {
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return std::string("the display ") + variable + "=" + value + " cannot be opened";
    }
    return "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether the window's X server offers direct rendering, the way to a hardware GL (true when it cannot be told, and
// for other window systems). Asked through the X library SDL has loaded, so the game needs no X library of its own.
bool offersDirectRendering(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    bool offered = !query;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query && query(info.info.x11.display, extension, &opcode, &event, &error)) offered = true;
    }
    dlclose(x11);
    return offered;
}

// The renderer string of a GL context on the display, from a hidden window of its own ("" when none can be made).
std::string probeGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return "";
    std::string renderer;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr)
            renderer = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return renderer;
}

} // namespace

std::unique_ptr<WindowBackend> WindowBackend::create(const std::string& title, const Size& designSize,
                                                     std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to a driver that shows nothing; a window nobody sees is no window. A driver
    // the caller chose on purpose (SDL_VIDEODRIVER, as the tests do) is taken as it is.
    if (!chosenVideoDriver() && isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = noDisplayReason();
        return nullptr;
    }
    std::unique_ptr<WindowBackend> backend(new WindowBackend(designSize));
    backend->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         int(designSize.width), int(designSize.height), SDL_WINDOW_RESIZABLE);
    if (!backend->m_window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    backend->m_canvas = SoftwareCanvas::create(int(designSize.width), int(designSize.height), &error);
    if (!backend->m_canvas) return nullptr;
    backend->choosePresentation();
    return backend;
}

void WindowBackend::choosePresentation() {
    PresentationFacts facts;
    const char* driver = SDL_GetCurrentVideoDriver();
    facts.videoDriver = driver ? driver : "";
    facts.acceleration = environment("SDL_FRAMEBUFFER_ACCELERATION");
    facts.alwaysSoftware = environment("LIBGL_ALWAYS_SOFTWARE");
    facts.galliumDriver = environment("GALLIUM_DRIVER");
    facts.directRendering = offersDirectRendering(m_window);
    facts.glRenderer = probeGlRenderer;
    PresentationChoice choice = engine::choosePresentation(facts);
    m_presentation = choice.presentation;
    // The window's surface is made at the first present, the way this says.
    if (m_presentation == Presentation::DIRECT_BLIT && facts.acceleration.empty())
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    logInfo("window: %s (%s)", m_presentation == Presentation::DIRECT_BLIT ? "direct blit" : "GL presentation",
            choice.reason.c_str());
}

WindowBackend::~WindowBackend() {
    m_canvas.reset();
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowBackend::getWindowSize(int& width, int& height) const { SDL_GetWindowSize(m_window, &width, &height); }

void WindowBackend::setWindowSize(int width, int height) { SDL_SetWindowSize(m_window, width, height); }

bool WindowBackend::translate(const SDL_Event& event, InputEvent& out) {
    int w = 0, h = 0;
    getWindowSize(w, h);
    switch (event.type) {
    case SDL_QUIT:
        out = InputEvent{InputEvent::Type::QUIT, 0, Vec2(), 0};
        return true;
    case SDL_MOUSEBUTTONDOWN:
        return event.button.button == SDL_BUTTON_LEFT && m_pointer.mouseDown(event.button.x, event.button.y, w, h, out);
    case SDL_MOUSEMOTION:
        return m_pointer.mouseMoved(event.motion.x, event.motion.y, w, h, out);
    case SDL_MOUSEBUTTONUP:
        return event.button.button == SDL_BUTTON_LEFT && m_pointer.mouseUp(event.button.x, event.button.y, w, h, out);
    case SDL_WINDOWEVENT:
        // The platform takes a held touch away when the window loses focus.
        return event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_pointer.focusLost(out);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int code = event.key.keysym.sym == SDLK_ESCAPE ? InputEvent::KEY_BACK : -int(event.key.keysym.scancode) - 1;
        return m_pointer.key(code, event.type == SDL_KEYDOWN, event.key.repeat != 0, out);
    }
    default:
        return false;
    }
}

std::vector<InputEvent> WindowBackend::takeInput() {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT) noteWindowState(event.window.event);
        InputEvent input;
        if (translate(event, input)) events.push_back(input);
    }
    return events;
}

void WindowBackend::noteWindowState(int windowEvent) {
    switch (windowEvent) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        m_showWhole = true; // the window's pixels are to be shown anew, changed or not
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        noteBackground(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        m_showWhole = true;
        noteBackground(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        noteBackground(false);
        break;
    default:
        break;
    }
}

void WindowBackend::applyWindowState() {
    // Only a change is reported, so the application's hooks alternate however many events the window sends.
    if (m_wantBackground == m_inBackground) return;
    m_inBackground = m_wantBackground;
    Application* application = Application::getInstance();
    if (!application) return;
    if (m_inBackground)
        application->onEnterBackground();
    else
        application->onEnterForeground();
}

bool WindowBackend::pollEvents(Director& director) {
    EventDispatcher& dispatcher = director.getEventDispatcher();
    bool open = true;
    std::vector<InputEvent> inputs = takeInput();
    applyWindowState();
    for (const InputEvent& input : inputs) {
        switch (input.type) {
        case InputEvent::Type::QUIT:
            open = false;
            break;
        case InputEvent::Type::TOUCH_BEGAN:
            dispatcher.queueTouch(TouchPhase::BEGAN, input.location);
            break;
        case InputEvent::Type::TOUCH_MOVED:
            dispatcher.queueTouch(TouchPhase::MOVED, input.location);
            break;
        case InputEvent::Type::TOUCH_ENDED:
            dispatcher.queueTouch(TouchPhase::ENDED, input.location);
            break;
        case InputEvent::Type::TOUCH_CANCELLED:
            dispatcher.queueTouch(TouchPhase::CANCELLED, input.location);
            break;
        case InputEvent::Type::KEY_PRESSED:
        case InputEvent::Type::KEY_RELEASED:
            if (input.keyCode == InputEvent::KEY_BACK)
                dispatcher.queueKey(KeyCode::BACK, input.type == InputEvent::Type::KEY_PRESSED);
            break;
        }
    }
    return open;
}

void WindowBackend::endFrame() {
    // At the design size, in the canvas's layout, the canvas draws straight into the window's own pixels, so that
    // showing a frame copies nothing; otherwise into its own picture, scaled into the window when shown. The
    // window's surface is asked for anew every frame: SDL makes a new one (and frees the old) after a resize.
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    const bool direct =
        target && target->w == m_canvas->width() && target->h == m_canvas->height() && target->pitch == target->w * 4 &&
        (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
    m_canvas->drawInto(direct ? static_cast<uint32_t*>(target->pixels) : nullptr);
    m_canvas->endFrame();
    // A frame that changed nothing is not shown again, unless the window lost what it showed.
    if (m_showWhole || !m_canvas->lastDamage().empty()) present();
}

bool WindowBackend::saveScreenshot(const std::string& path, std::string& error) {
    return saveImagePng(m_canvas->readPixels(), path, &error);
}

namespace {

// The boxes the canvas's last frame drew again, as the window's rectangles.
std::vector<SDL_Rect> damageRects(const SoftwareCanvas& canvas) {
    std::vector<SDL_Rect> rects;
    for (const SoftwareCanvas::PixelBox& box : canvas.lastDamage())
        rects.push_back(SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
    return rects;
}

} // namespace

void WindowBackend::present() {
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return;
    if (target->pixels == m_canvas->pixels()) {
        // The canvas drew into the window's pixels: they are only shown, all of them or the boxes drawn again.
        if (m_showWhole || target != m_shownSurface) {
            SDL_UpdateWindowSurface(m_window);
        } else {
            const std::vector<SDL_Rect> rects = damageRects(*m_canvas);
            if (!rects.empty()) SDL_UpdateWindowSurfaceRects(m_window, rects.data(), int(rects.size()));
        }
        m_shownSurface = target;
        m_showWhole = false;
        ++m_presents;
        return;
    }
    SDL_Surface* canvas = m_canvas->surface();
    SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
    const bool sameSize = target->w == canvas->w && target->h == canvas->h;
    if (m_showWhole || target != m_shownSurface || !sameSize) {
        SDL_BlitScaled(canvas, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(m_window);
    } else {
        // At the design size only the boxes the frame drew again are copied and shown.
        const std::vector<SDL_Rect> rects = damageRects(*m_canvas);
        // The window's own layout is the canvas's, or the same with its alpha byte unused: rows are copied.
        const Uint32 format = target->format->format;
        const bool copyRows = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
        for (const SDL_Rect& rect : rects) {
            if (!copyRows) {
                SDL_Rect to = rect;
                SDL_BlitSurface(canvas, &rect, target, &to);
                continue;
            }
            for (int y = rect.y; y < rect.y + rect.h; ++y)
                std::memcpy(static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch) +
                                size_t(rect.x) * 4,
                            static_cast<const uint8_t*>(canvas->pixels) + size_t(y) * size_t(canvas->pitch) +
                                size_t(rect.x) * 4,
                            size_t(rect.w) * 4);
        }
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(m_window, rects.data(), int(rects.size()));
    }
    m_shownSurface = target;
    m_showWhole = false;
    ++m_presents;
}

} // namespace engine

namespace engine {

Image WindowBackend::readWindowPixels() const {
    SDL_Surface* shown = SDL_GetWindowSurface(m_window);
    SDL_Surface* rgba = shown ? SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!rgba) return Image();
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4, image.at(0, y));
    }
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace engine
