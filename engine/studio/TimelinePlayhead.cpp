/*
 * Turns elapsed time into whole frames: step spends the frames due, telling the listener of each,
 * then banks dt for the next step.
 */
#include "TimelinePlayhead.h"

#include <algorithm>

namespace engine::studio {

void TimelinePlayhead::play(int start, int end, bool loop) {
    m_start = start;
    m_end = std::max(start, end);
    m_next = m_current = start;
    m_loop = loop;
    m_playing = true;
    // One frame is due at once, so the first step enters the start frame whatever its dt.
    m_due = 1.0f;
    ++m_generation;
}

void TimelinePlayhead::step(float dt) {
    if (!m_playing) return;
    unsigned generation = m_generation;
    int entered = 0;
    // Tolerates float rounding of 1/60 steps so one step enters exactly one frame.
    while (m_playing && generation == m_generation && m_due >= 1.0f - 1e-4f) {
        if (++entered > kMaxFramesPerStep) {
            m_due = 0.0f;
            break;
        }
        m_due -= 1.0f;
        int frame = m_next;
        bool isEnd = frame >= m_end;
        m_current = frame;
        if (isEnd) {
            if (m_loop)
                m_next = m_start;
            else
                m_playing = false;
        } else {
            m_next = frame + 1;
        }
        // Called after the state is updated, so a play started inside it is not overwritten.
        if (m_listener) m_listener(frame, isEnd);
    }
    if (m_playing && generation == m_generation) m_due += std::max(0.0f, dt) * kFramesPerSecond;
}

} // namespace engine::studio
