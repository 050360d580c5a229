/*
 * Shows software-drawn frames in a resizable SDL window and feeds the window's input to the
 * engine. create() starts SDL video, opens the window and makes a canvas of the design size. Each
 * pollEvents() drains SDL's queue through takeInput(), where translate() turns left-button mouse
 * events into touches and drops events it has no use for, and then queues touches and the back key
 * on the director's dispatcher. endFrame() finishes the canvas's frame and present() stretches it
 * over the window. The held-button flag lives between calls, so a drag may span several polls.
 */
#include "WindowBackend.h"

#include "engine/input/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/render/ImageCodec.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<WindowBackend> WindowBackend::create(const std::string& title, const Size& designSize,
                                                     std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // From here on the destructor undoes the start of SDL video, so the early returns below need
    // no clean-up of their own.
    std::unique_ptr<WindowBackend> backend(new WindowBackend());
    backend->m_design = designSize;
    backend->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         int(designSize.width), int(designSize.height), SDL_WINDOW_RESIZABLE);
    if (!backend->m_window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    backend->m_canvas = SoftwareCanvas::create(int(designSize.width), int(designSize.height), &error);
    if (!backend->m_canvas) return nullptr;
    return backend;
}

WindowBackend::~WindowBackend() {
    m_canvas.reset();
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowBackend::getWindowSize(int& width, int& height) const {
    SDL_GetWindowSize(m_window, &width, &height);
}

Vec2 WindowBackend::toDesign(int x, int y) const {
    int w = 0, h = 0;
    // Asked anew for each point, since the user can resize the window.
    getWindowSize(w, h);
    return windowToDesign(float(x), float(y), w, h, m_design);
}

bool WindowBackend::translate(const SDL_Event& event, InputEvent& out) {
    out = InputEvent();
    switch (event.type) {
    case SDL_QUIT:
        out.type = InputEvent::Type::QUIT;
        return true;
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes out of finger touches carry SDL_TOUCH_MOUSEID and are
        // dropped.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) return false;
        m_mouseDown = true;
        out.type = InputEvent::Type::TOUCH_BEGAN;
        out.location = toDesign(event.button.x, event.button.y);
        return true;
    case SDL_MOUSEMOTION:
        if (!m_mouseDown || event.motion.which == SDL_TOUCH_MOUSEID) return false;
        out.type = InputEvent::Type::TOUCH_MOVED;
        out.location = toDesign(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) return false;
        m_mouseDown = false;
        out.type = InputEvent::Type::TOUCH_ENDED;
        out.location = toDesign(event.button.x, event.button.y);
        return true;
    case SDL_WINDOWEVENT:
        // The platform takes a held touch away when the window loses focus.
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST || !m_mouseDown) return false;
        // With the flag cleared, the button release that follows is dropped, so a touch is either
        // ended or cancelled, not both.
        m_mouseDown = false;
        out.type = InputEvent::Type::TOUCH_CANCELLED;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped: a held key gives one press.
        if (event.key.repeat) return false;
        out.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KEY_PRESSED : InputEvent::Type::KEY_RELEASED;
        // Other keys map below zero, even scancode 0: 0 gives -1 and 4 gives -5.
        out.keyCode = event.key.keysym.sym == SDLK_ESCAPE ? InputEvent::KEY_BACK : -int(event.key.keysym.scancode) - 1;
        return true;
    default:
        return false;
    }
}

std::vector<InputEvent> WindowBackend::takeInput() {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        InputEvent input;
        if (translate(event, input)) events.push_back(input);
    }
    return events;
}

bool WindowBackend::pollEvents(Director& director) {
    EventDispatcher& dispatcher = director.getEventDispatcher();
    bool open = true;
    for (const InputEvent& input : takeInput()) {
        switch (input.type) {
        // The loop goes on after a quit, so input taken in the same poll is still queued.
        case InputEvent::Type::QUIT: open = false; break;
        case InputEvent::Type::TOUCH_BEGAN: dispatcher.queueTouch(TouchPhase::BEGAN, input.location); break;
        case InputEvent::Type::TOUCH_MOVED: dispatcher.queueTouch(TouchPhase::MOVED, input.location); break;
        case InputEvent::Type::TOUCH_ENDED: dispatcher.queueTouch(TouchPhase::ENDED, input.location); break;
        case InputEvent::Type::TOUCH_CANCELLED: dispatcher.queueTouch(TouchPhase::CANCELLED, m_lastTouch); break;
        case InputEvent::Type::KEY_PRESSED:
        case InputEvent::Type::KEY_RELEASED:
            if (input.keyCode == InputEvent::KEY_BACK)
                dispatcher.queueKey(KeyCode::BACK, input.type == InputEvent::Type::KEY_PRESSED);
            break;
        }
        if (input.type != InputEvent::Type::TOUCH_CANCELLED) m_lastTouch = input.location;
    }
    return open;
}

void WindowBackend::endFrame() {
    m_canvas->endFrame();
    present();
}

// Reads the canvas, not the window, so the picture keeps the design size however the window is
// resized.
bool WindowBackend::saveScreenshot(const std::string& path, std::string& error) {
    return saveImagePng(m_canvas->readPixels(), path, &error);
}

void WindowBackend::present() {
    // Fetched each time because a resize makes the old window surface invalid; without one the
    // frame is not shown.
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target) return;
    // Without blending, the canvas replaces the window's old pixels; its alpha could otherwise let
    // them show through.
    SDL_SetSurfaceBlendMode(m_canvas->surface(), SDL_BLENDMODE_NONE);
    SDL_BlitScaled(m_canvas->surface(), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(m_window);
}

} // namespace engine
