#pragma once

#include <functional>

namespace engine {

class Backend;
class Director;

// The window's frame loop. Each shown frame takes the platform's input, then feeds the game fixed steps of
// Director::FIXED_DT (1/60 s) from an accumulator of the wall-clock time that passed, then draws once. A frame
// that took longer than a step runs several steps; at most kMaxStepsPerFrame (0.1 s of game), the rest of a long
// stall is dropped, so the game slows down instead of racing to catch up. A frame shorter than a step runs none
// and keeps its time for the next. The game thus follows the same rules in the window as headless, where every
// frame is one step. While the director's loop is stopped (the application in the background) no time gathers.
class FrameLoop {
public:
    static constexpr int kMaxStepsPerFrame = 6;

    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;
    // Waits until the clock reads the given time (a no-op in tests).
    using Sleep = std::function<void(double until)>;

    // The real clock and sleep when none are given.
    FrameLoop(Director& director, Backend& backend, Clock clock = {}, Sleep sleep = {});

    // One shown frame. False once the window was closed or the game asked to end.
    bool runFrame();
    // Shown frames until the window closes or the game ends; at most `frames` of them (0: no limit).
    void run(unsigned long frames);

    unsigned long getStepsRun() const { return m_steps; }
    unsigned long getFramesShown() const { return m_frames; }

private:
    Director& m_director;
    Backend& m_backend;
    Clock m_clock;
    Sleep m_sleep;
    double m_last = 0.0;      // clock reading at the previous frame
    double m_pending = 0.0;   // wall-clock seconds not yet turned into steps
    double m_nextFrame = 0.0; // when the next frame is due
    unsigned long m_steps = 0;
    unsigned long m_frames = 0;
    bool m_started = false;
};

} // namespace engine
