#include "FrameLoop.h"

#include "engine/app/Backend.h"
#include "engine/app/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {
namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepUntil(double until) {
    double left = until - steadySeconds();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// One step of wall-clock time (the game's step, Director::FIXED_DT, is the same in float), and the slack for the
// sum of frame times: a frame of exactly one step is one step.
constexpr double kStepSeconds = 1.0 / 60.0;
constexpr double kTimeEpsilon = 1e-9;

} // namespace

FrameLoop::FrameLoop(Director& director, Backend& backend, Clock clock, Sleep sleep)
    : m_director(director), m_backend(backend), m_clock(clock ? std::move(clock) : Clock(steadySeconds)),
      m_sleep(sleep ? std::move(sleep) : Sleep(sleepUntil)) {}

bool FrameLoop::runFrame() {
    if (m_director.isEndRequested() || !m_backend.pollEvents(m_director)) return false;
    double now = m_clock();
    if (!m_started) {
        // The first frame runs one step.
        m_started = true;
        m_last = now - kStepSeconds;
        m_nextFrame = now;
    }
    const double step = kStepSeconds;
    if (m_director.isAnimating()) {
        m_pending += now - m_last;
        int steps = 0;
        while (m_pending + kTimeEpsilon >= step && steps < kMaxStepsPerFrame) {
            m_director.advance(Director::FIXED_DT);
            m_pending -= step;
            ++steps;
        }
        if (steps == kMaxStepsPerFrame) m_pending = 0.0; // the rest of a stall is dropped, not caught up
        m_steps += steps;
        m_director.render();
    } else {
        m_pending = 0.0;
    }
    m_last = now;
    ++m_frames;
    m_nextFrame = std::max(m_nextFrame + step, now);
    m_sleep(m_nextFrame);
    return !m_director.isEndRequested();
}

void FrameLoop::run(unsigned long frames) {
    for (unsigned long n = 0; !frames || n < frames; ++n) {
        if (!runFrame()) return;
    }
}

} // namespace engine
