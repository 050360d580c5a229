#pragma once

#include "engine/app/Backend.h"
#include "engine/sdl/InputEvent.h"
#include "engine/sdl/Presentation.h"
#include "engine/sdl/SoftwareCanvas.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace engine {

// A resizable desktop window showing the design-sized software canvas stretched to the window (exact fit).
// Real SDL input is turned into InputEvents (see PointerTranslator); closing the window is QUIT. How the picture
// reaches the window (a direct blit or GL) is chosen when the window opens (see Presentation.h).
class WindowBackend : public Backend {
public:
    // Null, with a message, when no window can be opened.
    static std::unique_ptr<WindowBackend> create(const std::string& title, const Size& designSize, std::string& error);
    ~WindowBackend() override;

    const char* name() const override { return "window"; }
    Renderer* renderer() override { return m_canvas.get(); }
    void beginFrame() override { m_canvas->beginFrame(Color4B::BLACK); }
    // Ends the frame and shows what it changed in the window; a frame that changed nothing is not shown again
    // (unless the window was exposed, resized or restored meanwhile).
    void endFrame() override;
    // Queues the window's input on the director's event dispatcher; false once the window was closed. A window
    // minimised, hidden or out of focus sends the application to the background; restored or focused again, back
    // to the foreground.
    bool pollEvents(Director& director) override;
    bool isRealTime() const override { return true; }
    bool saveScreenshot(const std::string& path, std::string& error) override;

    SoftwareCanvas& canvas() { return *m_canvas; }
    // Takes every pending SDL event and answers the input among them, in order.
    std::vector<InputEvent> takeInput();
    // Shows the canvas in the window: the boxes the last frame drew, or all of it when the window is not at the
    // design size or has to be shown anew. At the design size the canvas draws into the window's own pixels, and
    // showing copies nothing; otherwise its picture is copied (scaled) into them.
    void present();
    // Frames shown in the window since it opened.
    unsigned long presentCount() const { return m_presents; }
    // What the window shows now (its own pixels, rows from the top).
    Image readWindowPixels() const;
    // How the window shows the canvas, as chosen when it opened.
    Presentation presentation() const { return m_presentation; }
    // Window size in screen pixels.
    void getWindowSize(int& width, int& height) const;
    // Resizes the window, as a player dragging its edge would (the events come with the next pollEvents).
    void setWindowSize(int width, int height);

    // Records that the window went out of sight or focus (true) or came back (false); the next pollEvents tells
    // the application. The SDL window events arrive here.
    void noteBackground(bool background) { m_wantBackground = background; }
    // Whether the application was last sent to the background by this window.
    bool isInBackground() const { return m_inBackground; }

private:
    void choosePresentation();
    void noteWindowState(int windowEvent);
    void applyWindowState();
    // Translates one SDL event; false when it carries no input.
    bool translate(const SDL_Event& event, InputEvent& out);
    explicit WindowBackend(const Size& design) : m_design(design), m_pointer(design) {}

    SDL_Window* m_window = nullptr;
    std::unique_ptr<SoftwareCanvas> m_canvas;
    Size m_design;
    PointerTranslator m_pointer;
    Presentation m_presentation = Presentation::GL;
    SDL_Surface* m_shownSurface = nullptr; // the window surface last shown into
    bool m_showWhole = true;
    unsigned long m_presents = 0;
    bool m_wantBackground = false;
    bool m_inBackground = false;
};

} // namespace engine
