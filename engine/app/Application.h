#pragma once

namespace engine {

// The system language as the game asks for it: Chinese, or anything else (English).
enum class Language { ENGLISH = 0, CHINESE = 1 };

// Bits per channel of the drawing surface, asked for before the surface exists.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The application base: one instance per process, driven by the platform through these hooks, all on the main
// thread. The launch hook runs once; the background and foreground hooks alternate after it.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one instance, null when none exists.
    static Application* getInstance();

    // Sets the surface attributes (setSurfaceAttributes) before the surface is made.
    virtual void initSurfaceAttributes() {}
    // Configures the window and runs the first scene; false stops the program.
    virtual bool onLaunched() = 0;
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}

    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static const SurfaceAttributes& getSurfaceAttributes();

    Language getCurrentLanguage() const { return m_language; }
    // Set by the platform at start (the command line, or the system's locale).
    void setCurrentLanguage(Language language) { m_language = language; }

private:
    Language m_language = Language::ENGLISH;
};

} // namespace engine
