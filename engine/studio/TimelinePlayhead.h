#pragma once

#include <functional>

namespace engine::studio {

// The frame counter of a timeline: which frames are entered as game time passes, at a fixed 60 frames per
// second. A play shows its first frame on the first step after it starts and then one frame per 1/60 s, so
// under a fixed dt of 1/60 s frame start + k is entered on step k + 1. Reaching the end frame either holds
// it (played once) or goes on at the start frame (looping).
class TimelinePlayhead {
public:
    static constexpr float kFramesPerSecond = 60.0f;
    // Most frames entered in one step; a huge dt (a long stall) skips the rest instead of looping for long.
    static constexpr int kMaxFramesPerStep = 600;

    // Called for each entered frame; `isEnd` is true for the end frame of the range. The listener may start
    // another play or stop this one; entering stops for this step when it does.
    using FrameListener = std::function<void(int frame, bool isEnd)>;

    void setListener(FrameListener listener) { m_listener = std::move(listener); }
    // Starts playing frames start..end (end >= start).
    void play(int start, int end, bool loop);
    void stop() {
        m_playing = false;
        ++m_generation;
    }
    // Advances by dt seconds, entering every frame that falls due.
    void step(float dt);

    bool isPlaying() const { return m_playing; }
    int getStartFrame() const { return m_start; }
    int getEndFrame() const { return m_end; }
    // The frame entered last (the start frame before the first step).
    int getCurrentFrame() const { return m_current; }
    // Changes with every play and stop.
    unsigned getGeneration() const { return m_generation; }

private:
    FrameListener m_listener;
    int m_start = 0, m_end = 0, m_next = 0, m_current = 0;
    bool m_loop = false;
    bool m_playing = false;
    float m_due = 0.0f; // frames due now
    unsigned m_generation = 0;
};

} // namespace engine::studio
